// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's text as a window shows it: every "\r\n" one "\n", as QString::replace makes it.
#include "game_window/shown_text.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

TEST(ShownText, LineEndsBecomeLineFeedsAsReplaceWouldMakeThem)
{
    for (const QString& text :
         {QString(), u"\r\n"_s, u"Одна строка.\r\n"_s, u"без конца"_s, u"a\r\nb\r\nc"_s, u"\r"_s,
          u"конец на \r"_s, u"\r\r\n"_s, u"\n\r\n\n"_s, u"a\rb\r\n\r\n"_s,
          u"\r\n"_s.repeated(1000) + u"хвост"_s}) {
        SCOPED_TRACE(text.left(40).toStdString());
        // Replace is the reference: "\r\r\n" gives "\r\n", since only a "\r" directly followed by
        // "\n" is joined, and a lone "\r" stays.
        EXPECT_EQ(withLineFeeds(text), QString(text).replace(u"\r\n"_s, u"\n"_s));
    }
}

TEST(ShownText, SameTextIsTheSameCharacters)
{
    const QString text = u"Строка.\r\n"_s.repeated(100);
    EXPECT_TRUE(sameText(text, text));
    // A copy built from the characters has its own buffer, so only a comparison of characters can
    // call it equal.
    EXPECT_TRUE(sameText(text, QString(text.constData(), text.size()))); // another copy
    EXPECT_FALSE(sameText(text, text.chopped(1)));
    QString changed = text;
    // The text ends ".\r\n", so this turns the last full stop into "!".
    changed[text.size() - 3] = u'!';
    EXPECT_FALSE(sameText(text, changed));
    // A null and an empty string count as the same text.
    EXPECT_TRUE(sameText(QString(), u""_s));
}
