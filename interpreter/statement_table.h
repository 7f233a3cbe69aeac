// SPDX-License-Identifier: GPL-3.0-or-later
// statement_table.h: the statements, one row each: the keyword a statement begins with,
// where its argument starts, whether the statement may still be an assignment, what runs
// it, and what the quest checker looks at in it. A new statement is one row.
#pragma once

#include <QStringView>

#include <array>

namespace tarnwick {

class Game;
struct CompiledStatement;

// The statement tests, in the order they are made; each holds or not on its own.
enum class Rule {
    Cls,
    Print,
    P,
    Println,
    Pln,
    Btn,
    InvPlus,
    InvMinus,
    InvKill,
    PerKill,
    Assignment,
    If,
    Save,
    Goto,
    Proc,
    End,
};
inline constexpr int ruleCount = int(Rule::End) + 1;

// What the quest checker reads of a statement the rule holds for.
enum class CheckedAs {
    Nothing,
    ButtonsCleared, // the section's count of buttons starts again
    Button,         // the argument's tag names a label
    ItemGiven,      // the argument names an item
    ItemLost,       // the argument names an item the quest must have given
    Assignment,     // a variable set, and the variables its expression reads
    Condition,      // the items and variables an "if" tests
    SaveLabel,      // the argument, when there is one, names a label
    GotoLabel,      // the argument names a label, and the run goes on elsewhere
    ProcLabel,      // the argument names a label whose section must end with "End"
    RunEnds,        // the run stops here (unless the statement is the first part of an "&")
};

// Runs the statement on the game: stream is the stream the statement continues on; an "if"
// whose condition holds sets *consequent.
using StatementHandler = void (*)(Game& game, const CompiledStatement& statement, int stream,
                                  bool* consequent);

struct StatementRule
{
    Rule rule;
    QStringView keyword;      // upper case; empty: the assignment test
    qsizetype argumentAt;     // 1-based position in the padded statement; 0: no argument
    bool assignmentMayFollow; // false: a statement that begins with this keyword is none
    StatementHandler handler;
    CheckedAs checked;
};

// Indexed by Rule, in the order the tests are made. Every row has its rule's handler: a rule
// without one does not compile (game_statements.cpp).
extern const std::array<StatementRule, ruleCount> statementRules;

} // namespace tarnwick
