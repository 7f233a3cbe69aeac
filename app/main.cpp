// main.cpp: tarnwick, the player: the intro, the login window, then the game window, which
// asks for a quest and plays it.
#include "desktop.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frm_nik.h"
#include "intro.h"
#include "mod.h"
#include "new_nik.h"
#include "user_store.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

void centre(QWidget& window)
{
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace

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
    frmMain game(desktop, programDir, seed);
    frmNik login(users, desktop);

    bool gameLoaded = false;
    login.onLogin = [&](const QString& name) {
        game.setUserName(name);
        if (!gameLoaded) {
            // The load event asks for the quest and runs it before the window shows.
            gameLoaded = true;
            game.Form_Load();
            centre(game);
        }
        game.show();
    };
    game.onOtherUser = [&] { login.show(); };
    frmAbout about;
    game.onAbout = [&] { about.show(); };
    about.onBack = [&] { game.show(); };

    // Opening the intro is the whole start; it leads to the login window, once.
    Intro intro(QDir(programDir).filePath(u"Data/Intro.avi"_s));
    intro.onLeave = [&] {
        login.Form_Load();
        centre(login);
        centre(login.newUserWindow());
        login.show();
    };
    centre(intro);
    intro.show();
    app.exec();
    QuitGame(programDir);
}
