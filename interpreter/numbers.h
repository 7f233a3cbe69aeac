// SPDX-License-Identifier: GPL-3.0-or-later
// numbers.h: how the quest language reads numbers from text and turns them into integers.
// A number is read from the start of a text, as far as it goes, and never fails: text that
// is no number reads as 0. Integers are rounded to the nearest, ties to the even neighbour,
// and stop at the ends of their range; NaN becomes 0.
#pragma once

#include <QStringView>

#include <optional>

namespace tarnwick {

// The decimal number at the start of s (after leading blanks): optional sign, digits with
// at most one point (".5" and "-.5" count), optional exponent. 0 when there is none.
double leadingNumber(QStringView s);
// True when all of s, blanks around it aside, is such a number; the empty text is not.
bool isNumber(QStringView s);
// leadingNumber(s) when isNumber(s), else nothing: both in one reading.
std::optional<double> wholeNumber(QStringView s);
// Nearest integer, ties to the even neighbour. Beyond the 16/32-bit range the result is
// clamped to the range; NaN gives 0.
qint16 roundToInt16(double value);
qint32 roundToInt32(double value);

} // namespace tarnwick
