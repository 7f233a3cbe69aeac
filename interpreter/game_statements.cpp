// SPDX-License-Identifier: GPL-3.0-or-later
// game_statements.cpp: running a compiled line: its statements in order, each statement's
// tests in the order of the table, and the consequent of an "if" that holds.
#include "interpreter/game.h"

#include "interpreter/game_private.h"

#include <bit>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

Game::RunResult Game::runGroups(const CompiledLine& line, size_t group, bool continuation,
                                int stream, std::optional<RunResult> lineResult)
{
    // The consequent of an "if" is the last thing its line does, so it goes on in the same
    // loop: the line's own result is kept, and the consequent's statements run without
    // continuation, on the main stream.
    for (;; ++group) {
        bool consequent = false;
        for (const CompiledStatement& statement : line.group(group)) {
            if (statement.part == StatementPart::First) {
                // A first part is never an "if": the split leaves "if" lines whole.
                runStatement(statement, false, mainStream, &consequent);
            } else {
                const int own = statement.part == StatementPart::Whole ? stream : mainStream;
                const RunResult result = runStatement(statement, continuation, own, &consequent);
                if (!lineResult)
                    lineResult = result;
            }
            if (stopped())
                return {};
        }
        if (!consequent)
            return lineResult.value_or(RunResult{});
        continuation = false;
        stream = mainStream;
    }
}

// What each statement does. A rule without its handler here does not compile: the table's
// rows take their handlers from these (statementRow).
template <Rule> struct RuleHandler;
using Statement = CompiledStatement;

template <> struct RuleHandler<Rule::Cls>
{
    static void run(Game& g, const Statement&, int, bool*) { clearScreen(g.m_state); }
};
template <> struct RuleHandler<Rule::Print>
{
    static void run(Game& g, const Statement& s, int, bool*)
    {
        printText(g.m_state, s.argument(Rule::Print));
    }
};
template <> struct RuleHandler<Rule::P>
{
    static void run(Game& g, const Statement& s, int, bool*)
    {
        printText(g.m_state, s.argument(Rule::P));
    }
};
template <> struct RuleHandler<Rule::Println>
{
    static void run(Game& g, const Statement& s, int, bool*)
    {
        printLine(g.m_state, s.argument(Rule::Println));
    }
};
template <> struct RuleHandler<Rule::Pln>
{
    static void run(Game& g, const Statement& s, int, bool*)
    {
        printLine(g.m_state, s.argument(Rule::Pln));
    }
};
template <> struct RuleHandler<Rule::Btn>
{
    static void run(Game& g, const Statement& s, int, bool*)
    {
        addButton(g.m_state, s.argument(Rule::Btn));
    }
};
template <> struct RuleHandler<Rule::InvPlus>
{
    static void run(Game& g, const Statement& s, int, bool*)
    {
        g.tell(gainItem(g.m_state, s.argument(Rule::InvPlus)));
    }
};
template <> struct RuleHandler<Rule::InvMinus>
{
    static void run(Game& g, const Statement& s, int, bool*)
    {
        if (const std::optional<GameEvent> lost = loseItem(g.m_state, s.argument(Rule::InvMinus)))
            g.tell(*lost);
    }
};
template <> struct RuleHandler<Rule::InvKill>
{
    static void run(Game& g, const Statement& s, int, bool*)
    {
        g.tell(loseAll(g.m_state, s.argument(Rule::InvKill)));
    }
};
template <> struct RuleHandler<Rule::PerKill>
{
    static void run(Game& g, const Statement&, int, bool*) { g.m_state.clearVariables(); }
};
template <> struct RuleHandler<Rule::Assignment>
{
    static void run(Game& g, const Statement& s, int, bool*) { g.assign(s); }
};
template <> struct RuleHandler<Rule::If>
{
    static void run(Game& g, const Statement& s, int, bool* consequent)
    {
        *consequent = s.ifStatement()->consequentAt(g.m_state, g.m_state).has_value();
    }
};
// The label each searches is the one the table says it names, as every reader of a quest
// takes it.
template <> struct RuleHandler<Rule::Save>
{
    static void run(Game& g, const Statement& s, int, bool*)
    {
        const std::optional<QStringView> label = namedLabel(Rule::Save, s.argument(Rule::Save));
        g.saveGame(label ? label->toString() : QString());
    }
};
template <> struct RuleHandler<Rule::Goto>
{
    static void run(Game& g, const Statement& s, int n, bool*)
    {
        if (const std::optional<QStringView> label = namedLabel(Rule::Goto, s.argument(Rule::Goto)))
            g.seekLabel(*label, n, &s);
    }
};
template <> struct RuleHandler<Rule::Proc>
{
    static void run(Game& g, const Statement& s, int, bool*)
    {
        if (const std::optional<QStringView> label = namedLabel(Rule::Proc, s.argument(Rule::Proc)))
            g.callSection(*label, &s);
    }
};
template <> struct RuleHandler<Rule::End>
{
    static void run(Game&, const Statement&, int, bool*)
    {
        // the continuation is withheld (runStatement)
    }
};

namespace {

template <Rule rule>
constexpr StatementRule statementRow(QStringView keyword, qsizetype argumentAt,
                                     bool assignmentMayFollow, StatementModes modes = {})
{
    return {rule, keyword, argumentAt, assignmentMayFollow, &RuleHandler<rule>::run, modes};
}

using C = CheckedAs;
using W = LabelWay;

} // namespace

constexpr std::array<StatementRule, ruleCount> statementRules{{
    statementRow<Rule::Cls>(u"CLS", 0, true, {.checked = C::ButtonsCleared}),
    statementRow<Rule::Print>(u"PRINT", 8, false, {.prints = true}),
    statementRow<Rule::P>(u"P", 4, false, {.prints = true}),
    statementRow<Rule::Println>(u"PRINTLN", 10, false, {.prints = true}),
    statementRow<Rule::Pln>(u"PLN", 6, false, {.prints = true}),
    statementRow<Rule::Btn>(u"BTN", 6, true, {.way = W::Button}),
    statementRow<Rule::InvPlus>(u"INV+", 7, true, {.checked = C::ItemGiven}),
    statementRow<Rule::InvMinus>(u"INV-", 7, true, {.checked = C::ItemLost}),
    statementRow<Rule::InvKill>(u"INVKILL", 9, true),
    statementRow<Rule::PerKill>(u"PERKILL", 0, true),
    statementRow<Rule::Assignment>({}, 1, true, {.checked = C::Assignment}),
    statementRow<Rule::If>(u"IF", 4, false, {.checked = C::Condition}),
    statementRow<Rule::Save>(u"SAVE", 7, true, {.way = W::SavedGame}),
    statementRow<Rule::Goto>(u"GOTO", 7, true, {.way = W::Jump, .flow = RunFlow::Label}),
    statementRow<Rule::Proc>(u"PROC", 7, true, {.way = W::Call}),
    statementRow<Rule::End>(u"END", 0, true, {.flow = RunFlow::Ends}),
}};

// Every rule has its row, at its own index, and so its handler.
static_assert([] {
    for (size_t r = 0; r < statementRules.size(); ++r)
        if (statementRules[r].rule != Rule(r))
            return false;
    return true;
}());

// The modes say what the player does: runStatement ends the run at "End", the one rule whose
// flow ends it, and a jump is what goes on after its label line.
static_assert([] {
    for (const StatementRule& row : statementRules) {
        if ((row.modes.flow == RunFlow::Ends) != (row.rule == Rule::End))
            return false;
        if ((row.modes.flow == RunFlow::Label) != (row.modes.way == LabelWay::Jump))
            return false;
    }
    return true;
}());

Game::RunResult Game::runStatement(const CompiledStatement& statement, bool continuation,
                                   int stream, bool* consequent)
{
    // Only the tests that hold, in the order of the table.
    for (quint32 rules = statement.rules; rules != 0; rules &= rules - 1) {
        if (stopped())
            return {};
        statementRules[size_t(std::countr_zero(rules))].handler(*this, statement, stream,
                                                                consequent);
    }
    if (stopped() || !continuation || statement.holds(Rule::End))
        return {};
    return {stream};
}

} // namespace tarnwick
