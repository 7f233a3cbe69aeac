// SPDX-License-Identifier: GPL-3.0-or-later
// recording_host.h: the tests' host: keeps every event, as it came and as the reader is shown
// it, and every save dialog, answered from a queue (cancel when it is empty).
#pragma once

#include "interpreter/host.h"
#include "session/reader_messages.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace tarnwick::test {

class RecordingHost : public Host
{
public:
    void report(const GameEvent& event) override
    {
        events.append(event);
        messages.append(readerMessage(event));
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
    QList<MessageBoxRequest> messages; // the events as the reader is shown them
    QStringList offeredSavePaths;
    QStringList savePaths; // answers of the save dialog; empty: cancel
    int stateChanges = 0;
    std::function<void()> onMessage;    // runs while the box is up
    std::function<void()> onSaveDialog; // runs while the save dialog is up
};

} // namespace tarnwick::test
