// recording_host.h: the tests' host: keeps every message box and answers it from a queue
// (OK when the queue is empty).
#pragma once

#include "host.h"

#include <QList>

namespace tarnwick::test {

class RecordingHost : public Host {
public:
    MessageAnswer showMessage(const MessageBoxRequest& box) override
    {
        messages.append(box);
        return answers.isEmpty() ? MessageAnswer::Ok : answers.takeFirst();
    }
    void stateChanged() override { ++stateChanges; }

    QList<MessageBoxRequest> messages;
    QList<MessageAnswer> answers;
    int stateChanges = 0;
};

} // namespace tarnwick::test
