// SPDX-License-Identifier: GPL-3.0-or-later
// turn_report.cpp: telling what a turn changed. The lists are Qt's shared ones: a state
// nothing changed compares as the same data at once.
#include "session/turn_report.h"

namespace tarnwick {

ShownState ShownState::of(const GameState& state)
{
    return {state.screenText, state.rows()};
}

namespace {

TextChange textChange(const QString& before, const QString& now)
{
    if (before == now)
        return TextChange::None;
    return now.startsWith(before) ? TextChange::Appended : TextChange::Replaced;
}

} // namespace

TurnReport compareTurn(const ShownState& before, const GameState& now)
{
    TurnReport report;
    report.text = textChange(before.screenText, now.screenText);
    if (report.text == TextChange::Appended)
        report.textKept = before.screenText.size();
    report.inventory = before.rows != now.rows();
    report.rowsBefore = before.rows;
    return report;
}

} // namespace tarnwick
