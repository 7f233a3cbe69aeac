// game_statements.cpp: Execute: comment, padding, normalising, the "&" split and the
// statement tests, each tried on its own in the order of the table.
#include "game.h"

#include "conditions.h"
#include "statement_text.h"
#include "text_helpers.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

Game::RunResult Game::Execute(QString text, bool continuation, int stream)
{
    // The consequent of an "if" is the last thing its line does, so it goes on in the same
    // loop: the line's own result is kept, and the consequent's statements run without
    // continuation, on the main stream.
    LineStatements line(std::move(text));
    std::optional<RunResult> lineResult;
    while (line.next()) {
        std::optional<qsizetype> consequentAt;
        if (line.part() == StatementPart::First) {
            // A first part is never an "if": the split leaves "if" lines whole.
            runStatement(line.current(), false, mainStream, &consequentAt);
        } else {
            const int own = line.part() == StatementPart::Whole ? stream : mainStream;
            const RunResult result = runStatement(line.current(), continuation, own, &consequentAt);
            if (!lineResult)
                lineResult = result;
            if (consequentAt && !stopped()) {
                line.continueWith(*consequentAt);
                continuation = false;
                stream = mainStream;
            }
        }
        if (stopped())
            break;
    }
    return stopped() || !lineResult ? RunResult{} : *lineResult;
}

Game::RunResult Game::runStatement(QStringView statement, bool continuation, int stream,
                                   std::optional<qsizetype>* consequentAt)
{
    // The "if" handler leaves where its consequent begins in *consequentAt.
    using Handler =
        void (*)(Game&, QStringView argument, int stream, std::optional<qsizetype>* consequentAt);
    struct StatementRule
    {
        QStringView keyword;  // empty: the assignment test
        qsizetype argumentAt; // 1-based; 0: no argument
        Handler handler;      // none: "End", which only withholds the continuation
    };
    static const StatementRule statementRules[] = {
        // tried in this order, each rule on its own
        {u"CLS", 0, [](Game& g, QStringView, int, auto) { ClearScreen(g.m_state); }},
        {u"PRINT", 8, [](Game& g, QStringView a, int, auto) { PrintText(g.m_state, a); }},
        {u"P", 4, [](Game& g, QStringView a, int, auto) { PrintText(g.m_state, a); }},
        {u"PRINTLN", 10, [](Game& g, QStringView a, int, auto) { PrintLine(g.m_state, a); }},
        {u"PLN", 6, [](Game& g, QStringView a, int, auto) { PrintLine(g.m_state, a); }},
        {u"BTN", 6, [](Game& g, QStringView a, int, auto) { AddButton(g.m_state, a); }},
        {u"INV+", 7, [](Game& g, QStringView a, int, auto) { g.message(GainItem(g.m_state, a)); }},
        {u"INV-", 7,
         [](Game& g, QStringView a, int, auto) {
             if (const std::optional<MessageBoxRequest> box = LoseItem(g.m_state, a))
                 g.message(*box);
         }},
        {u"INVKILL", 9,
         [](Game& g, QStringView a, int, auto) { g.message(LoseAll(g.m_state, a)); }},
        {u"PERKILL", 0, [](Game& g, QStringView, int, auto) { g.m_state.ClearVars(); }},
        {{}, 0, [](Game& g, QStringView a, int, auto) { g.m_state.Assign(UCase(a)); }},
        {u"IF", 4,
         [](Game& g, QStringView a, int, std::optional<qsizetype>* consequentAt) {
             // The argument starts at the 4th character of the statement.
             if (const std::optional<qsizetype> at = DoIf(a, g.m_state, g.m_state))
                 *consequentAt = *at + 3;
         }},
        {u"SAVE", 7, [](Game& g, QStringView a, int, auto) { g.SaveGame(a.toString()); }},
        {u"GOTO", 7, [](Game& g, QStringView a, int n, auto) { g.SeekLabel(a, n); }},
        {u"PROC", 7, [](Game& g, QStringView a, int, auto) { g.CallProc(a); }},
        {u"END", 0, nullptr},
    };
    const auto isAssignment = [statement] {
        for (QStringView keyword : {u"IF", u"PRINTLN", u"PRINT", u"PLN", u"P"})
            if (IsCmd(statement, keyword))
                return false;
        return statement.contains(u'=');
    };
    for (const StatementRule& rule : statementRules) {
        if (stopped())
            return {};
        if (!rule.handler)
            continue;
        if (rule.keyword.isEmpty()) {
            if (isAssignment())
                rule.handler(*this, statement, stream, consequentAt);
        } else if (IsCmd(statement, rule.keyword)) {
            const qsizetype at = std::min(rule.argumentAt - 1, statement.size());
            rule.handler(*this, rule.argumentAt ? statement.sliced(at) : QStringView(), stream,
                         consequentAt);
        }
    }
    if (stopped() || !continuation || IsCmd(statement, u"END"))
        return {};
    return {stream};
}

} // namespace tarnwick
