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
QChar upperCase(QChar c);

} // namespace tarnwick
