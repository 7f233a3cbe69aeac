// SPDX-License-Identifier: GPL-3.0-or-later
// interface_font.cpp: the interface's language and font.
#include "desktop/interface_font.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

void useInterfaceFont()
{
    // Starts from the application's current font, so the desktop's family is kept and only the
    // size becomes 8 points.
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
}

void useRussianQtDialogs(QApplication& app, QTranslator& qtRussian)
{
    // When no Russian qtbase translation is found in Qt's translations folder, load fails and
    // nothing is installed, so Qt's dialogs keep their own language.
    if (qtRussian.load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtRussian);
}

} // namespace tarnwick
