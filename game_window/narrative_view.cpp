// SPDX-License-Identifier: GPL-3.0-or-later
// narrative_view.cpp: the quest's text, laid out paragraph by paragraph as it is shown.
// m_starts holds the first position of every paragraph of m_text, m_layouts and m_lineCounts
// one entry each; m_lineTree sums m_lineCounts. The caret and the anchor stay within
// 0..m_text.size(); the top paragraph and line name a line that exists.
#include "game_window/narrative_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// The margin is left above the first line only while the view is at its very start, and below the
// last paragraph only.
constexpr qreal margin = 4; // around the text, as Qt's documents have it
// Both count as paragraph ends, like "\n", "\r" and the paragraph separator, and takeIn turns each
// of them into a "\n".
constexpr char16_t frameStart = 0xfdd0, frameEnd = 0xfdd1;

bool endsParagraph(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == frameStart ||
           c == frameEnd;
}

// qustrchr gives a pointer to the view's end when c is absent, so any other pointer means c was
// found.
bool holds(QStringView text, char16_t c)
{
    return QtPrivate::qustrchr(text, c) != text.utf16() + text.size();
}

// Appends text to into, its paragraph ends made "\n" ("\r\n" is one), and the start of every
// paragraph it begins to starts. A text that ends its paragraphs with "\n" alone (as the
// window's does) is shared, not copied, when into is empty.
void takeIn(const QString& text, QString& into, std::vector<qsizetype>& starts)
{
    // With none of these characters present, "\n" is the only paragraph end, so the text can be
    // taken as it is and only scanned for its "\n"s.
    const bool plain = !holds(text, u'\r') && !holds(text, QChar::ParagraphSeparator) &&
                       !holds(text, frameStart) && !holds(text, frameEnd);
    const qsizetype base = into.size();
    if (plain) {
        if (into.isEmpty())
            into = text;
        else
            into.append(text);
        const QStringView view(text);
        for (qsizetype from = 0;;) {
            // The search runs on the slice from "from", but the pointer is taken against the whole
            // view, so end is an index into all of text. When nothing is found, the pointer is the
            // view's end and the loop stops. For "ab\ncd" at base 0, end is 2 and 3 is pushed as
            // the next start.
            const qsizetype end = QtPrivate::qustrchr(view.sliced(from), u'\n') - view.utf16();
            if (end == view.size())
                break;
            starts.push_back(base + end + 1);
            from = end + 1;
        }
        return;
    }
    // The result is at most as long as text, since "\r\n" shrinks to one character.
    into.reserve(base + text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // For "a\r\nb" the "\r" is skipped and the "\n" gives "a\nb" with a start at 2; a "\r"
        // alone still ends a paragraph.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // the "\n" ends the paragraph
        if (endsParagraph(c)) {
            into.append(u'\n');
            // The start is pushed after the "\n" is appended, so it is the position just past it.
            starts.push_back(into.size());
        } else {
            into.append(QChar(c));
        }
    }
}

// What a QPlainTextEdit gives of its text: line separators as line ends, no-break spaces as
// spaces.
QString plain(QString text)
{
    // takeIn keeps line separators and no-break spaces in m_text; only toPlainText and
    // selectedText return them changed.
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::Nbsp, u' ');
    return text;
}

} // namespace

// Declared here because the constructor installs it, while its body needs AccessibleNarrative,
// which is defined further down.
QAccessibleInterface* narrativeFactory(const QString&, QObject* object);

NarrativeView::NarrativeView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // The static is set once, so the factory is installed by the first view made and never again.
    static const bool installed = [] {
        QAccessible::installFactory(&narrativeFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // An empty view is one empty paragraph of one line, which keeps the invariants the other
    // methods rely on.
    m_starts.push_back(0);
    m_layouts.resize(1);
    m_lineCounts.assign(1, 1);
    // m_lineTree is a binary indexed tree with index 0 unused: entry i sums the line counts of the
    // lowest-set-bit-of-i paragraphs that end at paragraph i - 1. Here entry 1 holds paragraph 0's
    // one line.
    m_lineTree.assign(2, 1);
    m_lineTree[0] = 0;
    setFocusPolicy(Qt::StrongFocus);
    // The view is read-only, so no input method is offered text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // the text wraps at the width
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1); // a line
    adjustScrollBar();
}

NarrativeView::~NarrativeView() = default;

// --- The text ---------------------------------------------------------------------------

void NarrativeView::setText(const QString& text)
{
    // The old text is kept only when a screen reader is listening, for the update event that
    // replaces it.
    const QString before = QAccessible::isActive() ? m_text : QString();
    m_text.clear();
    m_starts.assign(1, 0);
    takeIn(text, m_text, m_starts);
    m_layouts.clear();
    m_layouts.resize(m_starts.size());
    m_lineCounts.assign(m_starts.size(), 1);
    m_lineTree.assign(m_starts.size() + 1, 0);
    for (size_t i = 1; i < m_lineTree.size(); ++i)
        m_lineTree[i] = int(i & (~i + 1)); // the sum of the ones it covers
    m_caret = m_anchor = 0;
    // -1 means no column is remembered for moves by line.
    m_caretX = -1;
    scrollToTop();
    // A reader is told that the whole old text, from position 0, was replaced by the whole new
    // one.
    textChanged(0, before, m_text);
}

void NarrativeView::appendText(const QString& added)
{
    const qsizetype from = m_text.size();
    // The appended text continues this paragraph until its first paragraph end.
    const size_t lastBefore = m_starts.size() - 1;
    takeIn(added, m_text, m_starts);
    m_layouts[lastBefore].reset(); // the last paragraph may have grown
    m_layouts.resize(m_starts.size());
    m_lineCounts.resize(m_starts.size(), 1);
    // Its layout is gone, so it counts as one line again until it is laid out, like the new
    // paragraphs.
    m_lineCounts[lastBefore] = 1;
    // The tree is rebuilt in one pass: each entry takes its own paragraph's count, then passes its
    // whole sum on to the entry above it, at i plus its lowest bit. For counts 3, 1, 2, entry 1 is
    // 3, entry 2 is 3 + 1 = 4 and entry 3 is 2.
    m_lineTree.assign(m_starts.size() + 1, 0);
    for (size_t i = 1; i < m_lineTree.size(); ++i) {
        m_lineTree[i] += m_lineCounts[i - 1];
        if (const size_t up = i + (i & (~i + 1)); up < m_lineTree.size())
            m_lineTree[up] += m_lineTree[i];
    }
    // An append also puts the caret at the start and the view at the top; the old caret and anchor
    // let caretMoved tell a reader only what changed.
    const int oldCaret = m_caret, oldAnchor = m_anchor;
    m_caret = m_anchor = 0;
    m_caretX = -1;
    scrollToTop();
    if (QAccessible::isActive()) {
        // Only the appended part is told as inserted, at the old end of the text.
        QAccessibleTextInsertEvent inserted(this, int(from), m_text.sliced(from));
        QAccessible::updateAccessibility(&inserted);
    }
    caretMoved(false, oldCaret, oldAnchor);
}

void NarrativeView::textChanged(int from, const QString& removed, const QString& added)
{
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent changed(this, from, removed, added);
        QAccessible::updateAccessibility(&changed);
    }
    viewport()->update();
}

QString NarrativeView::toPlainText() const
{
    return plain(m_text);
}

QString NarrativeView::selectedText() const
{
    const int from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
    return plain(m_text.sliced(from, to - from));
}

int NarrativeView::paragraphOf(int position) const
{
    // This finds the last paragraph whose start is at or before position. For starts 0, 4, 9,
    // position 4 gives 1, and position 3, the first paragraph's "\n", gives 0.
    return int(std::upper_bound(m_starts.begin(), m_starts.end(), qsizetype(position)) -
               m_starts.begin()) -
           1;
}

QStringView NarrativeView::paragraphText(int paragraph) const
{
    const qsizetype start = m_starts[size_t(paragraph)];
    // A paragraph's text stops before the "\n" that precedes the next start; the last paragraph
    // runs to the end of the text.
    const qsizetype end = size_t(paragraph) + 1 < m_starts.size()
                              ? m_starts[size_t(paragraph) + 1] - 1
                              : m_text.size();
    return QStringView(m_text).sliced(start, end - start);
}

int NarrativeView::paragraphStart(int position) const
{
    return int(m_starts[size_t(paragraphOf(position))]);
}

int NarrativeView::paragraphEnd(int position) const
{
    const int p = paragraphOf(position);
    // The result is the position of the paragraph's "\n", or the end of the text for the last
    // paragraph.
    return paragraphStart(position) + int(paragraphText(p).size());
}

// --- Lines ------------------------------------------------------------------------------

int NarrativeView::lineCountBefore(int paragraph) const
{
    int sum = 0;
    // This is a prefix sum over paragraphs 0 to paragraph - 1, stepping down by clearing the
    // lowest set bit: for 6 it adds entries 6 and 4.
    for (size_t i = size_t(paragraph); i > 0; i -= i & (~i + 1))
        sum += m_lineTree[i];
    return sum;
}

void NarrativeView::setLineCount(int paragraph, int lines)
{
    const int delta = lines - m_lineCounts[size_t(paragraph)];
    if (delta == 0)
        return;
    m_lineCounts[size_t(paragraph)] = lines;
    // Only the difference is added, to entry paragraph + 1 and to every entry above it that covers
    // it.
    for (size_t i = size_t(paragraph) + 1; i < m_lineTree.size(); i += i & (~i + 1))
        m_lineTree[i] += delta;
}

void NarrativeView::forgetLayouts()
{
    // Every paragraph goes back to one unlaid line, the tree to its starting sums, and the top
    // line to 0, since the top paragraph may wrap into other lines; m_topParagraph is left as it
    // is.
    for (auto& layout : m_layouts)
        layout.reset();
    m_lineCounts.assign(m_starts.size(), 1);
    for (size_t i = 1; i < m_lineTree.size(); ++i)
        m_lineTree[i] = int(i & (~i + 1));
    m_layoutWidth = viewport()->width();
    m_topLine = 0;
}

QTextLayout* NarrativeView::layoutOf(int paragraph)
{
    // A width change is caught here as well, so layoutOf never hands out a layout made for an old
    // width.
    if (m_layoutWidth != viewport()->width())
        forgetLayouts();
    std::unique_ptr<QTextLayout>& layout = m_layouts[size_t(paragraph)];
    if (layout)
        return layout.get();
    // The layout holds the paragraph's text without its "\n" and is kept until the width, the font
    // or the text changes.
    layout = std::make_unique<QTextLayout>(paragraphText(paragraph).toString(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(80);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    // Before the viewport has a width, lines do not wrap.
    const qreal width = m_layoutWidth > 0 ? m_layoutWidth - 2 * margin : qreal(INT_MAX);
    qreal height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        // A negative leading takes its ceiling off the running height: -1.5 takes off 1.
        if (line.leading() < 0)
            height += std::ceil(line.leading());
    }
    layout->endLayout();
    // The real count replaces the one the tree held, so the scroll range grows as paragraphs are
    // laid out.
    setLineCount(paragraph, layout->lineCount());
    return layout.get();
}

qreal NarrativeView::heightOf(int paragraph)
{
    const qreal height = layoutOf(paragraph)->boundingRect().bottom();
    // Only the last paragraph gets the margin below it.
    return size_t(paragraph) + 1 == m_starts.size() ? height + margin : height;
}

int NarrativeView::lineStart(int position)
{
    const int p = paragraphOf(position);
    const int inside = position - int(m_starts[size_t(p)]);
    const QTextLine line = layoutOf(p)->lineForTextPosition(inside);
    return int(m_starts[size_t(p)]) + (line.isValid() ? line.textStart() : 0);
}

int NarrativeView::lineEnd(int position)
{
    const int p = paragraphOf(position);
    const int start = int(m_starts[size_t(p)]);
    QTextLayout* layout = layoutOf(p);
    const QTextLine line = layout->lineForTextPosition(position - start);
    // An empty paragraph, or a position with no line, gives the paragraph's end.
    if (!line.isValid() || line.textLength() == 0)
        return start + int(paragraphText(p).size());
    int end = line.textStart() + line.textLength();
    // A line that wraps ends before the blank it wraps at.
    if (line.lineNumber() < layout->lineCount() - 1 && layout->text().at(end - 1).isSpace())
        --end;
    return start + end;
}

namespace {

// The characters Qt's text layout counts as words of their own.
bool separatesWords(QChar c)
{
    // The nul check keeps strchr from matching its own terminator.
    return c.unicode() < 128 &&
           std::strchr(".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\", char(c.unicode())) && c.unicode() != 0;
}

} // namespace

// As Qt's text cursor moves to the start of a word: back over blanks to the start of the
// word before, from the end of a paragraph only when a word ends there.
int NarrativeView::wordStart(int position)
{
    const int p = paragraphOf(position);
    const QStringView text = paragraphText(p);
    const int start = int(m_starts[size_t(p)]);
    int inside = position - start;
    // At a paragraph's start the position stays, so a word is never looked for in the paragraph
    // before.
    if (inside == 0)
        return position;
    if (inside == text.size() && (text[inside - 1].isSpace() || separatesWords(text[inside - 1])))
        return position;
    // Stepping one on makes a position on a word's first letter find that word: in "ab cd",
    // position 3 searches from 4 and gets 3, whereas searching from 3 would get 0.
    if (inside < text.size())
        ++inside;
    return start + layoutOf(p)->previousCursorPosition(inside, QTextLayout::SkipWords);
}

// As Qt's text cursor moves to the end of a word: over a run of separators, or over the
// letters up to a blank or a separator.
int NarrativeView::wordEnd(int position) const
{
    const int p = paragraphOf(position);
    const QStringView text = paragraphText(p);
    const int start = int(m_starts[size_t(p)]);
    qsizetype inside = position - start;
    if (inside >= text.size())
        return position;
    // In "ab,, cd", position 2 runs over ",," to 4, and position 0 runs over "ab" to 2.
    if (separatesWords(text[inside])) {
        while (++inside < text.size() && separatesWords(text[inside])) {
        }
    } else {
        while (inside < text.size() && !text[inside].isSpace() && !separatesWords(text[inside]))
            ++inside;
    }
    return start + int(inside);
}

// --- Where things are -------------------------------------------------------------------

namespace {

// The top of paragraph top's line topLine, from where drawing starts.
qreal lineTop(QTextLayout* layout, int topLine)
{
    // This is subtracted from the drawing's y, so the top line, and not its paragraph's first
    // line, sits at the viewport's top.
    return topLine > 0 ? layout->lineAt(topLine).y() : 0;
}

} // namespace

QRect NarrativeView::characterRect(int position)
{
    // The end of the text has no character, so it has no rectangle.
    if (position < 0 || position >= m_text.size())
        return {};
    const int p = paragraphOf(position);
    if (p < m_topParagraph)
        return {};
    // The top margin shows only while the text is scrolled to its very start.
    qreal y = m_topParagraph == 0 && m_topLine == 0 ? margin : 0;
    y -= lineTop(layoutOf(m_topParagraph), m_topLine);
    for (int i = m_topParagraph; i < p; ++i) {
        y += heightOf(i);
        // A paragraph below the viewport gets an empty rectangle, and the walk stops there.
        if (y > viewport()->height())
            return {};
    }
    QTextLayout* layout = layoutOf(p);
    const int inside = position - int(m_starts[size_t(p)]);
    const QTextLine line = layout->lineForTextPosition(inside);
    if (!line.isValid())
        return {};
    const QFontMetrics metrics(font());
    const QString ch = m_text.sliced(position, 1);
    const int height = metrics.height();
    // The bottom is the baseline plus the font's descent, and the top is one font height above it;
    // a "\n" is 0 wide.
    return QRect(int(line.cursorToX(inside)),
                 int(y + line.y() + line.ascent() + metrics.descent()) - height,
                 ch == u"\n"_s ? 0 : metrics.horizontalAdvance(ch), height);
}

int NarrativeView::positionAt(QPoint point)
{
    qreal y = m_topParagraph == 0 && m_topLine == 0 ? margin : 0;
    y -= lineTop(layoutOf(m_topParagraph), m_topLine);
    // A point above the first line, when nothing is scrolled off, gives the start of the text.
    if (point.y() < y && m_topParagraph == 0)
        return 0;
    int p = m_topParagraph;
    // Each paragraph whose bottom is at or above the point is passed; the last paragraph takes any
    // point below it.
    while (size_t(p) + 1 < m_starts.size() && y + heightOf(p) <= point.y())
        y += heightOf(p++);
    QTextLayout* layout = layoutOf(p);
    const qreal inside = point.y() - y;
    int n = 0;
    // Lines of the top paragraph above its top line are off screen, and y already starts at its
    // top line.
    if (p == m_topParagraph)
        n = m_topLine;
    while (n + 1 < layout->lineCount() &&
           layout->lineAt(n).y() + layout->lineAt(n).height() <= inside)
        ++n;
    const QTextLine line = layout->lineAt(n);
    if (inside >= line.y() + line.height() && size_t(p) + 1 == m_starts.size())
        return int(m_text.size()); // below the last line: the end
    // xToCursor counts within the paragraph, so the paragraph's start is added.
    return int(m_starts[size_t(p)]) + line.xToCursor(point.x());
}

// --- Scrolling --------------------------------------------------------------------------

void NarrativeView::scrollToTop()
{
    m_topParagraph = 0;
    m_topLine = 0;
    adjustScrollBar();
    viewport()->update();
}

// The range is the lines above the last page; the page is the lines the last page holds.
// Hidden, nothing is laid out for it: the range is all lines but the last, the page what
// the height would hold of lines of the font.
void NarrativeView::adjustScrollBar()
{
    const int lines = lineCountBefore(int(m_starts.size()));
    QScrollBar* bar = verticalScrollBar();
    // Setting the range and the value moves the scroll bar, which calls scrollContentsBy;
    // m_adjusting makes that call return at once, so the top set here stays.
    m_adjusting = true;
    if (!isVisible()) {
        const int spacing = fontMetrics().lineSpacing();
        bar->setRange(0, std::max(0, lines - 1));
        bar->setPageStep(spacing > 0 ? viewport()->height() / spacing : 0);
        bar->setValue(lineCountBefore(m_topParagraph) + m_topLine);
        m_adjusting = false;
        return;
    }
    m_adjusting = false;
    // Paragraphs are walked from the last one up, adding whole heights until they pass the room;
    // then that paragraph's lines are dropped from its top until the rest fit, and fromBottom
    // counts the lines left. With room 100 and paragraphs of height 40, then 50, then two lines of
    // 15, the third pushes y to 120, both of its lines go, and the lines of the last two
    // paragraphs remain.
    const qreal room = viewport()->height() - margin - 1;
    qreal y = 0;
    int fromBottom = 0;
    for (int p = int(m_starts.size()) - 1; p >= 0; --p) {
        y += int(heightOf(p));
        QTextLayout* layout = layoutOf(p);
        if (y > room) {
            int n = 0;
            while (n < layout->lineCount() && y > room) {
                y -= layout->lineAt(n).height();
                ++n;
            }
            fromBottom += layout->lineCount() - n;
            break;
        }
        fromBottom += layout->lineCount();
    }
    m_adjusting = true;
    // The highest value scrolls the last page's first line to the top.
    bar->setRange(0, std::max(0, lineCountBefore(int(m_starts.size())) - fromBottom));
    bar->setPageStep(fromBottom);
    // The value is the top line, counted from the first line of the text.
    bar->setValue(lineCountBefore(m_topParagraph) + m_topLine);
    m_adjusting = false;
}

void NarrativeView::scrollContentsBy(int, int)
{
    if (m_adjusting)
        return;
    // The scroll bar counts lines; a paragraph not yet laid out counts as one.
    const int value = verticalScrollBar()->value();
    int p = 0;
    int sum = 0;
    for (size_t step = std::bit_floor(m_starts.size()); step > 0; step /= 2) {
        const size_t next = size_t(p) + step;
        if (next < m_lineTree.size() && sum + m_lineTree[next] <= value) {
            p = int(next);
            sum += m_lineTree[next];
        }
    }
    // A value past every line keeps the last paragraph on top.
    m_topParagraph = std::min(p, int(m_starts.size()) - 1);
    // Unlaid paragraphs were counted as one line, so value may point past the top paragraph's real
    // lines; it is cut back to the paragraph's last line.
    m_topLine = std::min(value - lineCountBefore(m_topParagraph),
                         layoutOf(m_topParagraph)->lineCount() - 1);
    viewport()->update();
}

void NarrativeView::ensureVisible(int position)
{
    const int p = paragraphOf(position);
    QTextLayout* layout = layoutOf(p);
    const QTextLine line = layout->lineForTextPosition(position - int(m_starts[size_t(p)]));
    const int n = line.isValid() ? line.lineNumber() : 0;
    // A target above the top becomes the top line itself.
    if (p < m_topParagraph || (p == m_topParagraph && n < m_topLine)) {
        m_topParagraph = p;
        m_topLine = n;
    } else {
        // Below the last line drawn whole: that line last.
        const QRect at = characterRect(position);
        // A character whose rectangle ends above the viewport's bottom needs no scrolling. A "\n"
        // or the text's end has an empty rectangle and always goes on to the scroll.
        if (!at.isEmpty() && at.bottom() < viewport()->height())
            return;
        // height starts as the room left above the paragraph when it is shown from its first line
        // down to line n at the viewport's bottom.
        qreal height = viewport()->height() - layout->lineAt(n).y() - layout->lineAt(n).height();
        int top = p, topLine = 0;
        for (int l = n; l >= 0; --l) {
            top = p;
            topLine = l;
            if (l > 0 && height - layout->lineAt(l - 1).height() < 0)
                break;
            if (l == 0) {
                // Earlier paragraphs above it, as far as they fit.
                while (top > 0 && height - heightOf(top - 1) >= 0) {
                    height -= heightOf(--top);
                    topLine = 0;
                }
            }
        }
        height = viewport()->height();
        m_topParagraph = top;
        m_topLine = topLine;
    }
    // The scroll bar follows the new top.
    adjustScrollBar();
    viewport()->update();
}

// --- Drawing ----------------------------------------------------------------------------

void NarrativeView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.setClipRect(area);
    // Without focus, the selection takes the inactive highlight colours.
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    painter.setPen(palette().text().color());
    QTextLayout::FormatRange selected;
    selected.format.setBackground(palette().brush(group, QPalette::Highlight));
    selected.format.setForeground(palette().brush(group, QPalette::HighlightedText));
    const int from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
    // The line count is taken before drawing, to see whether drawing laid out paragraphs with more
    // lines.
    const int linesBefore = lineCountBefore(int(m_starts.size()));

    qreal y = m_topParagraph == 0 && m_topLine == 0 ? margin : 0;
    y -= lineTop(layoutOf(m_topParagraph), m_topLine);
    // Paragraphs are drawn from the top until one starts below the viewport.
    for (int p = m_topParagraph; size_t(p) < m_starts.size() && y <= viewport()->height(); ++p) {
        QTextLayout* layout = layoutOf(p);
        const int start = int(m_starts[size_t(p)]);
        // The extra one is for the "\n", so a selection or a caret at the paragraph's end belongs
        // to this paragraph.
        const int length = int(paragraphText(p).size()) + 1;
        QList<QTextLayout::FormatRange> selections;
        // The range is given relative to the paragraph, and may start before it or run past it
        // when the selection spans paragraphs.
        if (from < to && from - start < length && to - start > 0) {
            selected.start = from - start;
            selected.length = to - from;
            selections << selected;
        }
        layout->draw(&painter, QPointF(0, y), selections, area);
        if (m_caretShown && m_caret >= start && m_caret < start + length)
            layout->drawCursor(&painter, QPointF(0, y), m_caret - start, 1);
        y += heightOf(p);
    }
    // Paragraphs laid out for the first time may hold more lines than the scroll bar counted.
    if (lineCountBefore(int(m_starts.size())) != linesBefore)
        QMetaObject::invokeMethod(this, &NarrativeView::adjustScrollBar, Qt::QueuedConnection);
}

void NarrativeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only a new width makes the layouts stale; a new height only changes the page.
    if (m_layoutWidth != viewport()->width()) {
        const int top = m_topParagraph;
        forgetLayouts();
        // forgetLayouts resets the top line, while the top paragraph is kept as it was.
        m_topParagraph = top;
    }
    adjustScrollBar();
}

bool NarrativeView::event(QEvent* event)
{
    // The call is queued, so adjustScrollBar runs after the show event has been handled.
    if (event->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, &NarrativeView::adjustScrollBar, Qt::QueuedConnection);
    if (event->type() == QEvent::FontChange) {
        // Layouts made with the old font are dropped and the scroll range is redone.
        const int top = m_topParagraph;
        forgetLayouts();
        m_topParagraph = top;
        adjustScrollBar();
        viewport()->update();
    }
    // Read-only: the window's own keys (pages, the start and the end) scroll the text.
    return QAbstractScrollArea::event(event);
}

// --- The caret and the selection --------------------------------------------------------

void NarrativeView::setCaretPosition(int position, bool keepAnchor)
{
    const int oldCaret = m_caret, oldAnchor = m_anchor;
    // The caret stays within 0..size, whatever a key or a screen reader asks for.
    m_caret = std::clamp(position, 0, int(m_text.size()));
    if (!keepAnchor)
        m_anchor = m_caret;
    caretMoved(keepAnchor, oldCaret, oldAnchor);
}

void NarrativeView::caretMoved(bool, int oldCaret, int oldAnchor)
{
    if (QAccessible::isActive()) {
        // Each event is sent only when its value changed; the selection event carries the ends in
        // order.
        if (m_caret != oldCaret) {
            QAccessibleTextCursorEvent moved(this, m_caret);
            QAccessible::updateAccessibility(&moved);
        }
        if (m_caret != oldCaret || m_anchor != oldAnchor) {
            QAccessibleTextSelectionEvent selection(this, std::min(m_caret, m_anchor),
                                                    std::max(m_caret, m_anchor));
            QAccessible::updateAccessibility(&selection);
        }
    }
    // Any move shows the caret at once and restarts its blinking.
    restartBlinking();
    viewport()->update();
}

void NarrativeView::selectAll()
{
    const int oldCaret = m_caret, oldAnchor = m_anchor;
    m_anchor = 0;
    m_caret = int(m_text.size());
    caretMoved(true, oldCaret, oldAnchor);
}

void NarrativeView::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void NarrativeView::moveByLine(int lines, bool keepAnchor)
{
    int p = paragraphOf(m_caret);
    QTextLayout* layout = layoutOf(p);
    const int inside = m_caret - int(m_starts[size_t(p)]);
    QTextLine line = layout->lineForTextPosition(inside);
    // The column is taken once and kept across moves by line, so moving down through a short line
    // comes back to the same x on a longer one; keyPressEvent's other moves reset it to -1.
    if (m_caretX < 0)
        m_caretX = line.cursorToX(inside);
    // lines is 1 or -1 here, so at most one paragraph is crossed, onto its last or its first line.
    int n = line.lineNumber() + lines;
    // On the first or last line the caret stays, but a selection runs to the start or end.
    if (n < 0) {
        if (p == 0)
            return keepAnchor ? setCaretPosition(0, true) : void();
        layout = layoutOf(--p);
        n = layout->lineCount() - 1;
    } else if (n >= layout->lineCount()) {
        if (size_t(p) + 1 == m_starts.size())
            return keepAnchor ? setCaretPosition(int(m_text.size()), true) : void();
        layout = layoutOf(++p);
        n = 0;
    }
    const qreal x = m_caretX;
    // The remembered x picks the position on the target line, and it is kept after the move.
    setCaretPosition(int(m_starts[size_t(p)]) + layout->lineAt(n).xToCursor(x), keepAnchor);
    m_caretX = x;
}

void NarrativeView::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int caret = m_caret;
    // Every key move but the moves by line forgets the column and scrolls the caret into view;
    // with shift the anchor stays.
    const auto moveTo = [&](int position) {
        setCaretPosition(position, shift);
        m_caretX = -1;
        ensureVisible(m_caret);
    };
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event->key() == Qt::Key_Space &&
               (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
        // Space pages down and shift space pages up.
        verticalScrollBar()->triggerAction(shift ? QAbstractSlider::SliderPageStepSub
                                                 : QAbstractSlider::SliderPageStepAdd);
    } else if (event == QKeySequence::MoveToNextChar && hasSelection()) {
        moveTo(std::max(m_caret, m_anchor)); // the selection given up at its end
    } else if (event == QKeySequence::MoveToPreviousChar && hasSelection()) {
        moveTo(std::min(m_caret, m_anchor));
    } else if (event == QKeySequence::MoveToNextChar || event == QKeySequence::SelectNextChar) {
        const int p = paragraphOf(caret);
        const int start = int(m_starts[size_t(p)]);
        // Inside a paragraph the caret steps by the layout's cursor positions. From the
        // paragraph's end it steps over the "\n" onto the next paragraph's start, and at the
        // text's end setCaretPosition keeps it there.
        moveTo(caret - start < paragraphText(p).size()
                   ? start + layoutOf(p)->nextCursorPosition(caret - start)
                   : caret + 1);
    } else if (event == QKeySequence::MoveToPreviousChar ||
               event == QKeySequence::SelectPreviousChar) {
        const int p = paragraphOf(caret);
        const int start = int(m_starts[size_t(p)]);
        // From a paragraph's start the caret steps back onto the previous paragraph's "\n", which
        // is its end; at 0, the -1 is clamped back to 0.
        moveTo(caret > start ? start + layoutOf(p)->previousCursorPosition(caret - start)
                             : caret - 1);
    } else if (event == QKeySequence::MoveToNextWord || event == QKeySequence::SelectNextWord) {
        const int p = paragraphOf(caret);
        const int start = int(m_starts[size_t(p)]);
        moveTo(caret - start < paragraphText(p).size()
                   ? start + layoutOf(p)->nextCursorPosition(caret - start, QTextLayout::SkipWords)
                   : caret + 1);
    } else if (event == QKeySequence::MoveToPreviousWord ||
               event == QKeySequence::SelectPreviousWord) {
        const int p = paragraphOf(caret);
        const int start = int(m_starts[size_t(p)]);
        moveTo(caret > start ? start + layoutOf(p)->previousCursorPosition(caret - start,
                                                                           QTextLayout::SkipWords)
                             : caret - 1);
    } else if (event == QKeySequence::MoveToNextLine || event == QKeySequence::SelectNextLine) {
        moveByLine(1, shift);
        // moveByLine does not scroll, so the caret is brought into view here.
        ensureVisible(m_caret);
    } else if (event == QKeySequence::MoveToPreviousLine ||
               event == QKeySequence::SelectPreviousLine) {
        moveByLine(-1, shift);
        ensureVisible(m_caret);
    } else if (event == QKeySequence::MoveToStartOfLine ||
               event == QKeySequence::SelectStartOfLine) {
        moveTo(lineStart(caret));
    } else if (event == QKeySequence::MoveToEndOfLine || event == QKeySequence::SelectEndOfLine) {
        moveTo(lineEnd(caret));
    } else if (event == QKeySequence::MoveToStartOfDocument ||
               event == QKeySequence::SelectStartOfDocument) {
        moveTo(0);
    } else if (event == QKeySequence::MoveToEndOfDocument ||
               event == QKeySequence::SelectEndOfDocument) {
        moveTo(int(m_text.size()));
    } else {
        // Other keys go to the scroll area; only the keys handled here are accepted.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// --- The mouse --------------------------------------------------------------------------

void NarrativeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_selecting = true;
    const QPoint at = event->position().toPoint();
    // A press made while the timer from a double click still runs, near where that double click
    // was, is the third click.
    if (m_tripleClick.isActive() &&
        (at - m_doubleClickedAt).manhattanLength() < QApplication::startDragDistance()) {
        // The third click: the whole paragraph, its end included.
        m_tripleClick.stop();
        const int oldCaret = m_caret, oldAnchor = m_anchor;
        m_anchor = paragraphStart(m_caret);
        // One past the paragraph's end takes in its "\n"; the last paragraph stops at the text's
        // end.
        m_caret = std::min(paragraphEnd(m_caret) + 1, int(m_text.size()));
        caretMoved(true, oldCaret, oldAnchor);
        return;
    }
    const int position = positionAt(at);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // A plain press inside the selection leaves it alone; the release, or a drag, decides what
    // happens next.
    if (!shift && hasSelection() && position >= std::min(m_caret, m_anchor) &&
        position <= std::max(m_caret, m_anchor)) {
        // Pressed on the selection: it may be dragged out as it is.
        m_mightDrag = true;
        m_pressedAt = at;
        return;
    }
    // With shift, the selection is extended from the anchor to the press.
    setCaretPosition(position, shift);
    m_caretX = -1;
}

void NarrativeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    if (m_mightDrag) {
        if ((at - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        // The drag starts once the pointer has moved the start-drag distance from the press; the
        // mime data is handed to the drag.
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setText(selectedText());
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction); // read-only: the text is never moved out
        return;
    }
    // Held above or below the text: it scrolls under the pointer a line at a time.
    if (at.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (at.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The point may lie outside the viewport, and positionAt still gives a position for it.
    setCaretPosition(positionAt(at), true);
}

void NarrativeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_selecting)
        return;
    m_selecting = false;
    if (m_mightDrag) {
        // Let go without a drag, or after one: the caret where the button was let go.
        m_mightDrag = false;
        setCaretPosition(positionAt(event->position().toPoint()));
        m_caretX = -1;
        return;
    }
    // Where the platform has a selection clipboard, a finished selection is put on it.
    if (hasSelection() && QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
}

void NarrativeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_doubleClickedAt = event->position().toPoint();
    // The third click must come within the double-click interval.
    m_tripleClick.start(QApplication::doubleClickInterval(), this);
    const int at = positionAt(m_doubleClickedAt);
    const int oldCaret = m_caret, oldAnchor = m_anchor;
    // The word under the pointer is selected, with the caret at its end.
    m_anchor = wordStart(at);
    m_caret = wordEnd(at);
    caretMoved(true, oldCaret, oldAnchor);
    if (hasSelection() && QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
}

void NarrativeView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Qt's own text controls' context is used, so the items carry Qt's translations.
    QAction* copying = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"),
                                      this, &NarrativeView::copy);
    copying->setShortcut(QKeySequence::Copy);
    copying->setEnabled(hasSelection());
    menu.addSeparator();
    QAction* all = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"),
                                  this, &NarrativeView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!m_text.isEmpty());
    menu.exec(event->globalPos());
}

// --- The blinking caret -----------------------------------------------------------------

void NarrativeView::restartBlinking()
{
    // The caret is shown at once when the view has focus; a flash time of 0 or less leaves it
    // shown without blinking.
    m_caretShown = hasFocus();
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

void NarrativeView::timerEvent(QTimerEvent* event)
{
    // The triple-click window is over, so only that timer is stopped.
    if (event->timerId() == m_tripleClick.timerId()) {
        m_tripleClick.stop();
        return;
    }
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // Each tick, every half flash time, flips the caret.
    m_caretShown = !m_caretShown;
    viewport()->update();
}

void NarrativeView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlinking();
    viewport()->update();
}

void NarrativeView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // An unfocused view shows no caret.
    m_blink.stop();
    m_caretShown = false;
    viewport()->update();
}

// --- What a screen reader reads ---------------------------------------------------------

namespace {

// A paragraph: screen readers say its name and no role word after it; its text is read by
// lines, words and characters, the caret followed.
class AccessibleNarrative : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleNarrative(NarrativeView* view)
        : QAccessibleWidget(view, QAccessible::Paragraph)
    {}
    using QAccessibleWidget::text; // the name and description, beside the text's own text()

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Screen readers reach the text interface through this cast.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        return s;
    }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // Only one selection, index 0, exists, and only while something is selected.
        if (index == 0 && view()->hasSelection()) {
            *start = std::min(view()->caretPosition(), view()->anchorPosition());
            *end = std::max(view()->caretPosition(), view()->anchorPosition());
        }
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            view()->setCaretPosition(view()->caretPosition());
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        // The anchor goes to start and the caret to end, both clamped by the view.
        view()->setCaretPosition(start);
        view()->setCaretPosition(end, true);
    }
    int cursorPosition() const override { return view()->caretPosition(); }
    void setCursorPosition(int position) override { view()->setCaretPosition(position); }
    QString text(int start, int end) const override
    {
        const int size = characterCount();
        // Out-of-range ends are clamped, and an end before start gives an empty text.
        start = std::clamp(start, 0, size);
        end = std::clamp(end, start, size);
        return view()->text().sliced(start, end - start);
    }
    int characterCount() const override { return int(view()->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect r = view()->characterRect(offset);
        // A null rectangle, for a character off screen, is passed on as it is; other rectangles
        // are made global.
        return r.isNull() ? r : r.translated(view()->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint at = view()->viewport()->mapFromGlobal(point);
        // A point outside the viewport gives -1.
        return view()->viewport()->rect().contains(at) ? view()->positionAt(at) : -1;
    }
    // Only the start of the substring is brought into view.
    void scrollToSubstring(int start, int) override { view()->ensureVisible(start); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        // The text has no attributes, so it is one run over all of it.
        Q_UNUSED(offset);
        return QString();
    }

    // The unit before the one at offset, and the one after it, found as Qt's text controls
    // find them: from one position before its start, and from its end.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override
    {
        // The unit taken is the one at the position before the current unit's start; when the
        // current unit starts at 0, the current unit itself is returned.
        const int first = bounds(offset, type).first;
        const auto [before, beforeEnd] = bounds(first > 0 ? first - 1 : offset, type);
        *start = before;
        *end = beforeEnd;
        return text(before, beforeEnd);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override
    {
        // The unit returned is the one at the position where the unit at offset ends.
        const auto [after, afterEnd] = bounds(bounds(offset, type).second, type);
        *start = after;
        *end = afterEnd;
        return text(after, afterEnd);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override
    {
        const auto [first, last] = bounds(offset, type);
        *start = first;
        *end = last;
        return text(first, last);
    }

private:
    NarrativeView* view() const { return static_cast<NarrativeView*>(widget()); }

    // The bounds of the character, word, sentence, line or paragraph at offset.
    std::pair<int, int> bounds(int offset, QAccessible::TextBoundaryType type) const
    {
        NarrativeView* v = view();
        const int size = characterCount();
        offset = std::clamp(offset, 0, size);
        switch (type) {
        case QAccessible::CharBoundary:
            return {offset, std::min(offset + 1, size)};
        case QAccessible::WordBoundary:
            // The word's end is found from its start, so an offset in the middle of a word still
            // gives the whole word.
            return {v->wordStart(offset), v->wordEnd(v->wordStart(offset))};
        case QAccessible::SentenceBoundary: {
            const int start = v->paragraphStart(offset);
            const int end = v->paragraphEnd(offset);
            const QString block = v->text().sliced(start, end - start);
            // Sentences are found only within the offset's paragraph.
            QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, block);
            const int inside = offset - start;
            sentences.setPosition(inside);
            int before = inside;
            // An offset already at a sentence start keeps it; otherwise the finder goes back to
            // the previous boundary.
            if (!(sentences.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
                before = int(sentences.toPreviousBoundary());
            const int after = int(sentences.toNextBoundary());
            // A -1 from the finder means there is no boundary in that direction, and the
            // paragraph's own start or end is used instead.
            return {before != -1 ? start + before : start, after != -1 ? start + after : end};
        }
        case QAccessible::LineBoundary:
            return {v->lineStart(offset), v->lineEnd(offset)};
        case QAccessible::ParagraphBoundary:
            return {v->paragraphStart(offset), v->paragraphEnd(offset)};
        case QAccessible::NoBoundary:
            break;
        }
        // Without a boundary, the whole text is one unit.
        return {0, size};
    }
};

} // namespace

QAccessibleInterface* narrativeFactory(const QString&, QObject* object)
{
    // Any other object gets no interface from this factory.
    auto* view = qobject_cast<NarrativeView*>(object);
    return view ? new AccessibleNarrative(view) : nullptr;
}

} // namespace tarnwick
