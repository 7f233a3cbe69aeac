// SPDX-License-Identifier: GPL-3.0-or-later
// What the reader does with the quest's text: selects it with the keys and the mouse, copies
// it, pages through it, and sees it wrapped at the control's width in the window's zoom.
// Everything is reached as the reader and a screen reader reach it (keys, clicks, the
// clipboard, the accessible text, the scroll bar), never through the control's own class.
#include "support/game_window_fixture.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString longLine =
    u"Длинная строка которая никак не помещается в одну строку окна и потому переносится "
    "по словам как её ни растягивай снова и снова пока не кончится"_s;

class NarrativeTest : public GameWindowTest
{
protected:
    // Sixty short lines after the long one: more than a page.
    GameWindow& openShown()
    {
        QStringList quest{u"pln "_s + longLine};
        for (int i = 1; i <= 60; ++i)
            quest << u"pln Строка %1."_s.arg(i);
        GameWindow& w = open(quest << u"btn A,Дальше"_s << u"End"_s);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        narrative()->setFocus();
        return w;
    }
    QAbstractScrollArea* narrative() const { return child<QAbstractScrollArea>(u"narrative"_s); }
    QAccessibleTextInterface* accessibleText() const
    {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(narrative());
        return node ? node->textInterface() : nullptr;
    }
    // The whole text as the window shows it: the screen's line ends as "\n".
    QString shownText() const
    {
        return QString(session->state().screenText).replace(u"\r\n"_s, u"\n"_s);
    }
    // The long line as the window shows it (the game may end a printed line with a blank).
    QString firstParagraph() const { return shownText().section(u'\n', 0, 0); }
    QString copied()
    {
        QApplication::clipboard()->clear();
        QTest::keyClick(narrative(), Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }
    // Where character offset stands inside the text's viewport: its middle, and just inside
    // its left edge (a click there puts the caret before it).
    QPoint pointOf(int offset) const
    {
        const QRect onScreen = accessibleText()->characterRect(offset);
        return narrative()->viewport()->mapFromGlobal(onScreen.center());
    }
    QPoint leftOf(int offset) const
    {
        const QRect onScreen = accessibleText()->characterRect(offset);
        return narrative()->viewport()->mapFromGlobal(
            QPoint(onScreen.left() + 1, onScreen.center().y()));
    }
};

} // namespace

TEST_F(NarrativeTest, KeysSelectAndCopyTheText)
{
    openShown();
    QAccessibleTextInterface* text = accessibleText();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->cursorPosition(), 0); // a turn leaves the caret at the start
    EXPECT_EQ(copied(), QString()) << "nothing is selected yet";

    // End goes to the end of the line as drawn, not of the paragraph: the long line wraps.
    QTest::keyClick(narrative(), Qt::Key_End, Qt::ShiftModifier);
    const QString firstLine = copied();
    EXPECT_FALSE(firstLine.isEmpty());
    ASSERT_TRUE(firstParagraph().startsWith(longLine));
    EXPECT_TRUE(longLine.startsWith(firstLine));
    EXPECT_LT(firstLine.size(), longLine.size());
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, firstLine.size());

    QTest::keyClick(narrative(), Qt::Key_Right); // the selection given up, the caret after it
    EXPECT_EQ(text->selectionCount(), 0);
    QTest::keyClick(narrative(), Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(copied().isEmpty()) << "a word is selected";

    QTest::keyClick(narrative(), Qt::Key_A, Qt::ControlModifier);
    const QString all = copied();
    EXPECT_EQ(all, shownText());
    EXPECT_EQ(all.count(u'\n'), 61); // every printed line ends in one
    EXPECT_EQ(text->text(0, text->characterCount()), all);
    EXPECT_EQ(QApplication::focusWidget(), narrative()); // no key here is a choice
}

TEST_F(NarrativeTest, TheMouseSelectsAWordAndARun)
{
    openShown();
    QAccessibleTextInterface* text = accessibleText();
    ASSERT_NE(text, nullptr);
    QWidget* viewport = narrative()->viewport();

    const int word = int(longLine.indexOf(u"строка"_s)); // the second word of the text
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pointOf(word + 2));
    EXPECT_EQ(copied(), u"строка"_s);

    // Pressed before a character and let go before a later one: the characters between.
    const int from = int(longLine.indexOf(u"никак"_s));
    const int to = int(longLine.indexOf(u"помещается"_s));
    QTest::mousePress(viewport, Qt::LeftButton, {}, leftOf(from));
    QTest::mouseMove(viewport, leftOf(to));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, leftOf(to));
    EXPECT_EQ(copied(), u"никак не "_s);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, from);
    EXPECT_EQ(end, to);
}

TEST_F(NarrativeTest, SpacePagesThroughTheTextAndTheArrowsMoveTheCaretByLine)
{
    openShown();
    QScrollBar* bar = narrative()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), bar->pageStep()) << "the text is more than two pages";
    ASSERT_EQ(bar->value(), 0);
    QTest::keyClick(narrative(), Qt::Key_Space);
    EXPECT_EQ(bar->value(), bar->pageStep());
    QTest::keyClick(narrative(), Qt::Key_Space);
    EXPECT_EQ(bar->value(), 2 * bar->pageStep());
    QTest::keyClick(narrative(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(bar->value(), bar->pageStep());
    EXPECT_EQ(accessibleText()->cursorPosition(), 0) << "paging leaves the caret where it is";

    // Down goes from line to line as drawn: the long line's second line first.
    QAccessibleTextInterface* text = accessibleText();
    int start = -1, end = -1;
    text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    const int firstLineEnd = end;
    QTest::keyClick(narrative(), Qt::Key_Down);
    EXPECT_GE(text->cursorPosition(), firstLineEnd);
    EXPECT_LT(text->cursorPosition(), longLine.size());
    // The caret, two pages above, brought back into view: its line at the top.
    EXPECT_LE(bar->value(), 1);
}

// The text wraps at the control's width, at word boundaries, and takes the window's zoom.
TEST_F(NarrativeTest, TheTextWrapsAtTheWidthOfTheControlInTheWindowsZoom)
{
    GameWindow& w = openShown();
    // The long line's lines as drawn. A line that wraps ends before the blank it wraps at,
    // and the next begins after it.
    const auto linesOfLongLine = [this] {
        QAccessibleTextInterface* text = accessibleText();
        const QString paragraph = firstParagraph().trimmed();
        QStringList lines;
        for (int at = 0; at < paragraph.size();) {
            int start = -1, end = -1;
            lines << text->textAtOffset(at, QAccessible::LineBoundary, &start, &end).trimmed();
            EXPECT_EQ(start, at);
            if (end <= at || end >= paragraph.size())
                break;
            EXPECT_EQ(paragraph[end], u' ') << "a line breaks between words, at " << end;
            at = end + 1;
        }
        return lines;
    };
    const QStringList at100 = linesOfLongLine();
    ASSERT_GT(at100.size(), 1);
    EXPECT_EQ(at100.join(u' '), firstParagraph().trimmed());
    const int lineHeight = accessibleText()->characterRect(0).height();
    const int viewportRight =
        narrative()->viewport()->mapToGlobal(QPoint(narrative()->viewport()->width(), 0)).x();
    for (int i = 0; i < longLine.size(); ++i)
        EXPECT_LE(accessibleText()->characterRect(i).right(), viewportRight) << i;

    w.setZoom(200);
    ASSERT_EQ(w.zoom(), 200);
    QApplication::processEvents(); // laid out again in the new font
    EXPECT_GE(accessibleText()->characterRect(0).height(), lineHeight * 3 / 2);
    // Larger letters in a control grown as much: the same words on a line, give or take one.
    const QStringList at200 = linesOfLongLine();
    EXPECT_EQ(at200.join(u' '), firstParagraph().trimmed());
    EXPECT_LE(std::abs(int(at200.size() - at100.size())), 1);
}
