// text_helpers.h: the text and number helpers every part of the quest language uses.
// Positions are 1-based, as quests and their rules count them.
#pragma once

#include <QString>
#include <QStringView>

namespace tarnwick {

// Position of the first occurrence of t in s, or 0.
qsizetype InStr(QStringView s, QStringView t);
// First / last n characters; all of s when n is at least its length, empty when n <= 0.
QString Left(QStringView s, qsizetype n);
QString Right(QStringView s, qsizetype n);
// From position k to the end (k below 1 counts as 1); empty when k is beyond the end.
QString Mid(QStringView s, qsizetype k);
// At most n characters from position k.
QString Mid(QStringView s, qsizetype k, qsizetype n);
inline qsizetype Len(QStringView s)
{
    return s.size();
}
// Upper case, one character for one character (Cyrillic included), so positions found in
// the upper-cased text hold in the original too.
QString UCase(QStringView s);
QChar UCaseChar(QChar c);

// The decimal number at the start of s (after leading blanks): optional sign, digits with
// at most one point (".5" and "-.5" count), optional exponent. 0 when there is none.
double Val(QStringView s);
// True when all of s, blanks around it aside, is such a number; the empty text is not.
bool IsNumeric(QStringView s);
// Nearest integer, ties to the even neighbour. Beyond the 16/32-bit range the result is
// clamped to the range; NaN gives 0.
qint16 CInt(double value);
qint32 CLng(double value);
// Decimal digits, a leading minus sign when negative, no blanks.
QString CStr(qint64 value);

} // namespace tarnwick
