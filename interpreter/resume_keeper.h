// SPDX-License-Identifier: GPL-3.0-or-later
// resume_keeper.h: how the game hands what the reader sees, at the end of every turn, to
// whatever keeps it for the next time the quest is opened (a layer above the interpreter).
#pragma once

#include "interpreter/game_state.h"

namespace tarnwick {

class ResumeKeeper
{
public:
    virtual ~ResumeKeeper() = default;
    // After every turn. It never asks the reader anything; a failure is its owner's to tell.
    virtual void keep(const GameState& state) = 0;
};

} // namespace tarnwick
