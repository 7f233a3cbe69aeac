// SPDX-License-Identifier: GPL-3.0-or-later
// NarrativeView beside Qt's own QPlainTextEdit holding the same text at the same size and
// font: the same text, paragraphs, scroll range and page, the same lines, words, sentences and
// paragraphs to a screen reader at every position, and the same pixels.
#include "narrative_view.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Pair
{
    NarrativeView view;
    QPlainTextEdit model; // Qt's own, read-only as the window's text was

    explicit Pair(const QString& text, QSize size = QSize(260, 120))
    {
        model.setReadOnly(true);
        model.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        for (QAbstractScrollArea* w : {static_cast<QAbstractScrollArea*>(&view),
                                       static_cast<QAbstractScrollArea*>(&model)}) {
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

const QString wrapping =
    u"Ночь. Дождь стучит по крыше сторожки, и ветер воет в трубе! Кто там? Никого. "
    "Оченьоченьоченьдлинноеслово,котороенепомещаетсявстрокуникак, и снова слова."_s;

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
        EXPECT_EQ(pair.viewText()->characterCount(), pair.modelText()->characterCount());
        const QScrollBar* ours = pair.view.verticalScrollBar();
        const QScrollBar* theirs = pair.model.verticalScrollBar();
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
            for (int at = 0; at <= count; ++at) {
                SCOPED_TRACE(testing::Message() << name << " at " << at);
                int a = -2, b = -2, c = -2, d = -2;
                EXPECT_EQ(ours->textAtOffset(at, kind, &a, &b),
                          theirs->textAtOffset(at, kind, &c, &d));
                EXPECT_EQ(std::pair(a, b), std::pair(c, d));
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
        const QImage ours = pair.view.viewport()->grab().toImage();
        const QImage theirs = pair.model.viewport()->grab().toImage();
        EXPECT_EQ(ours, theirs);
        // Scrolled to the end: the last lines, where Qt's control puts them.
        pair.view.verticalScrollBar()->setValue(pair.view.verticalScrollBar()->maximum());
        pair.model.verticalScrollBar()->setValue(pair.model.verticalScrollBar()->maximum());
        QApplication::processEvents();
        EXPECT_EQ(pair.view.viewport()->grab().toImage(), pair.model.viewport()->grab().toImage())
            << "at the end";
    }
}
