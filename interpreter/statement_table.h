// SPDX-License-Identifier: GPL-3.0-or-later
// statement_table.h: the statements, one row each: the keyword a statement begins with,
// where its argument starts, whether the statement may still be an assignment, what runs
// it, and its modes: the label it leads to, whether it prints, where the run goes on after
// it, and what the quest checker looks at in it. A new statement is one row. The player
// and every reader of a quest (the checker, the map, the language server) ask the functions
// below the table what a statement does; none works it out for itself.
#pragma once

#include <QStringView>

#include <array>
#include <optional>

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

// What the quest checker reads of a statement the rule holds for, beside its modes.
enum class CheckedAs {
    Nothing,
    ButtonsCleared, // the section's count of buttons starts again
    ItemGiven,      // the argument names an item
    ItemLost,       // the argument names an item the quest must have given
    Assignment,     // a variable set, and the variables its expression reads
    Condition,      // the items and variables an "if" tests
};

// How a statement leads to the label its argument names: a search for it, now or later.
enum class LabelWay {
    None,
    Jump,      // goto: the run goes on after the label line; the whole argument, empty too
    Call,      // proc: the label's section runs, and the run comes back; the whole argument
    Button,    // btn: the button's tag, which its press searches; empty without a comma
    SavedGame, // save: loading the saved game jumps there; the argument, when there is one
};

// Where the run goes on once the statement has run.
enum class RunFlow {
    NextLine,
    Ends,  // nowhere, when the statement runs with its line's continuation
    Label, // after the label line it names
};

// Runs the statement on the game: stream is the stream the statement continues on; an "if"
// whose condition holds sets *consequent.
using StatementHandler = void (*)(Game& game, const CompiledStatement& statement, int stream,
                                  bool* consequent);

struct StatementModes
{
    CheckedAs checked = CheckedAs::Nothing;
    LabelWay way = LabelWay::None;
    bool prints = false; // it adds its argument to the screen text
    RunFlow flow = RunFlow::NextLine;
};

struct StatementRule
{
    Rule rule;
    QStringView keyword;      // upper case; empty: the assignment test
    qsizetype argumentAt;     // 1-based position in the padded statement; 0: no argument
    bool assignmentMayFollow; // false: a statement that begins with this keyword is none
    StatementHandler handler;
    StatementModes modes;
};

// Indexed by Rule, in the order the tests are made. Every row has its rule's handler: a rule
// without one does not compile (game_statements.cpp).
extern const std::array<StatementRule, ruleCount> statementRules;

// Every press of a button searches this label first and runs its section, then the label of
// the button.
inline constexpr QStringView commonLabel = u"Common";

// The tag a "btn" argument gives its button, which its press searches: the text before the
// first comma; empty without a comma, when the whole argument is the caption.
inline QStringView buttonTag(QStringView argument)
{
    const qsizetype comma = argument.indexOf(u',');
    return comma < 0 ? argument.first(0) : argument.first(comma);
}

// The caption a "btn" argument gives its button: the text after the first comma, the whole
// argument without one; its padding blank stays.
inline QStringView buttonCaption(QStringView argument)
{
    return argument.sliced(argument.indexOf(u',') + 1);
}

// The label a statement leading there by way names, as its search is given it (the padding
// blank of the statement may still be on it, which the search drops): nothing when the way
// is none, or a "save" has no argument. An empty label is one too: its search finds a label
// line that is a colon alone.
inline std::optional<QStringView> namedLabel(LabelWay way, QStringView argument)
{
    switch (way) {
    case LabelWay::None:
        return std::nullopt;
    case LabelWay::Button:
        return buttonTag(argument);
    case LabelWay::SavedGame:
        if (argument.isEmpty())
            return std::nullopt;
        return argument;
    case LabelWay::Jump:
    case LabelWay::Call:
        return argument;
    }
    return std::nullopt;
}

// The label a statement of the rule names, given its argument (CompiledStatement::argument).
inline std::optional<QStringView> namedLabel(Rule rule, QStringView argument)
{
    return namedLabel(statementRules[size_t(rule)].modes.way, argument);
}

// Of a whole statement, the label it names and the rule that names it; at most one rule of a
// statement does. The statements of a consequent are statements of their own
// (CompiledLine::forEachStatement).
struct NamedLabel
{
    Rule rule;
    LabelWay way;
    QStringView label; // as for namedLabel
};
std::optional<NamedLabel> namedLabel(const CompiledStatement& statement);

// The text a statement that prints puts on the screen, as its author wrote it: its argument
// without the padding blank (which "println" prints, and "print" drops); nothing when it
// prints nothing.
std::optional<QStringView> printedText(const CompiledStatement& statement);

// Whether the statement frees every button.
bool clearsButtons(const CompiledStatement& statement);

// Whether the run that meets the statement ends there. always: the statement is one of its
// line's own, not of a consequent, which runs without the line's continuation; so does the
// first part of an "&" line.
bool endsRun(const CompiledStatement& statement, bool always);
// Whether a run that meets the statement never goes on with the line after it: it ends
// there, or goes on after a label line (a "goto" in any part of its line).
bool leavesLine(const CompiledStatement& statement, bool always);

} // namespace tarnwick
