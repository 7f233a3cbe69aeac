// SPDX-License-Identifier: GPL-3.0-or-later
// screen_reader.h: controls left out of what a screen reader finds (a free choice slot, a
// decorative picture, a list kept out of sight), as the keyboard leaves them out.
#pragma once

class QWidget;

namespace tarnwick {

// The children of panel (a window or a plain panel) marked as not offered are left out of
// what a screen reader finds in it; the others are there as Qt offers them. Called before
// anything asks for panel's accessibility, so before it has a parent.
void leaveOutUnoffered(QWidget* panel);

// Whether a screen reader meets the widget. A change is told to the screen reader, as the
// widget coming or going.
void offerToScreenReader(QWidget* widget, bool offered);
bool offeredToScreenReader(const QWidget* widget);

} // namespace tarnwick
