// SPDX-License-Identifier: GPL-3.0-or-later
// The upper case names and keywords are compared in: one character for one.
#include "interpreter/upper_case.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

TEST(UpperCase, MapsCyrillicOneCharacterForOne)
{
    EXPECT_EQ(upperCase(u"ёлка Room1 ўї"), u"ЁЛКА ROOM1 ЎЇ"_s);
    // A character whose full upper case is two characters keeps one, so positions hold.
    EXPECT_EQ(upperCase(u"ß").size(), 1);
    EXPECT_EQ(upperCase(u"ab\u0000c"_s), u"AB\u0000C"_s);
}
