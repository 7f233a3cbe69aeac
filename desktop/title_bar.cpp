// SPDX-License-Identifier: GPL-3.0-or-later
// title_bar.cpp: the room a title needs.
#include "desktop/title_bar.h"

#include <QApplication>
#include <QFontMetrics>

namespace tarnwick {

int titleBarWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true); // window managers draw titles in bold
    const QFontMetrics metrics(font);
    // A quarter more for a title font larger than the interface's. The window's icon and
    // its three buttons each take about a square of the title bar's height, with gaps and
    // the frame around them: twice the font's height for each.
    const int text = metrics.horizontalAdvance(title) * 5 / 4;
    const int buttons = 4 * 2 * metrics.height();
    return text + buttons;
}

} // namespace tarnwick
