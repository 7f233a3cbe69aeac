// SPDX-License-Identifier: GPL-3.0-or-later
// compiled_line.cpp: the statement tests and the work done once per line.
#include "compiled_line.h"

#include "upper_case.h"

namespace tarnwick {

namespace {

struct RuleTest
{
    QStringView keyword;  // upper case; empty: the assignment test
    qsizetype argumentAt; // 1-based position in the statement; 0: no argument
};

// Indexed by Rule, in the order the tests are made.
constexpr RuleTest ruleTests[ruleCount] = {
    {u"CLS", 0},  {u"PRINT", 8}, {u"P", 4},       {u"PRINTLN", 10}, {u"PLN", 6}, {u"BTN", 6},
    {u"INV+", 7}, {u"INV-", 7},  {u"INVKILL", 9}, {u"PERKILL", 0},  {{}, 1},     {u"IF", 4},
    {u"SAVE", 7}, {u"GOTO", 7},  {u"PROC", 7},    {u"END", 0},
};

bool isAssignment(QStringView statement)
{
    for (QStringView keyword : {u"IF", u"PRINTLN", u"PRINT", u"PLN", u"P"})
        if (startsWithKeyword(statement, keyword))
            return false;
    return statement.contains(u'=');
}

QStringView argumentOf(QStringView statement, Rule rule)
{
    const qsizetype at = ruleTests[int(rule)].argumentAt;
    if (at == 0)
        return {};
    return statement.sliced(std::min(at - 1, statement.size()));
}

CompiledStatement compile(QStringView statement, StatementPart part, qsizetype nonBlanksBefore)
{
    CompiledStatement s;
    s.part = part;
    s.nonBlanksBefore = nonBlanksBefore;
    for (int r = 0; r < ruleCount; ++r) {
        const RuleTest& test = ruleTests[r];
        const bool holds = test.keyword.isEmpty() ? isAssignment(statement)
                                                  : startsWithKeyword(statement, test.keyword);
        if (holds)
            s.rules |= 1u << r;
    }
    if (s.holds(Rule::Assignment))
        s.assignment.emplace(upperCase(statement));
    if (s.holds(Rule::If)) {
        // A statement that begins with "if" begins with no other keyword and is no
        // assignment: nothing else needs its text.
        const QStringView argument = argumentOf(statement, Rule::If);
        s.ifStatement.emplace(argument);
        s.consequentAt = s.ifStatement->consequentStart() + (argument.data() - statement.data());
        s.conditionAt =
            nonBlanksBefore + nonBlankCount(statement.first(argument.data() - statement.data()));
    } else {
        s.text = statement.toString();
    }
    return s;
}

} // namespace

QStringList statementKeywords()
{
    QStringList keywords;
    for (const RuleTest& test : ruleTests)
        if (!test.keyword.isEmpty())
            keywords.append(test.keyword.toString());
    return keywords;
}

QStringView CompiledStatement::argument(Rule rule) const
{
    return argumentOf(text, rule);
}

NonBlankPlace CompiledStatement::placeOf(QStringView part) const
{
    const qsizetype before = nonBlankCount(QStringView(text).first(part.data() - text.constData()));
    return {nonBlanksBefore + before, nonBlankCount(part)};
}

CompiledLine::CompiledLine(QStringView line) : m_cursor(std::in_place, line)
{
    compileGroup();
}

void CompiledLine::compileGroup() const
{
    std::vector<CompiledStatement>& group = m_groups.emplace_back();
    while (m_cursor->next())
        group.push_back(
            compile(m_cursor->current(), m_cursor->part(), m_cursor->nonBlanksBefore()));
    // Only an "if" with a " then " has a consequent to go on with.
    if (!group.back().holds(Rule::If) || !group.back().ifStatement->hasConsequent())
        m_cursor.reset();
}

const std::vector<CompiledStatement>& CompiledLine::group(size_t g) const
{
    while (m_groups.size() <= g && m_cursor) {
        m_cursor->continueWith(m_groups.back().back().consequentAt);
        compileGroup();
    }
    static const std::vector<CompiledStatement> none;
    return g < m_groups.size() ? m_groups[g] : none;
}

} // namespace tarnwick
