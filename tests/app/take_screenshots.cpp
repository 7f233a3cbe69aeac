// SPDX-License-Identifier: GPL-3.0-or-later
// take_screenshots: the pictures of the game window in docs/ (at 100 % and 200 %, also drawn
// larger by the reader, and, in the dark theme, of a message box and the file dialog over
// it), taken from the screen of a real X server with a window manager, frame and all. Run by
// scripts/screenshots.sh:
//   take_screenshots QUEST OUTPUT_FOLDER
#include "game_window/game_window.h"
#include "support/screenshots.h"
#include "support/scripted_desktop.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <functional>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

bool shoot(GameWindow& window, const QString& file)
{
    return shootArea([&window] { return frameOf(window); }, file);
}

// A box of the real desktop over the window.
bool shootBoxOver(GameWindow& window, const QString& file, const std::function<void()>& open)
{
    return shootBox([&window](const QWidget& box) { return frameOf(window).united(frameOf(box)); },
                    file, open);
}

// The small window of a turn that runs long, over the game window, taken once it is drawn;
// then its "Остановить" pressed.
bool shootProgress(GameWindow& window, const QString& file)
{
    const QString loop = QDir(QDir::tempPath()).filePath(u"tarnwick-long-turn.qst"_s);
    QFile quest(loop);
    if (!quest.open(QIODevice::WriteOnly) ||
        quest.write("pln \xc4\xee\xeb\xe3\xe8\xe9 \xf5\xee\xe4.\r\n:Loop\r\nX=X+1\r\n"
                    "goto Loop\r\n") < 0)
        return false;
    quest.close();
    bool saved = false;
    QTimer shot;
    QObject::connect(&shot, &QTimer::timeout, [&] {
        auto* progress = window.findChild<QDialog*>(u"turnProgress"_s);
        if (!progress || !progress->isVisible())
            return;
        shot.stop();
        saved = shootArea([&] { return frameOf(window).united(frameOf(*progress)); }, file);
        progress->findChild<QPushButton*>(u"stopTurn"_s)->click();
    });
    shot.start(100);
    window.openQuest(loop);
    QFile::remove(loop);
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: take_screenshots QUEST OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    QTranslator qtRussian;
    lookAsThePlayer(app, qtRussian);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!windowManagerReady())
        return 1;

    ScriptedDesktop desktop; // every message box answered, as a reader would
    desktop.area = QApplication::primaryScreen()->availableGeometry();
    desktop.files = {QString::fromLocal8Bit(argv[1])};
    GameSession session(1);
    GameWindow window(desktop, session, QDir::tempPath());
    window.start();
    window.placeOnScreen();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // The sample quest: into the lodge, where the choices are long.
    window.pressChoice(0);
    bool saved = shoot(window, out.filePath(u"window-short.png"_s));
    // Take the lamp, climb to the attic, open the chest, take a coin: the tall window.
    for (const int choice : {0, 0, 2, 3, 2})
        window.pressChoice(choice);
    saved = shoot(window, out.filePath(u"window-tall.png"_s)) && saved;
    window.setZoom(200);
    saved = shoot(window, out.filePath(u"window-200.png"_s)) && saved;
    // Drawn larger, as the reader drags the border; the room is kept at the next zoom step.
    window.resize(window.size() + QSize(90, 160)); // as far as the screen goes
    saved = shoot(window, out.filePath(u"window-200-larger.png"_s)) && saved;
    window.setZoom(100);
    saved = shoot(window, out.filePath(u"window-larger.png"_s)) && saved;
    ReaderSettings least = window.settings();
    least.extraSize = QSize(0, 0);
    window.applySettings(least);
    window.setTheme(Theme::Dark);
    saved = shoot(window, out.filePath(u"window-dark.png"_s)) && saved;
    // The desktop's own boxes and dialogs take the theme too.
    QtDesktop real(QDir::tempPath());
    saved = shootBoxOver(window, out.filePath(u"message-dark.png"_s),
                         [&] {
                             real.message(&window, {u"Вы остаётесь в игре?"_s, u"Выход?"_s,
                                                    MessageButtons::YesNo, MessageIcon::Question,
                                                    MessageAnswer::Yes});
                         }) &&
            saved;
    saved =
        shootBoxOver(window, out.filePath(u"dialog-dark.png"_s),
                     [&] {
                         real.openFile(&window,
                                       {u"Какой квест вы хотите загрузить?"_s,
                                        u"Квесты Draventa (*.qst)"_s,
                                        u"qst"_s,
                                        QFileInfo(QString::fromLocal8Bit(argv[1])).absolutePath(),
                                        QString(),
                                        {}});
                     }) &&
        saved;
    saved = shootProgress(window, out.filePath(u"turn-progress.png"_s)) && saved;
    return saved ? 0 : 1;
}
