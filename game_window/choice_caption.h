// SPDX-License-Identifier: GPL-3.0-or-later
// choice_caption.h: how a choice's caption is shown on its button: on one line when it
// fits, else wrapped onto the lines the button has room for (two at most), else in a font
// one step smaller, and only then cut at its end with "…". Never cut at its start.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace tarnwick {

struct FittedCaption
{
    QString text; // lines joined by '\n'; the caption as it is when it fits on one line
    QFont font;   // the font given, or the smaller one
    bool cut = false;
};

// area: the room inside the button for its text.
FittedCaption fitCaption(const QString& caption, const QFont& font, QSize area);

// The font one step smaller than font: a point at the size of the 8-point font, in proportion
// at other sizes.
QFont smallerFont(const QFont& font);

} // namespace tarnwick
