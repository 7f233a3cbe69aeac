// SPDX-License-Identifier: GPL-3.0-or-later
// narrative_view.h: NarrativeView, the quest's text as the reader reads it: wrapped at the
// control's width, selectable with the mouse and the keys, copied, scrolled, and offered to
// a screen reader as a paragraph with its lines, caret and selection. Read-only.
//
// It holds the text as one string and lays out only the paragraphs it shows, so taking in a
// screen of tens of thousands of lines costs a pass over its characters. Qt's QPlainTextEdit in
// its place kept the reader waiting: from Load game of a saved game with a 40,000-line screen
// until the text was painted it took 134-225 ms (this view: 42-79 ms, `window_figures
// text-wall load-40k`), past the 100 ms under which no wait is felt.
//
// Positions, lines and what is copied are those of a QPlainTextEdit holding the same text:
// paragraphs end at "\n", "\r", "\r\n", U+2029 and Qt's frame marks, and count as one
// character each.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace tarnwick {

class NarrativeView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit NarrativeView(QWidget* parent = nullptr);
    ~NarrativeView() override;

    // The whole text anew: the caret and the view at its start, nothing selected.
    void setText(const QString& text);
    // More text after the end: the caret and the view at the start, as after setText.
    void appendText(const QString& added);
    // The text as a QPlainTextEdit gives it: paragraphs joined by "\n", U+2028 as "\n" and
    // no-break spaces as spaces.
    QString toPlainText() const;
    // The text with its paragraphs joined by "\n", as positions count it.
    const QString& text() const { return m_text; }
    int paragraphCount() const { return int(m_starts.size()); }

    int caretPosition() const { return m_caret; }
    int anchorPosition() const { return m_anchor; }
    // The caret at position; with keepAnchor the selection runs from the anchor to it.
    void setCaretPosition(int position, bool keepAnchor = false);
    bool hasSelection() const { return m_caret != m_anchor; }
    QString selectedText() const; // as toPlainText gives that part
    void selectAll();
    void copy() const;

    // The rectangle of the character at position, in the viewport; empty outside the text.
    QRect characterRect(int position);
    // The position nearest point of the viewport.
    int positionAt(QPoint point);
    // The first position of the line drawn at position, and the end of it as the End key
    // goes there (before the blank the line wraps at).
    int lineStart(int position);
    int lineEnd(int position);
    // Word, sentence and paragraph bounds around position, as Qt's text controls give them.
    int wordStart(int position);
    int wordEnd(int position) const;
    int paragraphStart(int position) const;
    int paragraphEnd(int position) const;
    void ensureVisible(int position);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int paragraphOf(int position) const;
    QStringView paragraphText(int paragraph) const;
    QTextLayout* layoutOf(int paragraph);
    qreal heightOf(int paragraph);
    void forgetLayouts(); // the width or the font changed
    int lineCountBefore(int paragraph) const;
    void setLineCount(int paragraph, int lines);
    void adjustScrollBar();
    void scrollToTop();
    void caretMoved(bool keepAnchor, int oldCaret, int oldAnchor);
    void moveByLine(int lines, bool keepAnchor);
    void restartBlinking();
    void textChanged(int from, const QString& removed, const QString& added);

    QString m_text;                  // paragraphs joined by "\n"
    std::vector<qsizetype> m_starts; // where each paragraph begins; never empty
    // Each paragraph's layout at the present width and font, once it was needed.
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    // Lines of each paragraph, 1 until it is laid out; a Fenwick tree of them beside.
    std::vector<int> m_lineCounts;
    std::vector<int> m_lineTree;
    int m_layoutWidth = -1;
    int m_topParagraph = 0; // the first paragraph drawn, from its line m_topLine
    int m_topLine = 0;
    int m_caret = 0;
    int m_anchor = 0;
    qreal m_caretX = -1; // where Up and Down keep the caret, once it went up or down
    bool m_caretShown = false;
    bool m_selecting = false; // the left button held on the text
    bool m_mightDrag = false; // ... pressed on the selection, at m_pressedAt
    QPoint m_pressedAt;
    bool m_adjusting = false; // the scroll bar set from the top line, not by the reader
    QBasicTimer m_blink;
    QBasicTimer m_tripleClick; // runs from a double click: a click now selects the paragraph
    QPoint m_doubleClickedAt;
};

} // namespace tarnwick
