// host.h: the one way the interpreter reaches the outside. The game window, the headless
// runner and the tests' recording host implement it.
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

struct Host
{
    virtual ~Host() = default;
    // Modal: the run waits for the answer. The state is drawn (stateChanged) before.
    virtual MessageAnswer showMessage(const MessageBoxRequest& box) = 0;
    // The save dialog, offering the name chosen at the previous save; nothing on cancel.
    virtual std::optional<QString> askSavePath(const QString& suggested) = 0;
    // The state may have changed: draw it.
    virtual void stateChanged() = 0;
};

} // namespace tarnwick
