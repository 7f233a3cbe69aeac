// statements.cpp: Execute: comment, padding, normalising, the "&" split and the statement
// tests, each tried on its own in the order of the table.
#include "game.h"

#include "statement_text.h"
#include "text_helpers.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

Game::RunResult Game::Execute(QString text, bool continuation, int stream)
{
    RunResult result;
    forEachStatement(std::move(text), [&](const QString& statement, StatementPart part) {
        switch (part) {
        case StatementPart::Whole:
            result = runStatement(statement, continuation, stream);
            break;
        case StatementPart::First:
            runStatement(statement, false, mainStream);
            break;
        case StatementPart::Last:
            result = runStatement(statement, continuation, mainStream);
            break;
        }
        return !stopped();
    });
    return result;
}

Game::RunResult Game::runStatement(const QString& statement, bool continuation, int stream)
{
    using Handler = void (*)(Game&, const QString& argument, int stream);
    struct StatementRule
    {
        QStringView keyword;  // empty: the assignment test
        qsizetype argumentAt; // 1-based; 0: no argument
        Handler handler;      // none: "End", which only withholds the continuation
    };
    static const StatementRule statementRules[] = {
        // tried in this order, each rule on its own
        {u"CLS", 0, [](Game& g, const QString&, int) { g.ClearScreen(); }},
        {u"PRINT", 8, [](Game& g, const QString& a, int) { g.PrintText(a); }},
        {u"P", 4, [](Game& g, const QString& a, int) { g.PrintText(a); }},
        {u"PRINTLN", 10, [](Game& g, const QString& a, int) { g.PrintLine(a); }},
        {u"PLN", 6, [](Game& g, const QString& a, int) { g.PrintLine(a); }},
        {u"BTN", 6, [](Game& g, const QString& a, int) { g.AddButton(a); }},
        {u"INV+", 7, [](Game& g, const QString& a, int) { g.GainItem(a); }},
        {u"INV-", 7, [](Game& g, const QString& a, int) { g.LoseItem(a); }},
        {u"INVKILL", 9, [](Game& g, const QString& a, int) { g.LoseAll(a); }},
        {u"PERKILL", 0, [](Game& g, const QString&, int) { g.ClearVars(); }},
        {{}, 0, [](Game& g, const QString& a, int) { g.Assign(UCase(a)); }},
        {u"IF", 4, [](Game& g, const QString& a, int) { g.DoIf(a); }},
        {u"SAVE", 7, [](Game& g, const QString& a, int) { g.SaveGame(a); }},
        {u"GOTO", 7, [](Game& g, const QString& a, int n) { g.SeekLabel(a, n); }},
        {u"PROC", 7, [](Game& g, const QString& a, int) { g.CallProc(a); }},
        {u"END", 0, nullptr},
    };
    const auto isAssignment = [&statement] {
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
            rule.handler(*this, rule.argumentAt ? Mid(statement, rule.argumentAt) : QString(),
                         stream);
        }
    }
    if (stopped() || !continuation || IsCmd(statement, u"END"))
        return {};
    return {stream};
}

// The statements below are recognised and dispatched; what they do comes with the
// variables, inventory, conditions and saved-games work. Until then they change nothing
// and are reported, so that nobody mistakes a quiet quest for a working one.

void Game::Assign(const QString&)
{
    unsupported(u"="_s);
}

void Game::GainItem(const QString&)
{
    unsupported(u"inv+"_s);
}

void Game::LoseItem(const QString&)
{
    unsupported(u"inv-"_s);
}

void Game::LoseAll(const QString&)
{
    unsupported(u"invkill"_s);
}

void Game::DoIf(const QString&)
{
    unsupported(u"if"_s);
}

void Game::SaveGame(const QString&)
{
    unsupported(u"save"_s);
}

void Game::unsupported(const QString& keyword)
{
    m_unsupported.insert(keyword);
}

} // namespace tarnwick
