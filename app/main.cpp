// main.cpp: tarnwick, the player: the intro, the login window, then the game window, which
// asks for a quest (or opens the one named on the command line) and plays it.
#include "command_line.h"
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

#include <cstdio>
#include <memory>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

void print(std::FILE* out, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
}

// The command line as given, before Qt takes its own options out of it.
QStringList givenArguments(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// --help and --version answer without a window, so without a display too.
bool answeredWithoutWindow(const QStringList& args)
{
    if (args.contains(u"--help"_s) || args.contains(u"-h"_s)) {
        print(stdout, usage());
        return true;
    }
    if (args.contains(u"--version"_s)) {
        print(stdout, versionText() + u'\n');
        return true;
    }
    return false;
}

// The interface is Russian, Qt's own dialogs included (file dialog, Yes and No). The windows
// were laid out for an 8-point interface font, in the desktop's family; the game window's
// zoom grows it from there.
void prepareInterface(QApplication& app, QTranslator& qtRussian)
{
    if (qtRussian.load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtRussian);
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
}

} // namespace

int main(int argc, char* argv[])
{
    if (answeredWithoutWindow(givenArguments(argc, argv)))
        return 0;
    QApplication app(argc, argv);
    const Result<CommandLine> line = parseCommandLine(app.arguments().mid(1), QDir::currentPath());
    if (!line) {
        print(stderr, u"tarnwick: %1\n"_s.arg(line.reason()) + usage());
        return 2;
    }
    QTranslator qtRussian;
    prepareInterface(app, qtRussian);

    const QString programDir = QCoreApplication::applicationDirPath();
    QtDesktop desktop(programDir);
    UserStore users;
    // The generator is seeded once, from the clock, when the game window loads.
    const auto seed = quint32(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFFu);
    PlayerWindows windows(desktop, users, programDir, seed);
    windows.setStartQuest(line->quest);

    // Opening the intro is the whole start; it leads to the login window, once.
    // Made only when it is shown: a screen reader must not find a window that never comes.
    std::unique_ptr<Intro> intro;
    if (line->noIntro) {
        windows.openLogin();
    } else {
        intro = std::make_unique<Intro>(QDir(programDir).filePath(u"Data/Intro.avi"_s));
        QObject::connect(intro.get(), &Intro::left, intro.get(),
                         [&windows] { windows.openLogin(); });
        centreOnScreen(*intro);
        intro->show();
    }
    app.exec();
    QuitGame(programDir);
}
