// SPDX-License-Identifier: GPL-3.0-or-later
// runner_session.h: the runner's game, for its actions and for walkthroughs alike: its front
// end, which answers every message box OK and keeps it, in order, and answers the save dialog
// with the path given with --save-to (or cancels), drawing nothing; and the session set up
// from the options.
#pragma once

#include "cli/options.h"
#include "session/game_session.h"

#include <QList>

#include <optional>

namespace tarnwick::cli {

class AnsweringFrontEnd : public SessionFrontEnd
{
public:
    explicit AnsweringFrontEnd(std::optional<QString> savePath) : m_savePath(std::move(savePath)) {}

    MessageAnswer showMessage(const MessageBoxRequest& box) override
    {
        messages.append(box);
        // Its texts, and the allocations and the list's share of each box.
        constexpr qint64 perBox = sizeof(MessageBoxRequest) + 64;
        m_heldBytes += (box.title.size() + box.prompt.size()) * qint64(sizeof(QChar)) + perBox;
        return MessageAnswer::Ok;
    }
    std::optional<QString> askSavePath(const FileDialogRequest&) override { return m_savePath; }
    void stateChanged() override {}
    void turnEnded(const TurnReport&) override {}
    qint64 heldBytes() const override { return m_heldBytes; }

    QList<MessageBoxRequest> messages;

private:
    std::optional<QString> m_savePath;
    qint64 m_heldBytes = 0;
};

// The session as the options set it up, before its quest opens: the user, the limits over all
// that it runs, no pauses between turns, the resume file (if any) gone on from unasked, and
// the tracer (none: no trace).
void setUpSession(GameSession& session, const Options& options, RunTracer* tracer);

} // namespace tarnwick::cli
