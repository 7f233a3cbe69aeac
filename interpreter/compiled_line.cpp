// SPDX-License-Identifier: GPL-3.0-or-later
// compiled_line.cpp: the statement tests and the work done once per line.
#include "compiled_line.h"

#include "upper_case.h"

namespace tarnwick {

namespace {

constexpr QChar blank = u' ';

qsizetype longestKeyword()
{
    qsizetype longest = 0;
    for (const StatementRule& row : statementRules)
        longest = std::max(longest, row.keyword.size());
    return longest;
}

// The keyword test that holds for the statement, if any. Each wants the statement to begin
// with a blank, its keyword and a blank; no keyword holds a blank, so only the first word
// can be one, and at most one test holds.
std::optional<Rule> keywordRule(QStringView statement)
{
    static const qsizetype longest = longestKeyword();
    if (statement.isEmpty() || statement[0] != blank)
        return std::nullopt;
    QChar word[16];
    qsizetype n = 0;
    for (qsizetype i = 1; i < statement.size() && statement[i] != blank; ++i) {
        if (n == longest || n == qsizetype(std::size(word)))
            return std::nullopt;
        word[n++] = upperCase(statement[i]);
    }
    if (n + 1 == statement.size()) // no blank after the word
        return std::nullopt;
    for (const StatementRule& row : statementRules)
        if (row.keyword.size() == n && n > 0 && row.keyword == QStringView(word, n))
            return row.rule;
    return std::nullopt;
}

QStringView argumentOf(QStringView statement, Rule rule)
{
    const qsizetype at = statementRules[size_t(rule)].argumentAt;
    if (at == 0)
        return {};
    return statement.sliced(std::min(at - 1, statement.size()));
}

constexpr quint32 bitOf(Rule rule)
{
    return 1u << int(rule);
}

CompiledStatement compile(LineStatements& cursor)
{
    const QStringView statement = cursor.current();
    CompiledStatement s;
    s.part = cursor.part();
    s.nonBlanksBefore = cursor.nonBlanksBefore();
    s.rules = rulesOf(statement);
    if (s.holds(Rule::If)) {
        // A statement that begins with "if" begins with no other keyword and is no
        // assignment: nothing else needs its text.
        const QStringView argument = argumentOf(statement, Rule::If);
        const qsizetype argumentAt = argument.data() - statement.data();
        CompiledIf& parsed = s.parsed.emplace<CompiledIf>(CompiledIf{IfStatement(argument)});
        parsed.consequentAt = parsed.statement.consequentStart() + argumentAt;
        parsed.conditionAt = s.nonBlanksBefore + nonBlankCount(statement.first(argumentAt));
        return s;
    }
    const bool keyword = (s.rules & ~bitOf(Rule::Assignment)) != 0;
    if (s.holds(Rule::Assignment)) // its own text, unless a keyword's handler needs it too
        s.parsed.emplace<Assignment>(keyword ? statement.toString() : cursor.takeCurrent());
    if (keyword)
        s.text = cursor.takeCurrent();
    return s;
}

} // namespace

quint32 rulesOf(QStringView statement)
{
    const std::optional<Rule> keyword = keywordRule(statement);
    quint32 rules = keyword ? bitOf(*keyword) : 0;
    // A statement that begins with the keyword of a rule that rules assignments out is none.
    if ((!keyword || statementRules[size_t(*keyword)].assignmentMayFollow) &&
        findChar(statement, u'=') >= 0)
        rules |= bitOf(Rule::Assignment);
    return rules;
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

CompiledLine::CompiledLine(QStringView line)
{
    LineStatements cursor(line);
    if (compileGroup(cursor, m_first))
        return;
    m_consequents = std::make_unique<Consequents>();
    m_consequents->cursor.emplace(std::move(cursor));
}

bool CompiledLine::compileGroup(LineStatements& cursor, std::vector<CompiledStatement>& group)
{
    while (cursor.next())
        group.push_back(compile(cursor));
    // Only an "if" with a " then " has a consequent to go on with.
    const IfStatement* last = group.back().ifStatement();
    return !last || !last->hasConsequent();
}

const std::vector<CompiledStatement>& CompiledLine::consequentGroup(size_t g) const
{
    static const std::vector<CompiledStatement> none;
    if (!m_consequents)
        return none;
    std::vector<std::vector<CompiledStatement>>& groups = m_consequents->groups;
    std::optional<LineStatements>& cursor = m_consequents->cursor;
    while (groups.size() < g && cursor) {
        const std::vector<CompiledStatement>& before = groups.empty() ? m_first : groups.back();
        cursor->continueWith(before.back().consequentAt());
        if (compileGroup(*cursor, groups.emplace_back()))
            cursor.reset();
    }
    return g - 1 < groups.size() ? groups[g - 1] : none;
}

} // namespace tarnwick
