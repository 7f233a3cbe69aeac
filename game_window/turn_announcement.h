// SPDX-License-Identifier: GPL-3.0-or-later
// turn_announcement.h: a turn as a screen reader says it: the new text, the inventory, and
// the choices by the keys that press them.
#pragma once

#include "interpreter/game.h"
#include "session/turn_report.h"

#include <QString>

namespace tarnwick {

// The key of the digit row that presses choice index (0 to 11): "1" to "9", "0", "-", "=".
QString choiceKey(int index);

struct TurnAnnouncement
{
    QString text;      // the text the turn wrote: what it added, or the whole screen
    QString inventory; // after a choice what it gained and lost, otherwise what is held
    QString choices; // "Варианты: 1 — Взять фонарь; 2 — …", empty without a choice

    // All of it, in that order, as one announcement.
    QString said() const;
};

// What the reader hears after the turn report described, the state being now.
TurnAnnouncement announceTurn(const TurnReport& report, const GameState& now);
// The same, for a front end that holds the screen's text with its line ends made "\n"
// already (withLineFeeds of now.screenText): a long screen is not gone through again.
TurnAnnouncement announceTurn(const TurnReport& report, const GameState& now,
                              const QString& shownScreen);

} // namespace tarnwick
