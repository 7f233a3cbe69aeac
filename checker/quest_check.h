// SPDX-License-Identifier: GPL-3.0-or-later
// quest_check.h: reading a quest without running it, for the faults its author would
// otherwise meet only in play: a jump to a label no label line matches, a section nothing
// leads to, an item or a variable nothing gives a value. Lines, labels and statements are
// read with the interpreter's own code, so what it reports is what the player does.
#pragma once

#include "common/result.h"
#include "interpreter/text_encoding.h"
#include "interpreter/text_places.h"

#include <QString>

#include <utility>
#include <vector>

namespace tarnwick {

enum class Severity { Error, Warning, Note };

struct Finding
{
    Finding() = default;
    Finding(qint64 line, Severity severity, QString text, Columns words = {})
        : line(line), severity(severity), text(std::move(text)), words(words)
    {}

    qint64 line = 0; // from 1
    Severity severity = Severity::Warning;
    // The column of the first of its words as compilers print it: from 1, in characters, a
    // letter beyond 16 bits (two UTF-16 units in words) counting as one. (An int, in the room
    // beside the severity: a line is kept up to 1 MiB.)
    int column = 1;
    QString text; // English, with the quest's own words quoted
    // Where on the line the words it is about stand, in the line's text as read: the label,
    // the item or the variable, the statement's argument, or the whole line.
    Columns words;
    // A finding is its line, its severity and its text; its words are compared on their own.
    friend bool operator==(const Finding& a, const Finding& b)
    {
        return a.line == b.line && a.severity == b.severity && a.text == b.text;
    }
};

struct QuestCheck
{
    TextEncoding encoding = TextEncoding::Windows1251;
    qint64 lines = 0;
    std::vector<Finding> findings; // in the order of their lines
    // The lines on which a run does something, in order: a statement or an assignment
    // stands on them. Blank lines, comments, label lines and lines of plain words, which a
    // run passes doing nothing, are not among them.
    std::vector<qint64> statementLines;
    qsizetype count(Severity severity) const;
};

// "error", "warning" or "note".
QString severityName(Severity severity);

// Checks the quest file at path; fails, saying why, when it cannot be read.
Result<QuestCheck> checkQuest(const QString& path);

// Checks a quest held as text (an editor's) as checkQuest checks it once it is written in
// encoding: its lines split, and each kept, as the player reads them. Text holds no bytes,
// so none can be invalid.
QuestCheck checkQuestText(QStringView text, TextEncoding encoding);

} // namespace tarnwick
