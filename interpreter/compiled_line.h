// SPDX-License-Identifier: GPL-3.0-or-later
// compiled_line.h: a line of a quest as the executor runs it, worked out once: its
// statements (comment cut, padded, normalised, split at "&"), which statement tests hold
// for each, and the parsed form of assignments and "if". Running a compiled line does
// exactly what running its text does; a line that runs again costs no second reading.
#pragma once

#include "conditions.h"
#include "statement_table.h"
#include "statement_text.h"
#include "text_places.h"
#include "variables.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace tarnwick {

struct CompiledStatement
{
    // The padded, normalised statement; empty for an "if", which needs only its parsed form
    // (a hundred thousand nested "if"s would otherwise keep a hundred thousand copies).
    QString text;
    StatementPart part = StatementPart::Whole;
    quint32 rules = 0; // bit r: Rule r holds
    std::optional<Assignment> assignment;
    std::optional<IfStatement> ifStatement;
    qsizetype consequentAt = 0; // of an "if": where its consequent begins in the statement
    // Where the statement stands in its line: the non-blank characters of the line before
    // it, and of an "if", before its condition.
    qsizetype nonBlanksBefore = 0;
    qsizetype conditionAt = 0;

    bool holds(Rule rule) const { return rules & (1u << int(rule)); }
    // The statement from the position the rule's handler takes its argument at.
    QStringView argument(Rule rule) const;
    // Where part, a piece of text, stands in the line.
    NonBlankPlace placeOf(QStringView part) const;
};

class CompiledLine
{
public:
    explicit CompiledLine(QStringView line); // copied: it need not outlive the compiled line
    CompiledLine(const CompiledLine&) = delete;
    CompiledLine& operator=(const CompiledLine&) = delete;

    // Group 0 is the line's own statements. Group g + 1 is the consequent of the last
    // statement of group g, an "if" (an "if" always ends its group): it is worked out the
    // first time that "if" holds, in the same buffer as the line, so that "if" nested to
    // any depth costs no more than the length of the line.
    const std::vector<CompiledStatement>& group(size_t g) const;

    // Every statement as a run of the line meets them: visit(statement, always), where always
    // is true for the line's own and false for a consequent, which runs only when its
    // condition holds.
    template <typename Visit> void forEachStatement(Visit&& visit) const
    {
        for (size_t g = 0;; ++g) {
            const std::vector<CompiledStatement>& statements = group(g);
            if (statements.empty())
                return;
            for (const CompiledStatement& s : statements)
                visit(s, g == 0);
        }
    }

private:
    void compileGroup() const;

    mutable std::vector<std::vector<CompiledStatement>> m_groups;
    mutable std::optional<LineStatements> m_cursor; // until the last group is worked out
};

} // namespace tarnwick
