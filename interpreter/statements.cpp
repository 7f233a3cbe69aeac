// statements.cpp: Execute: comment, padding, normalising, the "&" split and the statement
// tests, each tried on its own in the order of the table.
#include "game.h"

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
        const StatementPart part = line.part();
        if (part == StatementPart::First) {
            runStatement(line.current(), false, mainStream);
            if (m_consequentAt) { // never so far: a first part is never an "if"
                const qsizetype at = *std::exchange(m_consequentAt, std::nullopt);
                Execute(line.current().sliced(at).toString(), false, mainStream);
            }
        } else {
            const RunResult result = runStatement(
                line.current(), continuation, part == StatementPart::Whole ? stream : mainStream);
            if (!lineResult)
                lineResult = result;
            if (m_consequentAt && !stopped()) {
                line.continueWith(*std::exchange(m_consequentAt, std::nullopt));
                continuation = false;
                stream = mainStream;
            }
        }
        if (stopped())
            break;
    }
    m_consequentAt.reset();
    return stopped() || !lineResult ? RunResult{} : *lineResult;
}

Game::RunResult Game::runStatement(QStringView statement, bool continuation, int stream)
{
    using Handler = void (*)(Game&, QStringView argument, int stream);
    struct StatementRule
    {
        QStringView keyword;  // empty: the assignment test
        qsizetype argumentAt; // 1-based; 0: no argument
        Handler handler;      // none: "End", which only withholds the continuation
    };
    static const StatementRule statementRules[] = {
        // tried in this order, each rule on its own
        {u"CLS", 0, [](Game& g, QStringView, int) { g.ClearScreen(); }},
        {u"PRINT", 8, [](Game& g, QStringView a, int) { g.PrintText(a); }},
        {u"P", 4, [](Game& g, QStringView a, int) { g.PrintText(a); }},
        {u"PRINTLN", 10, [](Game& g, QStringView a, int) { g.PrintLine(a); }},
        {u"PLN", 6, [](Game& g, QStringView a, int) { g.PrintLine(a); }},
        {u"BTN", 6, [](Game& g, QStringView a, int) { g.AddButton(a); }},
        {u"INV+", 7, [](Game& g, QStringView a, int) { g.GainItem(a.toString()); }},
        {u"INV-", 7, [](Game& g, QStringView a, int) { g.LoseItem(a.toString()); }},
        {u"INVKILL", 9, [](Game& g, QStringView a, int) { g.LoseAll(a.toString()); }},
        {u"PERKILL", 0, [](Game& g, QStringView, int) { g.ClearVars(); }},
        {{}, 0, [](Game& g, QStringView a, int) { g.Assign(UCase(a)); }},
        {u"IF", 4, [](Game& g, QStringView a, int) { g.ifStatement(a); }},
        {u"SAVE", 7, [](Game& g, QStringView a, int) { g.SaveGame(a.toString()); }},
        {u"GOTO", 7, [](Game& g, QStringView a, int n) { g.SeekLabel(a, n); }},
        {u"PROC", 7, [](Game& g, QStringView a, int) { g.CallProc(a); }},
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
                rule.handler(*this, statement, stream);
        } else if (IsCmd(statement, rule.keyword)) {
            const qsizetype at = std::min(rule.argumentAt - 1, statement.size());
            rule.handler(*this, rule.argumentAt ? statement.sliced(at) : QStringView(), stream);
        }
    }
    if (stopped() || !continuation || IsCmd(statement, u"END"))
        return {};
    return {stream};
}

void Game::ifStatement(QStringView argument)
{
    // The argument starts at the 4th character of the statement.
    if (const std::optional<qsizetype> at = DoIf(argument))
        m_consequentAt = *at + 3;
}

} // namespace tarnwick
