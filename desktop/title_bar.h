// SPDX-License-Identifier: GPL-3.0-or-later
// title_bar.h: how wide a window must be for a window manager to show its whole title.
#pragma once

#include <QString>

namespace tarnwick {

// The width at which a window's title bar holds the title uncut beside its buttons. The
// window manager's title font is not ours to know: the title is measured in the bold
// interface font, with a margin for a larger one.
int titleBarWidth(const QString& title);

} // namespace tarnwick
