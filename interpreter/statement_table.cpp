// SPDX-License-Identifier: GPL-3.0-or-later
// statement_table.cpp: what a compiled statement does, as its rules' rows say, for the
// readers of a quest that do not run it.
#include "interpreter/statement_table.h"

#include "interpreter/compiled_line.h"

namespace tarnwick {

namespace {

// The rows of the rules that hold for the statement, in the table's order.
template <typename Visit> void forEachRow(const CompiledStatement& statement, Visit&& visit)
{
    for (const StatementRule& row : statementRules)
        if (statement.holds(row.rule))
            visit(row);
}

// Without the padding blank the statement left on it: as the author wrote it.
QStringView written(QStringView argument)
{
    return argument.endsWith(u' ') ? argument.chopped(1) : argument;
}

} // namespace

std::optional<NamedLabel> namedLabel(const CompiledStatement& statement)
{
    std::optional<NamedLabel> named;
    forEachRow(statement, [&](const StatementRule& row) {
        if (const std::optional<QStringView> label =
                namedLabel(row.modes.way, statement.argument(row.rule)))
            named = NamedLabel{row.rule, row.modes.way, *label};
    });
    return named;
}

std::optional<QStringView> printedText(const CompiledStatement& statement)
{
    std::optional<QStringView> printed;
    forEachRow(statement, [&](const StatementRule& row) {
        if (row.modes.prints)
            printed = written(statement.argument(row.rule));
    });
    return printed;
}

bool clearsButtons(const CompiledStatement& statement)
{
    bool clears = false;
    forEachRow(statement, [&](const StatementRule& row) {
        clears = clears || row.modes.checked == CheckedAs::ButtonsCleared;
    });
    return clears;
}

bool endsRun(const CompiledStatement& statement, bool always)
{
    // Only a statement run with its line's continuation gives the line's result.
    if (!always || statement.part == StatementPart::First)
        return false;
    bool ends = false;
    forEachRow(statement,
               [&](const StatementRule& row) { ends = ends || row.modes.flow == RunFlow::Ends; });
    return ends;
}

bool leavesLine(const CompiledStatement& statement, bool always)
{
    if (!always)
        return false; // a consequent runs only when its condition holds
    // A jump moves its stream in whatever part of the line it stands.
    bool jumps = false;
    forEachRow(statement, [&](const StatementRule& row) {
        jumps = jumps || row.modes.flow == RunFlow::Label;
    });
    return jumps || endsRun(statement, always);
}

} // namespace tarnwick
