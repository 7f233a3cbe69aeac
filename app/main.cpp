// SPDX-License-Identifier: GPL-3.0-or-later
// main.cpp: tarnwick, the player: the intro, the login window, then the game window, which
// asks for a quest (or opens the one named on the command line) and plays it.
#include "app/command_line.h"
#include "desktop/desktop.h"
#include "desktop/interface_font.h"
#include "intro_about/intro.h"
#include "app/player_windows.h"
#include "desktop/program_folders.h"
#include "desktop/shutdown.h"
#include "common/terminal_text.h"
#include "desktop/theme.h"
#include "users/user_store.h"
#include "common/version.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <memory>
#include <optional>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

// The command line as given.
QStringList givenArguments(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// What the command line alone answers, before a display is needed: a usage error (status
// 2), --help and --version. Nothing when the program goes on to its windows.
std::optional<int> answeredWithoutWindow(const Result<CommandLine>& line)
{
    if (!line) {
        writePrintable(stderr, u"tarnwick: %1\n"_s.arg(line.reason()) + usage());
        return 2;
    }
    if (line->help) {
        writePrintable(stdout, usage());
        return 0;
    }
    if (line->version) {
        writePrintable(stdout, versionLine(u"tarnwick"));
        return 0;
    }
    return std::nullopt;
}

// The folder with Data and Quests. When it is not found the reader is told where it was
// looked for, and the program goes on from its own folder: it can play without the intro clip.
QString dataFolder(Desktop& desktop, const QString& programDir)
{
    const Result<QString> found = findDataFolder(programDir);
    if (found)
        return *found;
    writePrintable(stderr, u"tarnwick: %1\n"_s.arg(found.reason()));
    desktop.message(nullptr,
                    {found.reason(), u"Tarnwick"_s, MessageButtons::Ok, MessageIcon::Exclamation});
    return programDir;
}

// Opening the intro is the whole start; it leads to the login window, once (or the login
// window comes at once). The intro is made only when it is shown: a screen reader must not
// find a window that never comes.
std::unique_ptr<Intro> openFirstWindow(PlayerWindows& windows, bool noIntro, const QString& dataDir)
{
    if (noIntro) {
        windows.openLogin();
        return nullptr;
    }
    auto intro = std::make_unique<Intro>(QDir(dataDir).filePath(u"Data/Intro.avi"_s));
    QObject::connect(intro.get(), &Intro::left, intro.get(), [&windows] { windows.openLogin(); });
    centreOnScreen(*intro);
    intro->show();
    return intro;
}

} // namespace

int main(int argc, char* argv[])
{
    const Result<CommandLine> line =
        parseCommandLine(givenArguments(argc, argv), QDir::currentPath());
    if (const std::optional<int> status = answeredWithoutWindow(line))
        return *status;
    // The command line is the program's alone: Qt is given none of it, so that a quest named
    // like one of Qt's options ("tarnwick -- -reverse") is only ever a quest.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QTranslator qtRussian;
    useRussianQtDialogs(app, qtRussian);
    useInterfaceFont();
    applyTheme(Theme::System);

    const QString programDir = QCoreApplication::applicationDirPath();
    const QString tempParent = tempParentFolder(
        programDir, QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    QtDesktop desktop(tempParent);
    const QString dataDir = dataFolder(desktop, programDir);
    UserStore users;
    // The reader's game, its generator seeded once, from the clock.
    PlayerWindows windows(desktop, users, dataDir, GameSession::clockSeed());
    // Each reader's place in each quest, kept in the user's data folder, never beside a quest.
    // Saves go where Load game looks: the data folder's Quests (beside the program in a
    // build), or the account's own folder when that cannot be written (an installed copy).
    const QDir appData(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    windows.setGameFolders(appData.filePath(u"resume"_s), QDir(dataDir).filePath(u"Quests"_s),
                           appData.filePath(u"saves"_s));
    windows.setStartQuest(line->quest);

    const std::unique_ptr<Intro> intro = openFirstWindow(windows, line->noIntro, dataDir);
#ifdef TARNWICK_LEAVE_AT_FIRST_WINDOW // bench/startup_login: the start-up alone is measured
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
#endif
    app.exec();
    windows.finishWriting(); // nothing is torn down after this
    quitGame(tempParent);
}
