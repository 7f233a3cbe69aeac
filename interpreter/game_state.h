// SPDX-License-Identifier: GPL-3.0-or-later
// game_state.h: everything the game window shows, as plain data with one owner (the Game):
// the screen, the inventory, the variables and the quest's path. Each concern's operations
// take their own part of it.
#pragma once

#include "interpreter/inventory.h"
#include "interpreter/screen.h"
#include "interpreter/text_encoding.h"
#include "interpreter/variables.h"

#include <QString>

namespace tarnwick {

struct GameState : Screen, Inventory, VariableTable
{
    explicit GameState(quint32 seed = 1) : VariableTable(seed) {}
    // About what the screen, the inventory and the variables take in memory; kept as they
    // grow, so asking costs nothing.
    qint64 heldBytes() const
    {
        return Screen::heldBytes() + Inventory::heldBytes() + VariableTable::heldBytes();
    }
    QString questPath;
    // Of the quest file as it was last opened; a saved game is written in it.
    TextEncoding questEncoding = TextEncoding::Windows1251;
};

} // namespace tarnwick
