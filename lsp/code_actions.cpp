// SPDX-License-Identifier: GPL-3.0-or-later
// code_actions.cpp: the blanks are found as the checker finds them (printed_commas), so the
// fix is offered exactly where the note stands, and on its words.
#include "lsp/code_actions.h"

#include "checker/printed_commas.h"
#include "lsp/protocol_json.h"

#include <QJsonObject>

#include <algorithm>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString noBreakTitle = u"Заменить пробел после запятой неразрывным"_s;
constexpr int informationSeverity = 3;

QJsonObject noBreakAction(const QString& uri, qint64 line, const std::vector<qsizetype>& blanks)
{
    QJsonArray edits;
    for (const qsizetype blank : blanks)
        edits.append(QJsonObject{{u"range"_s, rangeJson({line, blank}, {line, blank + 1})},
                                 {u"newText"_s, QString(QChar(0x00A0))}});
    // The note it fixes, on its words: the first ", " of the line.
    const QJsonObject note{
        {u"range"_s, rangeJson({line, blanks.front() - 1}, {line, blanks.front() + 1})},
        {u"severity"_s, informationSeverity},
        {u"source"_s, u"tarnwick-check"_s},
        {u"message"_s, printedCommaNote}};
    return {{u"title"_s, noBreakTitle},
            {u"kind"_s, u"quickfix"_s},
            {u"isPreferred"_s, true},
            {u"diagnostics"_s, QJsonArray{note}},
            {u"edit"_s, QJsonObject{{u"changes"_s, QJsonObject{{uri, edits}}}}}};
}

} // namespace

QJsonArray codeActionsOf(const QString& uri, const Document& document, qint64 first, qint64 last)
{
    QJsonArray actions;
    const std::vector<QStringView>& lines = document.lines();
    last = std::min(last, qint64(lines.size()) - 1);
    for (qint64 line = std::max<qint64>(first, 0); line <= last; ++line) {
        const std::vector<qsizetype> blanks = printedCommaBlanks(lines[size_t(line)]);
        if (!blanks.empty())
            actions.append(noBreakAction(uri, line, blanks));
    }
    return actions;
}

} // namespace tarnwick::lsp
