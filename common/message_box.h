// SPDX-License-Identifier: GPL-3.0-or-later
// message_box.h: a message box as the program asks for one, and the answer it gives: what
// the interpreter's statements, the windows and the runner all show.
#pragma once

#include <QString>

#include <optional>

namespace tarnwick {

enum class MessageButtons { Ok, YesNo, RetryCancel };
enum class MessageIcon { None, Question, Exclamation, Information };
enum class MessageAnswer { Ok, Yes, No, Retry, Cancel };

struct MessageBoxRequest
{
    QString prompt;
    QString title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    // What closing the box without a button (Escape, the close box) answers.
    MessageAnswer onEscape = MessageAnswer::Ok;
    // The default button, which Enter presses; none: the one that answers onEscape.
    std::optional<MessageAnswer> onEnter = std::nullopt;
    friend bool operator==(const MessageBoxRequest&, const MessageBoxRequest&) = default;
};

} // namespace tarnwick
