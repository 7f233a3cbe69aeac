// SPDX-License-Identifier: GPL-3.0-or-later
// upper_case.h: the upper case the quest language compares names and keywords in.
// One character always gives one character (Cyrillic included; "ß" stays "ß"), so a position
// found in the upper-cased text holds in the original too. QString::toUpper does not keep
// that: it makes "SS" of "ß".
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace tarnwick {

QString upperCase(QStringView s);

// Beyond ASCII: the simple mapping, always one character.
QChar upperCaseBeyondAscii(QChar c);

// ASCII, most of any quest, is mapped inline: every character of a line goes through here.
inline QChar upperCase(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'a' && u <= u'z' ? QChar(char16_t(u - 0x20)) : c;
    return upperCaseBeyondAscii(c);
}

} // namespace tarnwick
