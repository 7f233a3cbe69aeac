// SPDX-License-Identifier: GPL-3.0-or-later
// game_event.h: what a run reports to its host as it happens, as plain data: an item gained
// or given away, a file that cannot be read or written, a line cut short, calls nested too
// deep. The reader's texts for them are worded above the interpreter.
#pragma once

#include <QString>

namespace tarnwick {

struct GameEvent
{
    enum class Kind {
        ItemGained,          // "inv+": amount and name
        ItemLost,            // "inv-" of an item held: amount and name
        AllOfItemLost,       // "invkill name" of an item held: name
        EverythingLost,      // "invkill", or "invkill" of an item not held
        QuestUnreadable,     // Load quest or New game of a quest gone: path; nothing changed
        QuestGoneMidTurn,    // the quest could not be opened again for a search: path
        SavedGameUnreadable, // Load game: path; nothing changed
        SaveNotWritten,      // "save": why, naming the file
        LineCut,             // a quest line longer than 1 MiB: number, from 1
        CallsTooDeep,        // "proc" with every stream taken: number, the streams there are
    };
    Kind kind;
    // The item's count text as its row holds it ("3шт. "), of ItemGained and ItemLost.
    QString amount;
    // The item's name as the statement gave it, the path of the file, or why a save failed.
    QString text;
    qint64 number = 0;
    friend bool operator==(const GameEvent&, const GameEvent&) = default;
};

} // namespace tarnwick
