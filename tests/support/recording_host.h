// SPDX-License-Identifier: GPL-3.0-or-later
// recording_host.h: the tests' host: keeps every message box and dialog and answers them
// from queues (OK and cancel when a queue is empty).
#pragma once

#include "host.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace tarnwick::test {

class RecordingHost : public Host
{
public:
    MessageAnswer showMessage(const MessageBoxRequest& box) override
    {
        messages.append(box);
        if (onMessage)
            onMessage();
        return answers.isEmpty() ? MessageAnswer::Ok : answers.takeFirst();
    }
    std::optional<QString> askSavePath(const QString& suggested) override
    {
        offeredSavePaths.append(suggested);
        return savePaths.isEmpty() ? std::nullopt : std::optional(savePaths.takeFirst());
    }
    void stateChanged() override { ++stateChanges; }

    QList<MessageBoxRequest> messages;
    QList<MessageAnswer> answers;
    QStringList offeredSavePaths;
    QStringList savePaths; // answers of the save dialog; empty: cancel
    int stateChanges = 0;
    std::function<void()> onMessage; // runs while the box is up
};

} // namespace tarnwick::test
