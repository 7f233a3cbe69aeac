// SPDX-License-Identifier: GPL-3.0-or-later
// printed_commas.h: a trap of printed text. The player removes a blank next to a comma
// before a statement runs, in printed text too ("сцены, который" shows "сцены,который"); a
// non-breaking space (U+00A0, byte 0xA0 in Windows-1251) is no blank to it, and shows as one.
#pragma once

#include <QStringView>

namespace tarnwick {

// True when the player removes a blank after a comma from the text the line prints (print,
// p, println, pln, the consequent of an "if" included).
bool printedCommaLosesBlank(QStringView line);

} // namespace tarnwick
