// SPDX-License-Identifier: GPL-3.0-or-later
// recording_host.h: the tests' host: keeps every event as it came, and every save dialog,
// answered from a queue (cancel when it is empty). How the reader is told of an event is the
// session's, and tested there.
#pragma once

#include "interpreter/host.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <ostream>

namespace tarnwick {

// Readable test failures for events.
inline void PrintTo(const GameEvent& event, std::ostream* out)
{
    *out << "{kind " << int(event.kind) << ", \"" << event.amount.toStdString() << "\", \""
         << event.text.toStdString() << "\", " << event.number << '}';
}

} // namespace tarnwick

namespace tarnwick::test {

class RecordingHost : public Host
{
public:
    void report(const GameEvent& event) override
    {
        events.append(event);
        if (onMessage)
            onMessage();
    }
    std::optional<QString> askSavePath(const QString& suggested) override
    {
        offeredSavePaths.append(suggested);
        if (onSaveDialog)
            onSaveDialog();
        return savePaths.isEmpty() ? std::nullopt : std::optional(savePaths.takeFirst());
    }
    void stateChanged() override { ++stateChanges; }

    QList<GameEvent> events;
    QStringList offeredSavePaths;
    QStringList savePaths; // answers of the save dialog; empty: cancel
    int stateChanges = 0;
    std::function<void()> onMessage;    // runs while the event is being told
    std::function<void()> onSaveDialog; // runs while the save dialog is up
};

} // namespace tarnwick::test
