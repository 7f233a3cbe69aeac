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

// What each statement does, indexed by Rule; "End" only withholds the continuation.
const Game::Handler Game::handlers[ruleCount] = {
    [](Game& g, const auto&, int, bool*) { clearScreen(g.m_state); },
    [](Game& g, const auto& s, int, bool*) { printText(g.m_state, s.argument(Rule::Print)); },
    [](Game& g, const auto& s, int, bool*) { printText(g.m_state, s.argument(Rule::P)); },
    [](Game& g, const auto& s, int, bool*) { printLine(g.m_state, s.argument(Rule::Println)); },
    [](Game& g, const auto& s, int, bool*) { printLine(g.m_state, s.argument(Rule::Pln)); },
    [](Game& g, const auto& s, int, bool*) { addButton(g.m_state, s.argument(Rule::Btn)); },
    [](Game& g, const auto& s, int, bool*) {
        g.message(gainItem(g.m_state, s.argument(Rule::InvPlus)));
    },
    [](Game& g, const auto& s, int, bool*) {
        if (const std::optional<MessageBoxRequest> box =
                loseItem(g.m_state, s.argument(Rule::InvMinus)))
            g.message(*box);
    },
    [](Game& g, const auto& s, int, bool*) {
        g.message(loseAll(g.m_state, s.argument(Rule::InvKill)));
    },
    [](Game& g, const auto&, int, bool*) { g.m_state.clearVariables(); },
    [](Game& g, const auto& s, int, bool*) { s.assignment->run(g.m_state); },
    [](Game& g, const auto& s, int, bool* consequent) {
        *consequent = s.ifStatement->consequentAt(g.m_state, g.m_state).has_value();
    },
    [](Game& g, const auto& s, int, bool*) { g.saveGame(s.argument(Rule::Save).toString()); },
    [](Game& g, const auto& s, int n, bool*) { g.seekLabel(s.argument(Rule::Goto), n); },
    [](Game& g, const auto& s, int, bool*) { g.callSection(s.argument(Rule::Proc)); },
    nullptr,
};

Game::RunResult Game::runStatement(const CompiledStatement& statement, bool continuation,
                                   int stream, bool* consequent)
{
    // Only the tests that hold, in the order of the table.
    for (quint32 rules = statement.rules; rules != 0; rules &= rules - 1) {
        if (stopped())
            return {};
        if (const Handler handler = handlers[std::countr_zero(rules)])
            handler(*this, statement, stream, consequent);
    }
    if (stopped() || !continuation || statement.holds(Rule::End))
        return {};
    return {stream};
}

} // namespace tarnwick
