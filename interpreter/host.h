// SPDX-License-Identifier: GPL-3.0-or-later
// host.h: the one way the interpreter reaches the outside. The game window, the headless
// runner and the tests' recording host implement it.
#pragma once

#include "message_box.h"

#include <QString>

#include <optional>

namespace tarnwick {

struct Host
{
    virtual ~Host() = default;
    // Modal: the run waits for the answer. The state is drawn (stateChanged) before.
    virtual MessageAnswer showMessage(const MessageBoxRequest& box) = 0;
    // The save dialog, offering the name chosen at the previous save; nothing on cancel.
    virtual std::optional<QString> askSavePath(const QString& suggested) = 0;
    // The state may have changed: draw it. Called before every message box and dialog,
    // and once at the end of every turn (Game::running() is false by then).
    virtual void stateChanged() = 0;
};

} // namespace tarnwick
