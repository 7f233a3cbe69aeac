// SPDX-License-Identifier: GPL-3.0-or-later
// json_text.h: a text as a JSON string, for the JSON the programs write by hand (the runner's
// report, the checker's, the language server's diagnostics). Surrogates are escaped one by
// one, never written as they are, so that even a lone one stays valid JSON and a text may be
// cut anywhere.
#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <iterator>

namespace tarnwick {

// Appends text to out as the inside of a JSON string, without the quotes.
inline void appendJsonEscaped(QString& out, QStringView text)
{
    using namespace Qt::Literals::StringLiterals;
    static constexpr struct
    {
        char16_t character;
        char16_t escape;
    } shortEscapes[] = {{u'"', u'"'},  {u'\\', u'\\'}, {u'\n', u'n'}, {u'\r', u'r'},
                        {u'\t', u't'}, {u'\b', u'b'},  {u'\f', u'f'}};
    const auto plain = [](QChar c) {
        return c.unicode() >= 0x20 && c != u'"' && c != u'\\' && !c.isSurrogate();
    };
    for (qsizetype i = 0; i < text.size();) {
        qsizetype run = i;
        while (run < text.size() && plain(text[run]))
            ++run;
        out += text.sliced(i, run - i); // what needs no escape, at once
        if (run == text.size())
            break;
        const QChar c = text[run];
        const auto* e = std::find_if(std::begin(shortEscapes), std::end(shortEscapes),
                                     [c](const auto& e) { return e.character == c.unicode(); });
        if (e != std::end(shortEscapes)) {
            out += u'\\';
            out += QChar(e->escape);
        } else {
            out += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
        }
        i = run + 1;
    }
}

// The text as a JSON string, with its quotes.
inline QString jsonString(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    appendJsonEscaped(out, text);
    out += u'"';
    return out;
}

} // namespace tarnwick
