// SPDX-License-Identifier: GPL-3.0-or-later
// completion.cpp: the items offered, each name once, as first written in the document.
#include "lsp/completion.h"

#include <QJsonArray>
#include <QSet>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

// CompletionItemKind: a section runs as a procedure does.
constexpr int functionItem = 3;
constexpr int variableItem = 6;
constexpr int valueItem = 12;
constexpr int keywordItem = 14;

QJsonObject item(const QString& label, int kind, const QString& detail)
{
    return {{u"label"_s, label}, {u"kind"_s, kind}, {u"detail"_s, detail}};
}

QJsonArray labels(const QuestFacts& facts)
{
    QJsonArray items;
    QSet<QString> seen;
    for (const LabelLineFact& label : facts.labels)
        if (!label.name.isEmpty() && !seen.contains(label.form)) {
            seen.insert(label.form);
            items.append(
                item(label.name, functionItem, u"label, line %1"_s.arg(label.word.line + 1)));
        }
    return items;
}

void appendNames(QJsonArray& items, const Document& document, const std::vector<NameFact>& names,
                 int kind, const QString& detail)
{
    QSet<QString> seen;
    for (const NameFact& name : names) {
        const QStringView line = document.lines()[size_t(name.word.line)];
        const QString written =
            line.sliced(name.word.columns.from, name.word.columns.to - name.word.columns.from)
                .toString();
        if (written.isEmpty() || seen.contains(name.key))
            continue;
        seen.insert(name.key);
        items.append(item(written, kind, detail));
    }
}

} // namespace

QJsonObject completionAt(const Document& document, Position position, bool byBlank)
{
    QJsonArray items;
    if (position.line < qint64(document.lines().size())) {
        const QStringView line = document.lines()[size_t(position.line)];
        switch (cursorPlace(line.first(std::min(position.character, line.size())))) {
        case CursorPlace::Label:
            items = labels(document.facts());
            return {{u"isIncomplete"_s, false}, {u"items"_s, items}};
        case CursorPlace::Text: // words: no list opens after each of them
            return {{u"isIncomplete"_s, false}, {u"items"_s, items}};
        case CursorPlace::StatementStart:
            break;
        case CursorPlace::Elsewhere:
            // The blank that triggers completion ends a keyword or a word of an expression:
            // a list opens there only when asked for.
            if (byBlank)
                return {{u"isIncomplete"_s, false}, {u"items"_s, items}};
            break;
        }
    }
    for (const QString& keyword : keywords())
        items.append(item(keyword, keywordItem, u"statement"_s));
    appendNames(items, document, document.facts().variables, variableItem, u"variable"_s);
    appendNames(items, document, document.facts().items, valueItem, u"item"_s);
    return {{u"isIncomplete"_s, false}, {u"items"_s, items}};
}

} // namespace tarnwick::lsp
