// SPDX-License-Identifier: GPL-3.0-or-later
// terminal_text.h: what the programs write for a person to read (to a terminal, a pipe or a
// file alike), made unable to act on a terminal. A quest's text, its labels, a file name or
// a command-line argument may hold escape sequences or bidi overrides; none of them gets
// through. Machine-read output (the JSON reports) is written as it is, never through here.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace tarnwick {

// C0 controls other than tab, LF and CR, DEL, C1 controls, and the bidi embeddings,
// overrides and isolates (U+202A..U+202E, U+2066..U+2069), which reorder what follows them.
inline bool actsOnTerminal(char16_t u)
{
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u <= 0x9F) ||
           (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// Every such character becomes U+FFFD, so that the reader sees that something was there.
inline QString printable(QString text)
{
    for (QChar& c : text) {
        if (actsOnTerminal(c.unicode()))
            c = QChar::ReplacementCharacter;
    }
    return text;
}

// Writes text made printable, in UTF-8.
inline void writePrintable(std::FILE* out, const QString& text)
{
    const QByteArray bytes = printable(text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

} // namespace tarnwick
