// main.cpp: tarnwick, the player: the game window asks for a quest and plays it.
#include "desktop.h"
#include "frm_main.h"
#include "mod.h"

#include <QApplication>
#include <QDateTime>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The interface is Russian, Qt's own dialogs included (file dialog, Yes and No).
    QTranslator qtRussian;
    if (qtRussian.load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtRussian);
    const QString programDir = QCoreApplication::applicationDirPath();
    QtDesktop desktop(programDir);
    // The generator is seeded once, from the clock, when the game window loads.
    const auto seed = quint32(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFFu);
    frmMain window(desktop, programDir, seed);
    window.Form_Load();
    // Centred on the screen at its first show.
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    app.exec();
    QuitGame(programDir);
}
