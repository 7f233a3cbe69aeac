// SPDX-License-Identifier: GPL-3.0-or-later
// host.h: the one way the interpreter reaches the outside. A GameSession (above) implements
// it for every front end; tests and unwatched runs have their own.
#pragma once

#include "interpreter/game_event.h"

#include <QString>

#include <optional>

namespace tarnwick {

struct Host
{
    virtual ~Host() = default;
    // Modal: the run waits until the reader has been told. The state is drawn
    // (stateChanged) before.
    virtual void report(const GameEvent& event) = 0;
    // The save dialog, offering the name chosen at the previous save; nothing on cancel.
    virtual std::optional<QString> askSavePath(const QString& suggested) = 0;
    // The state may have changed: draw it. Called before every event and dialog, and once
    // at the end of every turn (Game::running() is false by then).
    virtual void stateChanged() = 0;
};

} // namespace tarnwick
