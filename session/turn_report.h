// SPDX-License-Identifier: GPL-3.0-or-later
// turn_report.h: what a turn did, as a front end learns it at the end of the turn: how it
// began, whether the screen text grew at its end or was replaced, whether the inventory
// changed and what it was before, and why the turn stopped. The window announces from it what
// changed.
#pragma once

#include "interpreter/game.h"
#include "common/message_box.h"

#include <QList>
#include <QString>

namespace tarnwick {

enum class TextChange {
    None,
    Appended, // the text before is the start of the text now
    Replaced, // cleared, or cleared and written again
};

// How a turn began. After a choice the reader is told what changed; after the others, where
// they stand now.
enum class TurnStart {
    Choice,
    QuestOpened, // at start-up or Load quest, afresh
    Resumed,     // a quest opened where the reader left it
    NewGame,
    GameLoaded,
};

// What the reader was last shown of a game, as far as a report compares it: the screen text
// and the inventory at the end of the turn before.
struct ShownState
{
    QString screenText;
    QList<InventoryRow> rows;

    static ShownState of(const GameState& state);
};

struct TurnReport
{
    TurnStart start = TurnStart::Choice;
    TextChange text = TextChange::None;
    qsizetype textKept = 0; // Appended: the length of the text before, which stays
    bool inventory = false; // a row's text or count, or the rows there are
    // The inventory as the turn before left it: what the turn gained and lost is told from it.
    QList<InventoryRow> rowsBefore;
    // Why the turn stopped early, and what it had done by then.
    RunStop stop = RunStop::None;
    qint64 linesRun = 0;
    qint64 linesRead = 0;
    // What the reader is to be told after the turn, in this order: a quest stopped (by a
    // limit or the reader), a resume file not kept.
    QList<MessageBoxRequest> notices;

    bool stuck() const { return cutShort(stop); } // by a limit or by the reader
};

// What changed from before to the state now; the stop and the notices are the session's.
TurnReport compareTurn(const ShownState& before, const GameState& now);

} // namespace tarnwick
