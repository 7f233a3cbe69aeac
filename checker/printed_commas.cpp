// SPDX-License-Identifier: GPL-3.0-or-later
// printed_commas.cpp: the line is read twice, as written and with a mark in place of each
// blank after a comma; where the printed texts differ, beyond the mark read as a blank, the
// player removed such a blank. The mark is no blank, no comma and no "&" or ";", so the line
// splits, and its keywords read, alike both times.
#include "printed_commas.h"

#include "compiled_line.h"

#include <QString>

#include <vector>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char16_t mark = 0xE000; // a private-use character: no quest means it

std::vector<QString> printedTexts(QString line)
{
    std::vector<QString> texts;
    CompiledLine(std::move(line)).forEachStatement([&](const CompiledStatement& s, bool) {
        for (const Rule rule : {Rule::Print, Rule::P, Rule::Println, Rule::Pln})
            if (s.holds(rule))
                texts.push_back(s.argument(rule).toString());
    });
    return texts;
}

} // namespace

bool printedCommaLosesBlank(QStringView line)
{
    if (!line.contains(u", "))
        return false;
    QString marked = line.toString();
    marked.replace(u", "_s, QString{u',', QChar(mark)});
    const std::vector<QString> written = printedTexts(line.toString());
    std::vector<QString> kept = printedTexts(std::move(marked));
    for (size_t i = 0; i < written.size() && i < kept.size(); ++i)
        if (kept[i].replace(QChar(mark), u' ') != written[i])
            return true;
    return false;
}

} // namespace tarnwick
