// recording_host.h: the tests' host: keeps every message box and dialog and answers them
// from queues (OK and cancel when a queue is empty).
#pragma once

#include "host.h"

#include <QList>
#include <QStringList>

namespace tarnwick::test {

class RecordingHost : public Host
{
public:
    MessageAnswer showMessage(const MessageBoxRequest& box) override
    {
        messages.append(box);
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
};

} // namespace tarnwick::test
