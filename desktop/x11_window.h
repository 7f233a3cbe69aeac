// SPDX-License-Identifier: GPL-3.0-or-later
// x11_window.h: what Qt does not tell an X11 window manager by itself. Elsewhere (the
// offscreen platform of the tests, Wayland) these do nothing.
#pragma once

class QWidget;

namespace tarnwick {

// An empty title shown empty. Qt on X11 writes the program's name into a window whose
// title is empty; this writes the empty text instead. Call it once the title is set.
void showEmptyTitle(QWidget& window);

// Black where the window has not been drawn yet: when the window grows, the window system
// fills the new part at once with black instead of what lay behind it.
void setBlackBackground(QWidget& window);

} // namespace tarnwick
