// SPDX-License-Identifier: GPL-3.0-or-later
// printed_commas.h: a trap of printed text. The player removes a blank next to a comma
// before a statement runs, in printed text too ("сцены, который" shows "сцены,который"); a
// non-breaking space (U+00A0, byte 0xA0 in Windows-1251) is no blank to it, and shows as one.
#pragma once

#include "interpreter/compiled_line.h"
#include "interpreter/text_places.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace tarnwick {

// The checker's note on a line with such blanks.
inline const QString printedCommaNote =
    QStringLiteral("пробел после запятой будет убран; неразрывный пробел после запятой сохранится");

// Adds to blanks the columns, in line, of the blanks right after a comma in the text s
// prints (print, p, println, pln); columns places the statements of line.
void addPrintedCommaBlanks(QStringView line, const LineColumns& columns, const CompiledStatement& s,
                           std::vector<qsizetype>& blanks);

// The same for every statement of line, consequents of "if" included.
std::vector<qsizetype> printedCommaBlanks(QStringView line);

} // namespace tarnwick
