// SPDX-License-Identifier: GPL-3.0-or-later
// NarrativeView beside Qt's own QPlainTextEdit holding the same text at the same size and
// font: the same text, paragraphs, scroll range and page, the same lines, words, sentences and
// paragraphs to a screen reader at every position, and the same pixels.
#include "game_window/narrative_view.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

// Both controls get the same text, size and scroll bar policy. The constructor then waits until
// both are on screen and processes pending events, so layout, scroll range and accessibility are
// settled before any comparison.
struct Pair
{
    NarrativeView view;
    QPlainTextEdit model; // Qt's own, read-only as the window's text was

    // The default 260 by 120 size is small enough that the longer texts wrap and run past one
    // page.
    explicit Pair(const QString& text, QSize size = QSize(260, 120))
    {
        model.setReadOnly(true);
        model.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Both are cast to their common base so the initializer list has a single element type.
        for (QAbstractScrollArea* w : {static_cast<QAbstractScrollArea*>(&view),
                                       static_cast<QAbstractScrollArea*>(&model)}) {
            // With the bar always shown, both viewports have the same width whether or not the
            // text overflows. A bar appearing in only one control would change where its lines
            // wrap.
            w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            w->resize(size);
            w->show();
        }
        view.setText(text);
        model.setPlainText(text);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&model));
        QApplication::processEvents();
    }
    QAccessibleTextInterface* viewText()
    {
        return QAccessible::queryAccessibleInterface(&view)->textInterface();
    }
    QAccessibleTextInterface* modelText()
    {
        return QAccessible::queryAccessibleInterface(&model)->textInterface();
    }
};

// The text holds sentence ends with ".", "!" and "?" for sentence boundaries, and a long run with
// no blank, where lines must break without a word boundary to help.
const QString wrapping =
    u"Ночь. Дождь стучит по крыше сторожки, и ветер воет в трубе! Кто там? Никого. "
    "Оченьоченьоченьдлинноеслово,котороенепомещаетсявстрокуникак, и снова слова."_s;

// The texts cover an empty string, "\n" endings, a lone "\r", "\r\r\n", Unicode paragraph (U+2029)
// and line (U+2028) separators, a no-break space and a tab. Each one is checked against the same
// paragraph and line handling as Qt's control.
const QList<QString> texts = {
    QString(),
    u"одна строка"_s,
    u"первая\nвторая\n"_s,
    u"\n\nпосле двух пустых\n\n"_s,
    u"лишь\rвозврат каретки"_s,
    u"возврат\r\r\nи пара"_s,
    u"абзац\u2029другой\u2028та же строка"_s,
    u"неразрывный\u00a0пробел и\tтабуляция"_s,
    wrapping,
    wrapping + u"\n"_s + wrapping + u"\n\nРаз. Два! Три?"_s,
};

// Makes carriage returns and line feeds visible and caps the length at 60, so a failing case's
// trace fits on one line.
QString shown(const QString& text)
{
    QString s = text;
    return s.replace(u"\r"_s, u"\\r"_s).replace(u"\n"_s, u"\\n"_s).left(60);
}

} // namespace

TEST(NarrativeView, HoldsTheTextAsQtsOwnTextControlDoes)
{
    for (const QString& text : texts) {
        SCOPED_TRACE(shown(text).toStdString());
        Pair pair(text);
        EXPECT_EQ(pair.view.toPlainText(), pair.model.toPlainText());
        EXPECT_EQ(pair.view.paragraphCount(), pair.model.blockCount());
        // The accessible character count is what the boundary test below walks through, so a
        // mismatch here would misalign every offset there.
        EXPECT_EQ(pair.viewText()->characterCount(), pair.modelText()->characterCount());
        const QScrollBar* ours = pair.view.verticalScrollBar();
        const QScrollBar* theirs = pair.model.verticalScrollBar();
        // Equal maximum and page step mean both controls measure the same document height and
        // viewport.
        EXPECT_EQ(ours->maximum(), theirs->maximum());
        EXPECT_EQ(ours->pageStep(), theirs->pageStep());
    }
}

TEST(NarrativeView, AScreenReaderFindsTheSameUnitsAtEveryPosition)
{
    const QList<std::pair<QAccessible::TextBoundaryType, const char*>> kinds = {
        {QAccessible::CharBoundary, "character"},    {QAccessible::WordBoundary, "word"},
        {QAccessible::SentenceBoundary, "sentence"}, {QAccessible::ParagraphBoundary, "paragraph"},
        {QAccessible::LineBoundary, "line"},         {QAccessible::NoBoundary, "all"},
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(shown(text).toStdString());
        Pair pair(text);
        QAccessibleTextInterface* ours = pair.viewText();
        QAccessibleTextInterface* theirs = pair.modelText();
        const int count = theirs->characterCount();
        EXPECT_EQ(ours->text(0, count), theirs->text(0, count));
        for (const auto& [kind, name] : kinds) {
            // The loop uses <= so it also asks at the offset just past the last character, where a
            // caret can stand at the end.
            for (int at = 0; at <= count; ++at) {
                SCOPED_TRACE(testing::Message() << name << " at " << at);
                // All four out-values start equal, so a pair can differ only in what the two
                // interfaces write.
                int a = -2, b = -2, c = -2, d = -2;
                EXPECT_EQ(ours->textAtOffset(at, kind, &a, &b),
                          theirs->textAtOffset(at, kind, &c, &d));
                EXPECT_EQ(std::pair(a, b), std::pair(c, d));
                // Character and whole-text units are asked only at the offset. Before and after
                // are compared for words, sentences, paragraphs and lines.
                if (kind == QAccessible::CharBoundary || kind == QAccessible::NoBoundary)
                    continue;
                EXPECT_EQ(ours->textBeforeOffset(at, kind, &a, &b),
                          theirs->textBeforeOffset(at, kind, &c, &d));
                EXPECT_EQ(std::pair(a, b), std::pair(c, d)) << "before";
                EXPECT_EQ(ours->textAfterOffset(at, kind, &a, &b),
                          theirs->textAfterOffset(at, kind, &c, &d));
                EXPECT_EQ(std::pair(a, b), std::pair(c, d)) << "after";
            }
        }
    }
}

TEST(NarrativeView, DrawsWhatQtsOwnTextControlDraws)
{
    for (const QString& text : texts) {
        SCOPED_TRACE(shown(text).toStdString());
        Pair pair(text);
        // The viewports' pixels are compared exactly, so font, margins, wrapping and colours must
        // all match.
        const QImage ours = pair.view.viewport()->grab().toImage();
        const QImage theirs = pair.model.viewport()->grab().toImage();
        EXPECT_EQ(ours, theirs);
        // Scrolled to the end: the last lines, where Qt's control puts them.
        pair.view.verticalScrollBar()->setValue(pair.view.verticalScrollBar()->maximum());
        pair.model.verticalScrollBar()->setValue(pair.model.verticalScrollBar()->maximum());
        // The scroll is processed before grabbing so that both repaint at their new position.
        QApplication::processEvents();
        EXPECT_EQ(pair.view.viewport()->grab().toImage(), pair.model.viewport()->grab().toImage())
            << "at the end";
    }
}

namespace {

struct Selection
{
    // With nothing selected, start and end stay 0, so two empty selections compare equal whatever
    // their carets.
    int caret, start, end;
    bool operator==(const Selection&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Selection& s)
{
    return out << "caret " << s.caret << ", selected " << s.start << ".." << s.end;
}

Selection selectionOf(QAccessibleTextInterface* text)
{
    Selection s{text->cursorPosition(), 0, 0};
    // Only the first selection is read, since a text control holds at most one.
    if (text->selectionCount() > 0)
        text->selection(0, &s.start, &s.end);
    return s;
}

} // namespace

// The keys a reader moves and selects with, one after another on both: the caret and the
// selection the same after each.
TEST(NarrativeView, TheKeysMoveAndSelectAsInQtsOwnTextControl)
{
    // The sequence mixes plain moves, word moves with Control and extending moves with Shift. It
    // also selects all and collapses with Left, then jumps to either end. Each step builds on the
    // previous caret, so an early divergence shows up at its own step.
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_Right, {}},
        {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::ControlModifier},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_End, {}},
        {Qt::Key_Home, Qt::ShiftModifier},
        {Qt::Key_Down, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_End, {}},
        {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_Up, {}},
        {Qt::Key_Left, Qt::ControlModifier},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Left, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_Left, {}},
        {Qt::Key_End, Qt::ControlModifier},
        {Qt::Key_Left, {}},
        {Qt::Key_Home, Qt::ControlModifier},
        {Qt::Key_Right, {}},
    };
    // The first text adds an empty paragraph between two wrapping ones. The second checks that
    // "\r\n" is crossed as one paragraph break.
    for (const QString& text : {wrapping + u"\n\nРаз. Два!\n"_s + wrapping, u"а\r\nб"_s}) {
        SCOPED_TRACE(shown(text).toStdString());
        Pair pair(text);
        int step = 0;
        for (const auto& [key, modifiers] : keys) {
            SCOPED_TRACE(testing::Message() << "key " << step++);
            // Keys go to the controls themselves, as focus would deliver them, not to their
            // viewports.
            QTest::keyClick(&pair.view, key, modifiers);
            QTest::keyClick(&pair.model, key, modifiers);
            EXPECT_EQ(selectionOf(pair.viewText()), selectionOf(pair.modelText()));
        }
    }
}

// Clicks, double and triple clicks and drags at the same points of both.
TEST(NarrativeView, TheMouseSelectsAsInQtsOwnTextControl)
{
    // A third click within the double-click time selects the paragraph: that time made longer
    // than any pause here, however loaded the machine. The third press ends it in both, and
    // single presses start none, so the drags after it are single ones with nothing waited out.
    const int interval = QApplication::doubleClickInterval();
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(60'000);
    Pair pair(wrapping + u"\nВторой абзац, короткий.\n"_s + wrapping);
    QWidget* ours = pair.view.viewport();
    QWidget* theirs = pair.model.viewport();
    const QList<QPoint> points = {{10, 10}, {60, 12}, {150, 30}, {5, 50}, {200, 70}, {250, 100}};
    for (const QPoint& at : points) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        // Each action is done on both viewports before comparing, so both see the same sequence of
        // clicks.
        for (QWidget* w : {ours, theirs})
            QTest::mouseClick(w, Qt::LeftButton, {}, at);
        EXPECT_EQ(selectionOf(pair.viewText()), selectionOf(pair.modelText())) << "click";
        for (QWidget* w : {ours, theirs})
            QTest::mouseDClick(w, Qt::LeftButton, {}, at);
        EXPECT_EQ(selectionOf(pair.viewText()), selectionOf(pair.modelText())) << "double";
        for (QWidget* w : {ours, theirs})
            QTest::mousePress(w, Qt::LeftButton, {}, at);
        EXPECT_EQ(selectionOf(pair.viewText()), selectionOf(pair.modelText())) << "triple";
        for (QWidget* w : {ours, theirs})
            QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        // Every point is dragged to every point, itself included, starting each time from the
        // state the previous drag left.
        for (const QPoint& to : points) {
            for (QWidget* w : {ours, theirs}) {
                QTest::mousePress(w, Qt::LeftButton, {}, at);
                QTest::mouseMove(w, to);
                QTest::mouseRelease(w, Qt::LeftButton, {}, to);
            }
            EXPECT_EQ(selectionOf(pair.viewText()), selectionOf(pair.modelText()))
                << "dragged to " << to.x() << "," << to.y();
            if (to == at) { // a single press in place, not a third click's paragraph
                EXPECT_EQ(selectionOf(pair.modelText()).start, selectionOf(pair.modelText()).end);
            }
        }
    }
    // The interval is put back for later tests. A failed EXPECT does not stop the test early, so
    // this line is still reached.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval);
}
