// SPDX-License-Identifier: GPL-3.0-or-later
// quest_facts.h: what the language server knows of a quest's text, and the one place where it
// asks the interpreter for it: which label lines, which statements naming labels, which
// buttons, printed lines, items and variables the lines hold, and where each word stands.
// Lines, comments, label lines, statements and their arguments are read by the
// interpreter's own code; nothing here reads the quest language by itself.
#pragma once

#include "interpreter/statement_table.h"
#include "interpreter/text_places.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace tarnwick::lsp {

// A word of the text: its line (from 0) and its UTF-16 columns there.
struct Word
{
    qint64 line = 0;
    Columns columns;
    friend bool operator==(const Word&, const Word&) = default;
};

struct LabelLineFact
{
    QString form;                      // as a label search compares it
    QString name;                      // after the colon, as written
    Word word;                         // of the name
    std::optional<QString> firstPrint; // what the section's first print statement prints
};

struct LabelUseFact
{
    QString form; // the label form a search for it looks for
    LabelWay way; // how the statement leads there
    Word word;    // of the label as written; empty where an empty label would be written
};

struct ButtonFact
{
    QString form; // of its label, which its press searches (a colon alone, without a tag)
    QString caption;
    qint64 line = 0;
};

// An item or a variable: the key the player keeps it by, and a place where it is named.
struct NameFact
{
    QString key;
    Word word;
};

// Every list in the order of the text.
struct QuestFacts
{
    std::vector<LabelLineFact> labels;
    std::vector<LabelUseFact> uses;
    std::vector<ButtonFact> buttons;
    std::vector<NameFact> items;
    std::vector<NameFact> variables;
};

// lines: as the player keeps them.
QuestFacts readQuestFacts(const std::vector<QStringView>& lines);
// Reads lines from..to on into facts, which hold what the lines before from hold: a long
// text is read in slices, with the same facts in the end.
void readMoreQuestFacts(QuestFacts& facts, const std::vector<QStringView>& lines, size_t from,
                        size_t to);

// The form of a label line naming label, as its search would compare it.
QString labelFormOf(QStringView label);

// What the cursor stands in, as the player reads its line up to there.
enum class CursorPlace {
    Label,          // the label of a goto, proc, save or btn (before its comma)
    Text,           // printed text, a button's caption or a comment: words, not statements
    StatementStart, // where a statement may begin: the line's start, after "&" or "then"
    Elsewhere,      // within a statement (a keyword being written, an expression, a condition)
};
CursorPlace cursorPlace(QStringView lineBeforeCursor);

// Whether name, written on a label line and after goto, proc, save and btn, is read alike by
// all of them as one label.
bool isValidLabel(QStringView name);

// The statement keywords, in lower case.
QStringList keywords();

} // namespace tarnwick::lsp
