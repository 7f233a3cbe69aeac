// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers read from text and rounded to integers, checked against their rules case by case.
#include "interpreter/numbers.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

TEST(Numbers, LeadingNumberReadsTheNumberAtTheStart)
{
    struct Case
    {
        QString text;
        double expected;
    };
    for (const Case& c : {
             Case{u"5"_s, 5},  Case{u"  12abc"_s, 12}, Case{u".5"_s, 0.5},   Case{u"-.5"_s, -0.5},
             Case{u"+3"_s, 3}, Case{u"1.5.7"_s, 1.5},  Case{u"2e3"_s, 2000}, Case{u"2E-1x"_s, 0.2},
             Case{u"2e"_s, 2}, Case{u"2e+"_s, 2},      Case{u"x"_s, 0},      Case{u""_s, 0},
             Case{u"-"_s, 0},  Case{u"."_s, 0},        Case{u" - 5"_s, 0},   Case{u"\t5"_s, 0},
             Case{u"05"_s, 5}, Case{u"1."_s, 1},       Case{u"1e-400"_s, 0},
         }) {
        SCOPED_TRACE(c.text.toStdString());
        // EXPECT_DOUBLE_EQ passes within a few units in the last place, so these cases check the
        // reading rather than exact bits. The cases show that leading spaces are skipped but a tab
        // is not. A sign or point must be followed by a digit, so " - 5" reads 0. An exponent with
        // no digits is left unread, so "2e+" reads 2. A second point ends the number.
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.expected);
    }
    // Past the double range the result is an infinity that keeps the sign, while "1e-400" above
    // falls to 0.
    EXPECT_EQ(leadingNumber(u"1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber(u"-1e400"), -std::numeric_limits<double>::infinity());
}

TEST(Numbers, IsNumberAllowsBlanksAroundAndNothingElse)
{
    struct Case
    {
        QString text;
        bool expected;
    };
    for (const Case& c : {
             // Unlike leadingNumber, the whole text must be one number: "1e" fails here although
             // "2e" reads 2 above.
             Case{u"5"_s, true},
             Case{u" 5 "_s, true},
             Case{u".5"_s, true},
             Case{u"-.5"_s, true},
             Case{u"1."_s, true},
             Case{u"1e5"_s, true},
             Case{u"+1E-5"_s, true},
             Case{u""_s, false},
             Case{u"   "_s, false},
             Case{u"."_s, false},
             Case{u"-"_s, false},
             Case{u"1e"_s, false},
             Case{u"5 5"_s, false},
             Case{u"5x"_s, false},
             Case{u"\t5"_s, false},
             Case{u"1.2.3"_s, false},
             Case{u"big"_s, false},
         }) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(isNumber(c.text), c.expected);
    }
}

TEST(Numbers, RoundingTakesTiesToEvenAndStopsAtTheEndsOfTheRange)
{
    struct Case
    {
        double value;
        qint32 expected;
    };
    // Halfway values go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0. Within
    // the 16-bit range both widths must agree.
    for (const Case& c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{2.6, 3}, Case{-0.5, 0},
                          Case{0.49999, 0}}) {
        EXPECT_EQ(roundToInt16(c.value), c.expected) << c.value;
        EXPECT_EQ(roundToInt32(c.value), c.expected) << c.value;
    }
    // Values beyond a width's range stop at its nearest end instead of wrapping.
    EXPECT_EQ(roundToInt16(40000), 32767);
    EXPECT_EQ(roundToInt16(-40000), -32768);
    EXPECT_EQ(roundToInt32(1e12), 2147483647);
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int.
    EXPECT_EQ(roundToInt32(-std::numeric_limits<double>::infinity()), -2147483647 - 1);
    // A NaN has no nearest integer and gives 0.
    EXPECT_EQ(roundToInt32(std::nan("")), 0);
}

TEST(Numbers, LeadingNumberReadsEveryDecimalExactlyAsTheFullConversionDoes)
{
    // Short numbers take a quicker way; it must give the very same double.
    std::mt19937 random(5);
    for (int n = 0; n < 200000; ++n) {
        QString text = random() % 4 == 0 ? u"-"_s : QString();
        const int digits = 1 + int(random() % 24);
        // A point of digits is never reached by d, so it also puts no point. A point of 0 gives a
        // leading point such as ".37".
        const int point = int(random() % (digits + 2)) - 1; // -1: none
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += u'.';
            text += QChar(u'0' + char16_t(random() % 10));
        }
        ASSERT_EQ(leadingNumber(text), text.toDouble()) << text.toStdString();
    }
}

TEST(Numbers, WholeNumberIsLeadingNumberOfATextThatIsANumber)
{
    // Generated texts of signs, digits, points, exponents and blanks: a number or not, the
    // one reading gives what isNumber and leadingNumber give one after the other.
    const QString pieces[] = {u" "_s,
                              u"+"_s,
                              u"-"_s,
                              u"."_s,
                              u"e"_s,
                              u"E"_s,
                              u"0"_s,
                              u"7"_s,
                              u"12"_s,
                              u"x"_s,
                              u"9999999999999999999"_s};
    std::mt19937 random(17);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // From zero to six pieces are joined, so the empty text is among the cases.
        for (int k = int(random() % 7); k > 0; --k)
            text += pieces[random() % std::size(pieces)];
        SCOPED_TRACE(text.toStdString());
        const std::optional<double> whole = wholeNumber(text);
        // A value is present exactly when isNumber accepts the text.
        ASSERT_EQ(whole.has_value(), isNumber(text));
        if (whole) {
            const double leading = leadingNumber(text);
            // The bits are compared rather than the values, so a 0 and a -0 from the two readings
            // would count as different.
            ASSERT_EQ(std::memcmp(&*whole, &leading, sizeof leading), 0)
                << *whole << " " << leading;
        }
    }
}
