// SPDX-License-Identifier: GPL-3.0-or-later
// shown_text.h: the screen's text as a window shows it and a screen reader says it.
#pragma once

#include <QString>
#include <QStringView>

namespace tarnwick {

// The text with each "\r\n" as "\n"; a "\r" alone stays. One pass: a screen may hold tens of
// thousands of lines.
QString withLineFeeds(QStringView text);
// Whether a and b hold the same characters: the C library's comparison, several times faster
// than QString's on a long text.
bool sameText(const QString& a, const QString& b);

} // namespace tarnwick
