// SPDX-License-Identifier: GPL-3.0-or-later
// interface_font.h: the interface's language and font, as every window was laid out for
// them: Russian throughout (Qt's own dialogs included) and an 8-point font in the
// desktop's family, which the game window's zoom grows from.
#pragma once

#include <QApplication>
#include <QTranslator>

namespace tarnwick {

// The 8-point interface font; the windows' twips layout is not clipped with it.
void useInterfaceFont();

// Qt's own dialogs (file dialog, Yes and No) in Russian, when the translation is installed.
// The translator must outlive the application's windows.
void useRussianQtDialogs(QApplication& app, QTranslator& qtRussian);

} // namespace tarnwick
