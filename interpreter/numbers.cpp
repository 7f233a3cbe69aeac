// SPDX-License-Identifier: GPL-3.0-or-later
// numbers.cpp: reading numbers from text, and rounding them to integers.
#include "interpreter/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tarnwick {

namespace {

constexpr QChar blank = u' ';

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Length of the number that starts at index i of s (no leading blanks skipped), or 0.
qsizetype numberLength(QStringView s, qsizetype i)
{
    const qsizetype start = i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when it is complete: "1e" is the number 1 followed by "e".
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i - start;
}

// The value of a number without an exponent whose digits fit in 53 bits and whose fraction
// has at most 22 digits: both the digits and the power of ten are exact doubles, so one
// division rounds exactly as reading the whole text does. Nothing for any other number.
std::optional<double> plainDecimal(QStringView number)
{
    qsizetype i = 0;
    const bool negative = number[0] == u'-';
    if (number[0] == u'-' || number[0] == u'+')
        ++i;
    quint64 digits = 0;
    int fraction = -1; // digits after the point, once there is one
    for (; i < number.size(); ++i) {
        const QChar c = number[i];
        if (c == u'.') {
            fraction = 0;
            continue;
        }
        if (!isDigit(c))
            return std::nullopt; // an exponent
        digits = digits * 10 + (c.unicode() - u'0');
        if (digits > quint64(1) << 53)
            return std::nullopt; // too many digits
        if (fraction >= 0 && ++fraction > 22)
            return std::nullopt;
    }
    static constexpr double powersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double value = double(digits) / powersOfTen[std::max(fraction, 0)];
    return negative ? -value : value;
}

template <typename Int> Int roundToEven(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value); // the default mode rounds ties to even
    if (rounded <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (rounded >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return Int(rounded);
}

} // namespace

namespace {

// The value of number, whose syntax numberLength checked.
double valueOf(QStringView number)
{
    if (const std::optional<double> exact = plainDecimal(number))
        return *exact;
    // Beyond the double range this gives an infinity, and 0 for an underflow, which is what
    // the number means.
    return number.toDouble();
}

} // namespace

double leadingNumber(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == blank)
        ++i;
    const qsizetype n = numberLength(s, i);
    return n == 0 ? 0 : valueOf(s.sliced(i, n));
}

namespace {

// The text without the blanks around it, when what is left is one number and nothing else.
std::optional<QStringView> numberAlone(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin] == blank)
        ++begin;
    while (end > begin && s[end - 1] == blank)
        --end;
    const QStringView number = s.sliced(begin, end - begin);
    if (number.isEmpty() || numberLength(number, 0) != number.size())
        return std::nullopt;
    return number;
}

} // namespace

std::optional<double> wholeNumber(QStringView s)
{
    const std::optional<QStringView> number = numberAlone(s);
    return number ? std::optional(valueOf(*number)) : std::nullopt;
}

bool isNumber(QStringView s)
{
    return numberAlone(s).has_value();
}

qint16 roundToInt16(double value)
{
    return roundToEven<qint16>(value);
}

qint32 roundToInt32(double value)
{
    return roundToEven<qint32>(value);
}

} // namespace tarnwick
