// SPDX-License-Identifier: GPL-3.0-or-later
// shown_text.cpp: the screen's line ends made "\n".
#include "game_window/shown_text.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {

QString withLineFeeds(QStringView text)
{
    QString shown(text.size(), Qt::Uninitialized);
    QChar* to = shown.data();
    qsizetype from = 0;
    while (from < text.size()) {
        // Qt's own search for one character, without the checks of indexOf around it.
        const qsizetype cr = QtPrivate::qustrchr(text.sliced(from), u'\r') - text.utf16();
        to = std::copy(text.begin() + from, text.begin() + cr, to);
        if (cr == text.size())
            break;
        const bool pair = cr + 1 < text.size() && text[cr + 1] == u'\n';
        *to++ = pair ? QChar(u'\n') : QChar(u'\r');
        from = cr + (pair ? 2 : 1);
    }
    shown.truncate(to - shown.constData());
    return shown;
}

bool sameText(const QString& a, const QString& b)
{
    return a.size() == b.size() &&
           (a.constData() == b.constData() ||
            std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
}

} // namespace tarnwick
