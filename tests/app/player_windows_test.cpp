// SPDX-License-Identifier: GPL-3.0-or-later
// The ways between the windows, on the offscreen platform: the login window at start-up
// and from the game's Users menu.
#include "game_window/narrative_view.h"
#include "app/player_windows.h"
#include "support/quest_files.h"
#include "support/scripted_desktop.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class WindowsTest : public ::testing::Test
{
protected:
    WindowsTest()
        : store(dir.path(u"users.ini"_s)), windows(desktop, store, dir.path(u"program"_s), 1)
    {}
    // Logs in as Default, which loads the game on a small quest.
    void play()
    {
        desktop.files = {dir.write(
            u"q.qst"_s, QStringList{u"pln Здесь"_s, u"btn A,Дальше"_s, u"inv+ ключ"_s, u"x=3"_s})};
        windows.login().logIn();
    }
    QString gameText()
    {
        return windows.game().findChild<NarrativeView*>(u"narrative"_s)->toPlainText();
    }

    QuestDir dir;
    ScriptedDesktop desktop;
    UserStore store;
    PlayerWindows windows;
};

struct Leaving
{
    const char* name;
    std::function<void(LoginWindow&)> leave;
    bool quits; // when the login window came from the Users menu; at start-up all quit
};

const Leaving leavingWays[] = {
    {"Escape", [](LoginWindow& login) { QTest::keyClick(&login, Qt::Key_Escape); }, false},
    {"close", [](LoginWindow& login) { login.close(); }, false}, // Alt+F4, the close box
    {"Выход", [](LoginWindow& login) { login.findChild<QPushButton*>(u"quit"_s)->click(); }, true},
};

} // namespace

TEST_F(WindowsTest, TheStartUpBuildsTheLoginWindowAlone)
{
    // The game and About windows cost the start-up nothing: each is made when first asked for.
    windows.openLogin();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<AboutWindow*>(window), nullptr);
        EXPECT_EQ(qobject_cast<GameWindow*>(window), nullptr);
    }
    play();
    windows.game().findChild<QAction*>(u"about"_s)->trigger();
    EXPECT_TRUE(windows.about().isVisible());
}

TEST_F(WindowsTest, LeavingTheLoginWindowAtStartUpEndsTheProgram)
{
    for (const Leaving& way : leavingWays) {
        SCOPED_TRACE(way.name);
        desktop.quits = 0;
        windows.openLogin();
        ASSERT_TRUE(windows.login().isVisible());
        way.leave(windows.login());
        EXPECT_EQ(desktop.quits, 1);
        EXPECT_FALSE(windows.game().isVisible());
        EXPECT_TRUE(desktop.fileRequests.isEmpty()); // no quest was asked for
        EXPECT_TRUE(windows.session().state().questPath.isEmpty());
    }
}

TEST_F(WindowsTest, LeavingTheLoginWindowFromTheUsersMenuReturnsToTheGame)
{
    windows.openLogin();
    play();
    ASSERT_TRUE(windows.game().isVisible());
    const GameState before = windows.session().state();
    for (const Leaving& way : leavingWays) {
        SCOPED_TRACE(way.name);
        desktop.quits = 0;
        windows.game().findChild<QAction*>(u"switchUser"_s)->trigger();
        ASSERT_TRUE(windows.login().isVisible());
        ASSERT_FALSE(windows.game().isVisible());
        way.leave(windows.login());
        EXPECT_EQ(desktop.quits, way.quits ? 1 : 0);
        if (way.quits)
            continue; // the real program has ended here
        EXPECT_FALSE(windows.login().isVisible());
        EXPECT_TRUE(windows.game().isVisible());
        EXPECT_EQ(windows.session().state().screenText, before.screenText);
        EXPECT_EQ(windows.session().state().buttons, before.buttons);
        EXPECT_EQ(windows.session().state().rows(), before.rows());
        EXPECT_EQ(windows.session().state().vars(), before.vars());
        EXPECT_EQ(windows.session().userName(), u"Default"_s);
        EXPECT_EQ(gameText(), u"Здесь \n"_s);
    }
    EXPECT_EQ(desktop.fileRequests.size(), 1); // the quest was asked for once only
}

// From the game's menus to another window, and back to the game.
struct WayBack
{
    const char* name;
    const char* command; // the game's menu item that leaves it
    std::function<void(PlayerWindows&)> back;
};

const WayBack waysBack[] = {
    {"login, Ок", "switchUser",
     [](PlayerWindows& w) { w.login().findChild<QPushButton*>(u"logIn"_s)->click(); }},
    {"login, Escape", "switchUser",
     [](PlayerWindows& w) { QTest::keyClick(&w.login(), Qt::Key_Escape); }},
    {"About, Выход", "about",
     [](PlayerWindows& w) { w.about().findChild<QPushButton*>(u"leave"_s)->click(); }},
    {"About, Escape", "about",
     [](PlayerWindows& w) { QTest::keyClick(&w.about(), Qt::Key_Escape); }},
};

TEST_F(WindowsTest, EveryWayBackLeavesTheGameActiveWithTheFocusOnTheFirstChoice)
{
    windows.openLogin();
    play();
    GameWindow& game = windows.game();
    auto* first = game.findChild<QPushButton*>(u"choice1"_s);
    for (const WayBack& way : waysBack) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&game));
        // Where the reader was: Qt gives the focus back there when the window shows again.
        game.findChild<QWidget*>(u"narrative"_s)->setFocus();
        game.findChild<QAction*>(QString::fromLatin1(way.command))->trigger();
        ASSERT_FALSE(game.isVisible());
        way.back(windows);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return game.isActiveWindow() && QApplication::focusWidget() == first; }, 2000))
            << "the focus is on " << QApplication::focusWidget();
        EXPECT_EQ(first->text().trimmed(), u"Дальше"_s);
    }
}

TEST_F(WindowsTest, AnotherUserFromTheUsersMenuKeepsTheGame)
{
    ASSERT_TRUE(store.write(u"Иван"_s, QString()));
    windows.openLogin();
    play();
    windows.game().findChild<QAction*>(u"switchUser"_s)->trigger();
    auto* names = windows.login().findChild<QComboBox*>(u"userList"_s);
    names->setCurrentIndex(names->findText(u"Иван"_s));
    windows.login().logIn();
    EXPECT_TRUE(windows.game().isVisible());
    EXPECT_EQ(windows.session().userName(), u"Иван"_s);
    EXPECT_EQ(gameText(), u"Здесь \n"_s);
    EXPECT_EQ(desktop.fileRequests.size(), 1);
}

TEST_F(WindowsTest, AQuestFromTheCommandLineReplacesTheFirstQuestion)
{
    const QString quest = dir.write(u"cli.qst"_s, QStringList{u"pln Из командной строки"_s});
    windows.setStartQuest(quest);
    windows.openLogin();
    windows.login().logIn(); // after the login as usual
    EXPECT_TRUE(desktop.fileRequests.isEmpty());
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_EQ(gameText(), u"Из командной строки \n"_s);
    EXPECT_EQ(windows.session().state().questPath, quest);
    EXPECT_EQ(windows.game().settings().recentQuests, QStringList{quest});
}

TEST_F(WindowsTest, AnUnreadableQuestFromTheCommandLineIsSaidSoThenAskedFor)
{
    windows.setStartQuest(dir.path(u"нет.qst"_s));
    windows.openLogin();
    play();                                // the quest prompt answers with a quest
    ASSERT_EQ(desktop.messages.size(), 2); // "нет.qst" cannot be read; then the quest's item
    EXPECT_TRUE(desktop.messages[0].prompt.contains(u"нет.qst"_s));
    EXPECT_EQ(desktop.fileRequests.size(), 1);
    EXPECT_EQ(gameText(), u"Здесь \n"_s);
}

TEST_F(WindowsTest, EachReaderFindsTheirOwnSettingsAfterLogin)
{
    ASSERT_TRUE(store.write(u"Иван"_s, QString()));
    windows.openLogin();
    play(); // as Default
    GameWindow& game = windows.game();
    game.setZoom(150);
    game.move(40, 30);
    game.findChild<QAction*>(u"switchUser"_s)->trigger(); // hidden: where it stands is kept
    auto* names = windows.login().findChild<QComboBox*>(u"userList"_s);
    names->setCurrentIndex(names->findText(u"Иван"_s));
    windows.login().logIn();
    EXPECT_EQ(game.zoom(), 100); // Иван has kept nothing yet
    EXPECT_TRUE(game.settings().recentQuests.isEmpty());
    game.setTheme(Theme::Dark);

    game.findChild<QAction*>(u"switchUser"_s)->trigger();
    names->setCurrentIndex(names->findText(u"Default"_s));
    windows.login().logIn();
    EXPECT_EQ(game.zoom(), 150);
    EXPECT_EQ(game.settings().theme, Theme::System);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              themePalette(Theme::System).color(QPalette::Window));
    EXPECT_EQ(game.pos(), QPoint(40, 30));
    EXPECT_EQ(game.settings().recentQuests.size(), 1);

    // The next run of the program finds them too.
    UserStore again(dir.path(u"users.ini"_s));
    PlayerWindows next(desktop, again, dir.path(u"program"_s), 1);
    next.openLogin();
    desktop.files = {dir.path(u"q.qst"_s)};
    next.login().logIn();
    EXPECT_EQ(next.game().zoom(), 150);
    EXPECT_EQ(next.game().pos(), QPoint(40, 30));
    applyTheme(Theme::System);
}

TEST_F(WindowsTest, SettingsThatCannotBeKeptAreSaidSoOnceAndThePlayGoesOn)
{
    windows.openLogin(); // "Default" written: nothing to say yet
    ASSERT_TRUE(desktop.messages.isEmpty());
    // From now on the file is a link: read, never written through.
    const QString ini = dir.path(u"users.ini"_s);
    const QString elsewhere = dir.path(u"elsewhere.ini"_s);
    ASSERT_TRUE(QFile::rename(ini, elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, ini));
    QFile file(elsewhere);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    play(); // the quest opened is one of the reader's settings
    windows.game().setZoom(150);
    windows.game().setTheme(Theme::Dark);
    QStringList titles;
    for (const MessageBoxRequest& box : desktop.messages)
        titles << box.title;
    EXPECT_EQ(titles, (QStringList{u"Настройки не сохраняются"_s, u"Ты получил предмет"_s}));
    EXPECT_EQ(gameText(), u"Здесь \n"_s);
    EXPECT_EQ(windows.game().zoom(), 150);
    file.seek(0);
    EXPECT_EQ(file.readAll(), kept);
    EXPECT_TRUE(QFileInfo(ini).isSymLink());
    applyTheme(Theme::System);
}

TEST_F(WindowsTest, TheNextStartOffersTheNameThatLoggedInLast)
{
    ASSERT_TRUE(store.write(u"Иван"_s, QString()));
    ASSERT_TRUE(store.write(u"Alice"_s, QString())); // row 0, before "Default"
    windows.openLogin();
    auto* names = windows.login().findChild<QComboBox*>(u"userList"_s);
    EXPECT_EQ(names->currentText(), u"Default"_s);
    names->setCurrentIndex(names->findText(u"Иван"_s));
    play();
    ASSERT_EQ(windows.session().userName(), u"Иван"_s);

    UserStore sameFile(dir.path(u"users.ini"_s));
    PlayerWindows next(desktop, sameFile, dir.path(u"program"_s), 1);
    next.openLogin();
    EXPECT_EQ(next.login().findChild<QComboBox*>(u"userList"_s)->currentText(), u"Иван"_s);
}
