// SPDX-License-Identifier: GPL-3.0-or-later
// label_features.cpp: definitions, references, hover and the outline, all from the facts.
#include "lsp/label_features.h"

#include "interpreter/statement_table.h"

#include <QJsonObject>

#include <algorithm>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int hoverLines = 5;
// 12 is the Function kind of the protocol's SymbolKind.
constexpr int functionSymbol = 12; // a section runs as a procedure does

// The fact on the line of position whose word, or before characters in front of it, covers
// it; found by its line, as the facts are in the order of the lines.
template <typename Fact>
const Fact* factAt(const std::vector<Fact>& facts, Position position, qsizetype before = 0)
{
    auto it = std::lower_bound(facts.begin(), facts.end(), position.line,
                               [](const Fact& f, qint64 line) { return f.word.line < line; });
    // Only the facts on that one line are tried. The end column counts too, so a cursor just after
    // the word still finds it. With columns 1 to 6 and before 1, every character from 0 to 6
    // matches.
    for (; it != facts.end() && it->word.line == position.line; ++it)
        if (it->word.columns.from - before <= position.character &&
            position.character <= it->word.columns.to)
            return &*it;
    return nullptr;
}

// Puts a backslash before every character Markdown could read as markup. A label a_b comes out as
// a\_b, so it shows as written and not in italics.
QString escapedMarkdown(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (QStringView(u"\\`*_{}[]()#+-.!<>|~").contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

// The line after the section of the label line at index i: the next label line, or the end.
qint64 sectionEnd(const Document& document, size_t i)
{
    const std::vector<LabelLineFact>& labels = document.facts().labels;
    // The last label line's section runs to the line count, which is one past the last line's
    // index.
    return i + 1 < labels.size() ? labels[i + 1].word.line : qint64(document.lines().size());
}

} // namespace

std::optional<LabelAt> labelAt(const QuestFacts& facts, Position position)
{
    // On a label line its colon counts too: a cursor often stands at the start of a line.
    if (const LabelLineFact* label = factAt(facts.labels, position, 1))
        return LabelAt{label->form, label->word};
    if (const LabelUseFact* use = factAt(facts.uses, position))
        return LabelAt{use->form, use->word};
    return std::nullopt;
}

const LabelLineFact* definitionOf(const QuestFacts& facts, const QString& form)
{
    // The first match in the order of the lines is the one the player's search stops at. A later
    // label line with the same form is never a definition.
    const auto found = std::find_if(facts.labels.begin(), facts.labels.end(),
                                    [&](const LabelLineFact& l) { return l.form == form; });
    return found == facts.labels.end() ? nullptr : &*found;
}

std::vector<Word> referencesOf(const QuestFacts& facts, const QString& form, bool withLabelLines)
{
    std::vector<Word> words;
    if (withLabelLines)
        for (const LabelLineFact& label : facts.labels)
            if (label.form == form)
                words.push_back(label.word);
    for (const LabelUseFact& use : facts.uses)
        if (use.form == form)
            words.push_back(use.word);
    // A stable sort by line, then by start column. Label lines were pushed first, so on a tie the
    // label line stays before the use.
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return a.line != b.line ? a.line < b.line : a.columns.from < b.columns.from;
    });
    return words;
}

std::vector<TextEdit> renameEdits(const Document& document, const QString& form,
                                  const QString& newName)
{
    struct Place
    {
        Word word;
        std::optional<LabelWay> way; // of a statement; none for a label line
    };
    const QuestFacts& facts = document.facts();
    std::vector<Place> places;
    for (const LabelLineFact& label : facts.labels)
        if (label.form == form)
            places.push_back({label.word, std::nullopt});
    for (const LabelUseFact& use : facts.uses)
        if (use.form == form)
            places.push_back({use.word, use.way});
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return a.word.line != b.word.line ? a.word.line < b.word.line
                                          : a.word.columns.from < b.word.columns.from;
    });
    std::vector<TextEdit> edits;
    edits.reserve(places.size());
    for (const Place& p : places) {
        QString text = newName;
        // A use with an empty word names no label, and its edit inserts at that column instead of
        // replacing text.
        if (p.way && p.word.columns.from == p.word.columns.to) {
            const QStringView line = document.lines()[size_t(p.word.line)];
            const qsizetype at = p.word.columns.from;
            // The at == 0 test keeps line[at - 1] from reading before the start of the line. A
            // blank is added only when the keyword would otherwise run into the new name.
            if (at == 0 || line[at - 1] != u' ')
                text.prepend(u' ');
            if (*p.way == LabelWay::Button)
                text.append(u',');
        }
        edits.push_back({p.word, std::move(text)});
    }
    return edits;
}

QString hoverOf(const Document& document, const QString& form, HoverFormat format)
{
    const QuestFacts& facts = document.facts();
    const LabelLineFact* label = definitionOf(facts, form);
    if (!label)
        return u"No label line matches this label: a jump to it ends the run."_s;
    const bool markdown = format == HoverFormat::Markdown;
    const auto words = [&](const QString& text) { return markdown ? escapedMarkdown(text) : text; };
    // definitionOf returns a pointer into facts.labels, so the pointer difference is the label
    // line's index there.
    const size_t index = size_t(label - facts.labels.data());
    // word.line counts from 0, while the hover shows lines counted from 1.
    QString text = (markdown ? u"**:%1**, line %2\n\n"_s : u":%1, line %2\n\n"_s)
                       .arg(words(label->name), QString::number(label->word.line + 1));
    if (form == labelFormOf(commonLabel))
        text += u"Runs before the section of every button pressed.\n\n"_s;
    if (markdown)
        text += u"```\n"_s;
    const qint64 end = std::min(sectionEnd(document, index), label->word.line + 1 + hoverLines);
    for (qint64 line = label->word.line + 1; line < end; ++line) {
        const QString written = document.lines()[size_t(line)].toString();
        // In Markdown, a ``` inside the section would close the fence early, so it is broken up.
        // Plain text is set apart by a four-space indent instead.
        text += (markdown ? QString(written).replace(u"```"_s, u"` ` `"_s) : u"    "_s + written) +
                u'\n';
    }
    if (markdown)
        text += u"```\n"_s;
    QStringList buttons;
    // Buttons are listed in the order of the facts.
    for (const ButtonFact& button : facts.buttons)
        if (button.form == form)
            buttons +=
                u"- %1 (line %2)"_s.arg(words(button.caption), QString::number(button.line + 1));
    if (!buttons.isEmpty())
        text += u"\nButtons that lead here:\n"_s + buttons.join(u'\n') + u'\n';
    return text;
}

QJsonArray outlineOf(const Document& document)
{
    QJsonArray symbols;
    const std::vector<LabelLineFact>& labels = document.facts().labels;
    for (size_t i = 0; i < labels.size(); ++i) {
        const LabelLineFact& label = labels[i];
        // sectionEnd gives the line after the section, so last is its final line.
        const qint64 last = sectionEnd(document, i) - 1;
        const QJsonObject section = rangeJson(
            Position{label.word.line, 0}, Position{last, document.lines()[size_t(last)].size()});
        QJsonObject symbol{{u"name"_s, u':' + label.name},
                           {u"kind"_s, functionSymbol},
                           {u"range"_s, section},
                           {u"selectionRange"_s, rangeJson(label.word)}};
        // The detail is set only when the section has a first print.
        if (label.firstPrint)
            symbol[u"detail"_s] = *label.firstPrint;
        symbols.append(symbol);
    }
    return symbols;
}

QJsonArray foldingRangesOf(const Document& document)
{
    QJsonArray ranges;
    const std::vector<LabelLineFact>& labels = document.facts().labels;
    for (size_t i = 0; i < labels.size(); ++i) {
        const qint64 last = sectionEnd(document, i) - 1;
        // A section of one line gives no range: with last equal to the label line there is nothing
        // to fold.
        if (last > labels[i].word.line)
            ranges.append(QJsonObject{{u"startLine"_s, labels[i].word.line},
                                      {u"endLine"_s, last},
                                      {u"kind"_s, u"region"_s}});
    }
    return ranges;
}

} // namespace tarnwick::lsp
