// SPDX-License-Identifier: GPL-3.0-or-later
// walkthrough.h: a walkthrough, a play of a quest written down as a test: the buttons pressed
// by their captions, and after each press what the reader should see (a text on the screen,
// an item's count, a variable's value, a message box). The file's form is in docs/authors.md.
#pragma once

#include "common/message_box.h"
#include "common/result.h"
#include "interpreter/game_state.h"

#include <QString>
#include <QStringView>

#include <span>
#include <vector>

namespace tarnwick::cli {

struct WalkStep
{
    enum class Kind { Press, Text, Item, Variable, Box };
    Kind kind = Kind::Press;
    qint64 line = 0; // in the walkthrough file, from 1
    QString text;    // the caption, the text looked for, the item's or the variable's name
    float value = 0; // the item's count or the variable's value
};

struct Walkthrough
{
    QString path; // as given on the command line
    std::vector<WalkStep> steps;
};

// The walkthrough in text (UTF-8, read from path): its steps, or "path:LINE: error: what is
// wrong" for the first line that is not a step.
Result<Walkthrough> parseWalkthrough(const QString& path, QStringView text);
// The walkthrough file at path; also fails when it cannot be read or is not UTF-8.
Result<Walkthrough> readWalkthrough(const QString& path);

// The button (0 to 11) a press step presses in state: the first enabled one whose caption is
// the step's, blanks at either end aside; failing that, for a number N, the N-th enabled
// button from the top, as terminal play numbers them. Fails with "expected … got …" naming
// the captions there are.
Result<int> buttonToPress(const WalkStep& step, const GameState& state);

// Whether what an expecting step expects holds in state, with boxes the message boxes shown
// since the last press (or the start): nothing when it does, else "expected … got …".
std::optional<QString> unmetExpectation(const WalkStep& step, const GameState& state,
                                        std::span<const MessageBoxRequest> boxes);

} // namespace tarnwick::cli
