// main.cpp: tarnwick, the player: the intro, the login window, then the game window, which
// asks for a quest and plays it.
#include "desktop.h"
#include "intro.h"
#include "mod.h"
#include "player_windows.h"
#include "user_store.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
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

    // The windows were laid out for an 8-point interface font; a larger one would clip
    // captions such as "Удаление имени".
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);

    const QString programDir = QCoreApplication::applicationDirPath();
    QtDesktop desktop(programDir);
    UserStore users;
    // The generator is seeded once, from the clock, when the game window loads.
    const auto seed = quint32(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFFu);
    PlayerWindows windows(desktop, users, programDir, seed);

    // Opening the intro is the whole start; it leads to the login window, once.
    Intro intro(QDir(programDir).filePath(u"Data/Intro.avi"_s));
    QObject::connect(&intro, &Intro::left, &intro, [&windows] { windows.openLogin(); });
    centreOnScreen(intro);
    intro.show();
    app.exec();
    QuitGame(programDir);
}
