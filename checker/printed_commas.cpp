// SPDX-License-Identifier: GPL-3.0-or-later
// printed_commas.cpp: the text a statement prints found again in its line, by the places the
// interpreter counts, and its ", " looked for there, where the author's blanks still are.
#include "checker/printed_commas.h"

namespace tarnwick {

void addPrintedCommaBlanks(QStringView line, const LineColumns& columns, const CompiledStatement& s,
                           std::vector<qsizetype>& blanks)
{
    for (const Rule rule : {Rule::Print, Rule::P, Rule::Println, Rule::Pln}) {
        if (!s.holds(rule))
            continue;
        const Columns text = columns.of(s.placeOf(s.argument(rule)));
        for (qsizetype i = text.from; i + 1 < text.to; ++i)
            if (line[i] == u',' && line[i + 1] == u' ')
                blanks.push_back(i + 1);
    }
}

std::vector<qsizetype> printedCommaBlanks(QStringView line)
{
    std::vector<qsizetype> blanks;
    const LineColumns columns(line);
    CompiledLine(line).forEachStatement(
        [&](const CompiledStatement& s, bool) { addPrintedCommaBlanks(line, columns, s, blanks); });
    return blanks;
}

} // namespace tarnwick
