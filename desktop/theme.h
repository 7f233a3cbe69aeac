// SPDX-License-Identifier: GPL-3.0-or-later
// theme.h: the colours of every window of the program: the desktop's own, or a light or a
// dark palette chosen by the reader. Message boxes, file dialogs, the login and About windows
// take them too, since the palette is the application's.
#pragma once

#include <QPalette>
#include <QString>

#include <optional>

namespace tarnwick {

enum class Theme { System, Light, Dark };

// How a theme is kept in the settings, and read back; nothing for a word that names none.
QString themeName(Theme theme);
std::optional<Theme> themeNamed(const QString& name);

// The palette of a chosen theme; for Theme::System, the desktop's as the program found it.
QPalette themePalette(Theme theme);
// Gives every window, open or still to come, the theme's colours. The program applies
// Theme::System before its first window, so that every window is drawn with its style.
void applyTheme(Theme theme);

} // namespace tarnwick
