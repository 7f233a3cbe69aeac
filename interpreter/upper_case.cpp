// SPDX-License-Identifier: GPL-3.0-or-later
// upper_case.cpp: upper case, one character for one character.
#include "interpreter/upper_case.h"

namespace tarnwick {

QChar upperCaseBeyondAscii(QChar c)
{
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
