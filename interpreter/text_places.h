// SPDX-License-Identifier: GPL-3.0-or-later
// text_places.h: where the words read from a line stand in the line's own text. Reading a
// line only ever drops blanks (the padding, the normaliser, the comment cut, the "&" split,
// removeBlanks) or changes a character for one other (upper case, "&" to a blank), so a
// word is placed by counting non-blank characters: the k-th non-blank character of a
// statement, an expression or a condition is a known non-blank character of its line.
#pragma once

#include <QString>
#include <QStringView>

namespace tarnwick {

// How many characters of text are not blanks.
qsizetype nonBlankCount(QStringView text);

// Index of the first c in text, or -1: a plain loop, cheaper on the short texts of a line
// than the general search behind QStringView::indexOf.
inline qsizetype findChar(QStringView text, char16_t c)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].unicode() == c)
            return i;
    return -1;
}

// A word as read: how many non-blank characters of what it was read from come before it,
// and how many it has itself.
struct NonBlankPlace
{
    qsizetype at = 0;
    qsizetype length = 0;
    NonBlankPlace after(qsizetype before) const { return {before + at, length}; }
};

// A name an expression or a condition reads, placed in the text it was read from.
struct NamePlace
{
    QString name;
    NonBlankPlace place;
};

// UTF-16 columns [from, to) of a line's text.
struct Columns
{
    qsizetype from = 0;
    qsizetype to = 0;
    friend bool operator==(const Columns&, const Columns&) = default;
};

// Turns places counted in non-blank characters of a line into columns of its text.
class LineColumns
{
public:
    explicit LineColumns(QStringView line) : m_line(line) {}
    // The columns from the first non-blank character of the place to its last; an empty
    // place is the column where its first character would stand.
    Columns of(NonBlankPlace place) const;

private:
    qsizetype column(qsizetype nonBlank) const;

    QStringView m_line;
    // Where the last answer was, and the non-blank characters before it: words are asked for
    // in the order of the line or near it, so each answer is a short walk from the last.
    mutable qsizetype m_column = 0;
    mutable qsizetype m_nonBlanks = 0;
};

} // namespace tarnwick
