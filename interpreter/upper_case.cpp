// SPDX-License-Identifier: GPL-3.0-or-later
// upper_case.cpp: upper case, one character for one character.
#include "upper_case.h"

namespace tarnwick {

QChar upperCase(QChar c)
{
    // ASCII, most of any quest, without a call; the rest by the simple mapping, always one
    // character.
    if (c.unicode() < 0x80)
        return c.unicode() >= u'a' && c.unicode() <= u'z' ? QChar(c.unicode() - 0x20) : c;
    return c.toUpper();
}

QString upperCase(QStringView s)
{
    QString out(s.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < s.size(); ++i)
        d[i] = upperCase(s[i]);
    return out;
}

} // namespace tarnwick
