// SPDX-License-Identifier: GPL-3.0-or-later
// game_statements.cpp: running a compiled line: its statements in order, each statement's
// tests in the order of the table, and the consequent of an "if" that holds.
#include "game.h"

#include <bit>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

Game::RunResult Game::execute(const CompiledLine& line, bool continuation, int stream)
{
    // The consequent of an "if" is the last thing its line does, so it goes on in the same
    // loop: the line's own result is kept, and the consequent's statements run without
    // continuation, on the main stream.
    std::optional<RunResult> lineResult;
    for (size_t group = 0;; ++group) {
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

// What each statement does; "End" only withholds the continuation (runStatement).
struct StatementHandlers
{
    using S = CompiledStatement;
    static void cls(Game& g, const S&, int, bool*) { clearScreen(g.m_state); }
    static void print(Game& g, const S& s, int, bool*)
    {
        printText(g.m_state, s.argument(Rule::Print));
    }
    static void p(Game& g, const S& s, int, bool*) { printText(g.m_state, s.argument(Rule::P)); }
    static void println(Game& g, const S& s, int, bool*)
    {
        printLine(g.m_state, s.argument(Rule::Println));
    }
    static void pln(Game& g, const S& s, int, bool*)
    {
        printLine(g.m_state, s.argument(Rule::Pln));
    }
    static void btn(Game& g, const S& s, int, bool*)
    {
        addButton(g.m_state, s.argument(Rule::Btn));
    }
    static void invPlus(Game& g, const S& s, int, bool*)
    {
        g.tell(gainItem(g.m_state, s.argument(Rule::InvPlus)));
    }
    static void invMinus(Game& g, const S& s, int, bool*)
    {
        if (const std::optional<GameEvent> lost = loseItem(g.m_state, s.argument(Rule::InvMinus)))
            g.tell(*lost);
    }
    static void invKill(Game& g, const S& s, int, bool*)
    {
        g.tell(loseAll(g.m_state, s.argument(Rule::InvKill)));
    }
    static void perKill(Game& g, const S&, int, bool*) { g.m_state.clearVariables(); }
    static void assign(Game& g, const S& s, int, bool*) { s.assignment->run(g.m_state); }
    static void ifThen(Game& g, const S& s, int, bool* consequent)
    {
        *consequent = s.ifStatement->consequentAt(g.m_state, g.m_state).has_value();
    }
    static void save(Game& g, const S& s, int, bool*)
    {
        g.saveGame(s.argument(Rule::Save).toString());
    }
    static void goTo(Game& g, const S& s, int n, bool*) { g.seekLabel(s.argument(Rule::Goto), n); }
    static void proc(Game& g, const S& s, int, bool*) { g.callSection(s.argument(Rule::Proc)); }
    static void end(Game&, const S&, int, bool*) {}
};

using H = StatementHandlers;
using C = CheckedAs;

constexpr std::array<StatementRule, ruleCount> statementRules{{
    {Rule::Cls, u"CLS", 0, true, &H::cls, C::ButtonsCleared},
    {Rule::Print, u"PRINT", 8, false, &H::print, C::Nothing},
    {Rule::P, u"P", 4, false, &H::p, C::Nothing},
    {Rule::Println, u"PRINTLN", 10, false, &H::println, C::Nothing},
    {Rule::Pln, u"PLN", 6, false, &H::pln, C::Nothing},
    {Rule::Btn, u"BTN", 6, true, &H::btn, C::Button},
    {Rule::InvPlus, u"INV+", 7, true, &H::invPlus, C::ItemGiven},
    {Rule::InvMinus, u"INV-", 7, true, &H::invMinus, C::ItemLost},
    {Rule::InvKill, u"INVKILL", 9, true, &H::invKill, C::Nothing},
    {Rule::PerKill, u"PERKILL", 0, true, &H::perKill, C::Nothing},
    {Rule::Assignment, {}, 1, true, &H::assign, C::Assignment},
    {Rule::If, u"IF", 4, false, &H::ifThen, C::Condition},
    {Rule::Save, u"SAVE", 7, true, &H::save, C::SaveLabel},
    {Rule::Goto, u"GOTO", 7, true, &H::goTo, C::GotoLabel},
    {Rule::Proc, u"PROC", 7, true, &H::proc, C::ProcLabel},
    {Rule::End, u"END", 0, true, &H::end, C::RunEnds},
}};

// Each row stands at the index of its rule, and none lacks a handler.
static_assert([] {
    for (size_t r = 0; r < statementRules.size(); ++r)
        if (statementRules[r].rule != Rule(r) || statementRules[r].handler == nullptr)
            return false;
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
