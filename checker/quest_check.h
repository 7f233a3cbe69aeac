// SPDX-License-Identifier: GPL-3.0-or-later
// quest_check.h: reading a quest without running it, for the faults its author would
// otherwise meet only in play: a jump to a label no label line matches, a section nothing
// leads to, an item or a variable nothing gives a value. Lines, labels and statements are
// read with the interpreter's own code, so what it reports is what the player does.
#pragma once

#include "result.h"
#include "text_encoding.h"

#include <QString>

#include <vector>

namespace tarnwick {

enum class Severity { Error, Warning, Note };

struct Finding
{
    qint64 line = 0; // from 1
    Severity severity = Severity::Warning;
    QString text; // English, with the quest's own words quoted
    friend bool operator==(const Finding&, const Finding&) = default;
};

struct QuestCheck
{
    TextEncoding encoding = TextEncoding::Windows1251;
    qint64 lines = 0;
    std::vector<Finding> findings; // in the order of their lines
    qsizetype count(Severity severity) const;
};

// "error", "warning" or "note".
QString severityName(Severity severity);

// Checks the quest file at path; fails, saying why, when it cannot be read.
Result<QuestCheck> checkQuest(const QString& path);

} // namespace tarnwick
