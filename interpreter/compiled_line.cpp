// SPDX-License-Identifier: GPL-3.0-or-later
// compiled_line.cpp: the statement tests and the work done once per line.
#include "compiled_line.h"

#include "upper_case.h"

namespace tarnwick {

namespace {

bool isAssignment(QStringView statement)
{
    for (const StatementRule& row : statementRules)
        if (!row.assignmentMayFollow && startsWithKeyword(statement, row.keyword))
            return false;
    return statement.contains(u'=');
}

QStringView argumentOf(QStringView statement, Rule rule)
{
    const qsizetype at = statementRules[size_t(rule)].argumentAt;
    if (at == 0)
        return {};
    return statement.sliced(std::min(at - 1, statement.size()));
}

CompiledStatement compile(QStringView statement, StatementPart part, qsizetype nonBlanksBefore)
{
    CompiledStatement s;
    s.part = part;
    s.nonBlanksBefore = nonBlanksBefore;
    for (const StatementRule& row : statementRules) {
        const bool holds = row.keyword.isEmpty() ? isAssignment(statement)
                                                 : startsWithKeyword(statement, row.keyword);
        if (holds)
            s.rules |= 1u << int(row.rule);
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
