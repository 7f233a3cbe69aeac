// SPDX-License-Identifier: GPL-3.0-or-later
// statement_text.h: the text of a statement as the executor sees it: padded with one blank
// on each side and normalised by three ReplaceUntil passes, and the "&" split of a line.
#pragma once

#include "interpreter/text_places.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace tarnwick {

// True when the first keyword.size() + 2 characters of text, upper-cased, are a blank, the
// keyword upper-cased, and a blank. keyword must be upper case already.
bool startsWithKeyword(QStringView text, QStringView keyword);

// The line before its comment: a ";" begins one wherever it stands, in printed text too.
inline QStringView withoutComment(QStringView line)
{
    const qsizetype comment = findChar(line, u';');
    return comment >= 0 ? line.first(comment) : line;
}

enum class StatementPart {
    Whole, // a line without "&" (or an "if" line): runs with the line's continuation and stream
    First, // a part before an "&": no continuation, the main stream
    Last,  // the part after the last "&": the line's continuation, the main stream
};

// The statement text of one Execute. Every pass of the normaliser deletes one blank at a
// time, so the text lives in one buffer that the "&" split reuses: the rest of a line after
// its first "&" becomes the next statement in place, and what is known to be clean in it
// stays known. A million-character line with a hundred thousand parts costs time in
// proportion to its length, not to its length times its parts.
class StatementText
{
public:
    // text without its comment; it is padded here.
    explicit StatementText(QStringView text);

    // The three passes, each with the stop keyword "print": "  " to " ", ", " to ",",
    // " ," to ",". Each repeats "replace the first occurrence" until there is none left or
    // the text, after a replacement, begins with the stop keyword.
    void normalise();

    QString toString() const { return view().toString(); }
    QStringView view() const { return QStringView(m_buffer).sliced(m_offset); }
    // Index (0-based) of the first "&", or -1.
    qsizetype firstAmpersand() const { return findChar(view(), u'&'); }
    // The rest of the text after index amp becomes the statement text, padded again (not
    // normalised yet: that is left to normalise, or done already when it needs no more than
    // dropping the padding blank).
    void keepAfter(qsizetype amp);
    // The text, moved out without a copy; nothing is left.
    QString take();

private:
    struct CleanZone
    {
        // No occurrence of the pass's pair lies wholly inside [from, to) of the text.
        qsizetype from = 0;
        qsizetype to = 0;
    };
    // Normalises the text when that needs no replacement rounds; false when it does.
    bool normalisedAtOnce();
    // Normalises a text clean but at its two ends when that needs no more than dropping its
    // last blank; false when it needs more.
    bool normalisedAtEnds();
    void replaceUntil(int pass);
    void sweep(int pass, qsizetype from);
    // The clean zones after a sweep of pass that stopped at stoppedAt (or ran to the end)
    // and deleted that many blanks from a text of oldSize.
    void afterSweep(int pass, std::optional<qsizetype> stoppedAt, qsizetype oldSize,
                    qsizetype deletions);
    qsizetype findPair(int pass, qsizetype from) const;
    void deleteBlank(qsizetype at);
    qsizetype size() const { return m_buffer.size() - m_offset; }

    QString m_buffer;
    qsizetype m_offset = 0; // the text is m_buffer from here on
    CleanZone m_clean[3];
    bool m_fresh = true; // not normalised yet
};

} // namespace tarnwick

namespace tarnwick {

// The statements of one line, in the order Execute runs them, each with its text as the
// statement tests see it: comment cut, padded, normalised, split at "&". The "&" split and
// the consequent of an "if" continue in the same buffer, so neither a line of a hundred
// thousand parts nor "if a then if b then ..." nested a hundred thousand deep costs more
// than its length, or any stack.
class LineStatements
{
public:
    // The line is copied: it need not outlive the statements.
    explicit LineStatements(QStringView line);

    // Moves to the next statement; false at the end of the line.
    bool next();
    QStringView current() const { return m_first ? m_first->view() : m_text.view(); }
    // The current statement's text moved out, when the line goes on no further than it
    // (no "if" with a consequent): next() then finds nothing more, or the next part.
    QString takeCurrent() { return m_first ? m_first->take() : m_text.take(); }
    StatementPart part() const { return m_part; }
    // True when the current statement is known to begin with the keyword "if" (a blank,
    // "if" in any case, a blank), as the split found while looking for it; false says
    // nothing (a first part before an "&" is not looked at).
    bool knownIf() const { return m_knownIf; }
    // How many non-blank characters of the line (its comment cut, each "&" between
    // statements one of them) stand before the current statement.
    qsizetype nonBlanksBefore() const { return m_before; }
    // The current statement, a Whole or Last part, goes on as a new statement made of its
    // text from index from on: the consequent of an "if".
    void continueWith(qsizetype from);

private:
    StatementText m_text;
    std::optional<StatementText> m_first; // the current first part, when there is one
    StatementPart m_part = StatementPart::Whole;
    bool m_split = false;
    bool m_done = false;
    bool m_knownIf = false;
    qsizetype m_before = 0;     // of the current statement
    qsizetype m_restBefore = 0; // of m_text, the rest of the line
};

} // namespace tarnwick
