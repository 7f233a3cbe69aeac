// SPDX-License-Identifier: GPL-3.0-or-later
// label_features.h: what the server tells of labels. Labels match as the player's label
// search matches them (in any letter case, blanks around them dropped), and the label line
// a goto leads to is the first whose label matches, as the search stops there.
#pragma once

#include "lsp/documents.h"
#include "lsp/protocol_json.h"
#include "lsp/quest_facts.h"

#include <QJsonArray>
#include <QString>

#include <optional>
#include <vector>

namespace tarnwick::lsp {

// A label under the cursor: on a label line, or named by goto, proc, btn or save.
struct LabelAt
{
    QString form;
    Word word;
};

std::optional<LabelAt> labelAt(const QuestFacts& facts, Position position);
// The label line a search for form stops at, if any.
const LabelLineFact* definitionOf(const QuestFacts& facts, const QString& form);
// Every label line of form (when asked) and every statement naming it, in the order of the
// text.
std::vector<Word> referencesOf(const QuestFacts& facts, const QString& form, bool withLabelLines);
// A change of the text: what replaces the words.
struct TextEdit
{
    Word word;
    QString text;
};
// What renaming the label of form to newName changes, at every place referencesOf gives with
// the label lines. A statement naming the empty label has none written: it gets the new one
// with what the statement needs around it (a blank after its keyword, a comma after a
// button's tag, which its caption then follows).
std::vector<TextEdit> renameEdits(const Document& document, const QString& form,
                                  const QString& newName);
// The form a hover is written in: what the editor said it shows first.
enum class HoverFormat { Markdown, PlainText };
// The label line, that ":Common" runs before every press, the first lines of its section,
// and the captions of the buttons that lead there.
QString hoverOf(const Document& document, const QString& form,
                HoverFormat format = HoverFormat::Markdown);
// The label lines as the outline of the document: DocumentSymbol objects, each with what its
// section prints first as its detail.
QJsonArray outlineOf(const Document& document);
// Each label line's section, from the label line to the line before the next one, as a
// FoldingRange: the sections fold as the player runs them.
QJsonArray foldingRangesOf(const Document& document);

} // namespace tarnwick::lsp
