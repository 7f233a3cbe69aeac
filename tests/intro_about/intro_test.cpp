// SPDX-License-Identifier: GPL-3.0-or-later
// The intro's bar and its switch to the clip, the way on to the login window, and the About
// window's round trip, on the offscreen platform.
#include "intro_about/about_window.h"
#include "support/accessible_tree.h"
#include "game_window/game_window.h"
#include "intro_about/intro.h"
#include "support/quest_files.h"
#include "support/scripted_desktop.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Sends a button-less mouse move straight to the widget, at half its width and a third of its
// height. Global and local positions name the same point, and sendEvent delivers it before
// returning, so the caller can check its effect on the next line.
void moveMouseOver(QWidget* widget)
{
    const QPointF local(widget->width() / 2.0, widget->height() / 3.0);
    QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The clip's player module as found, and each way it can fail: the intro then goes on with a
// black container alike, as when the clip will not play.
struct PlayerModule
{
    // Label for SCOPED_TRACE, so a failure names which module case it came from.
    const char* what;
    QString path;
    // Whether the intro is expected to build a real QVideoWidget for the clip. Otherwise the intro
    // uses a plain black container.
    bool plays;
};

// Builds four module paths, and only the first is expected to play. The others are a path that
// does not exist, a text file written under the module's name, and a real shared library that
// lacks the maker. A failed write is recorded with ADD_FAILURE, but the list is still returned.
QList<PlayerModule> playerModules(const QTemporaryDir& scratch)
{
    const QString notALibrary = scratch.filePath(u"intro-clip.so"_s);
    QFile file(notALibrary);
    if (!file.open(QIODevice::WriteOnly) || file.write("not a library\n") < 0)
        ADD_FAILURE() << "cannot write " << notALibrary.toStdString();
    Dl_info qtCore{};
    // dladdr fills dli_fname with the file of the loaded library that holds qVersion, which is
    // QtCore's own shared object.
    dladdr(reinterpret_cast<void*>(&qVersion), &qtCore); // a library without the maker
    return {{"the build's own", Intro::installedClipPlayer(), true},
            {"missing", scratch.filePath(u"none/intro-clip.so"_s), false},
            {"not a library", notALibrary, false},
            {"without the maker", QString::fromLocal8Bit(qtCore.dli_fname), false}};
}

} // namespace

TEST(Intro, BlockColoursRunFromBlueThroughGreenToRed)
{
    struct Case
    {
        int barX;
        QColor colour;
    };
    // Each x is a block's left edge, a multiple of 6, as the bar test below steps. 0 is pure blue,
    // 156 and 162 are the neighbouring blocks around green, and 318 is the last block, almost pure
    // red.
    for (const Case& c :
         {Case{0, QColor(0, 0, 255)}, Case{6, QColor(5, 10, 251)}, Case{78, QColor(62, 125, 194)},
          Case{156, QColor(125, 250, 131)}, Case{162, QColor(130, 253, 126)},
          Case{240, QColor(192, 128, 64)}, Case{318, QColor(254, 3, 2)}}) {
        EXPECT_EQ(Intro::blockColour(c.barX), c.colour) << c.barX;
    }
}

TEST(Intro, FiftyFourBlocksThenTheClipAcrossTheScreenWithOrWithoutItsPlayer)
{
    const QTemporaryDir scratch;
    for (const PlayerModule& module : playerModules(scratch)) {
        SCOPED_TRACE(module.what);
        // A missing clip: the container stays black.
        Intro intro(u"/nonexistent/Intro.avi"_s, module.path);
        // With the timers stopped, the bar grows only when drawNextBlock is called, so every block
        // can be checked in turn.
        intro.stopTimers();
        intro.show();
        auto* bar = intro.findChild<QWidget*>(u"colourBar"_s);
        auto* splash = intro.findChild<QLabel*>(u"splash"_s);
        auto* clip = intro.findChild<QWidget*>(u"clip"_s);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->inherits("QVideoWidget"), module.plays);
        EXPECT_EQ(clip->parentWidget(), &intro);
        EXPECT_FALSE(clip->isVisible());
        EXPECT_EQ(clip->palette().color(QPalette::Window), QColor(Qt::black));
        EXPECT_TRUE(clip->autoFillBackground());
        EXPECT_EQ(clip->accessibleName(), u"Вступительный ролик"_s);
        EXPECT_EQ(intro.size(), QSize(321, 243));
        EXPECT_EQ(bar->geometry(), QRect(0, 224, 321, 17));
        // Left edge of the block about to be drawn; each block is 6 pixels wide.
        int left = 0;
        bool ledOn = false;
        QObject::connect(&intro, &Intro::left, [&] { ledOn = true; });
        intro.loadClip();
        // Fifty-four blocks of 6 pixels end at 54 × 6 = 324, which is the barX expected after the
        // loop, past the bar's 321 pixels.
        for (int block = 1; block <= 54; ++block) {
            ASSERT_FALSE(intro.clipShown()) << block;
            moveMouseOver(&intro); // nothing happens while the bar grows
            moveMouseOver(bar);
            intro.drawNextBlock();
            const QImage& drawn = static_cast<ColourBar*>(bar)->image();
            EXPECT_EQ(QColor(drawn.pixel(left, 0)), Intro::blockColour(left));
            // For block 54, left is 318 and left + 5 is 323, so the right edge is checked at 320,
            // the bar's last column. Row 16 is the bottom row of the 17-pixel bar.
            const int right = std::min(left + 5, 320); // the last block is cut at the edge
            EXPECT_EQ(QColor(drawn.pixel(right, 16)), Intro::blockColour(left));
            left += 6;
        }
        // Neither the mouse moves over the window nor those over the bar during growth may emit
        // left.
        EXPECT_FALSE(ledOn);
        EXPECT_EQ(intro.barX(), 324);
        EXPECT_TRUE(intro.clipShown());
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FALSE(splash->isVisible());
        EXPECT_EQ(clip->width(), intro.width());
        // The clip is 10% taller than the window: 243 × 1.1 = 267.3, rounded to 267. It starts at
        // the top, so the extra height falls below the window's bottom edge.
        EXPECT_EQ(clip->height(), qRound(intro.height() * 1.1));
        EXPECT_EQ(clip->pos(), QPoint(0, 0));
        // Once the clip shows, one mouse move is enough to emit left and hide the intro.
        moveMouseOver(clip);
        EXPECT_TRUE(ledOn);
        EXPECT_FALSE(intro.isVisible());
    }
}

TEST(Intro, AnyKeyLeadsOnOnceTheClipPlaysWithOrWithoutItsPlayer)
{
    const QTemporaryDir scratch;
    for (const PlayerModule& module : playerModules(scratch)) {
        SCOPED_TRACE(module.what);
        Intro intro(u"/nonexistent/Intro.avi"_s, module.path);
        intro.stopTimers();
        intro.show();
        bool ledOn = false;
        QObject::connect(&intro, &Intro::left, [&] { ledOn = true; });
        intro.loadClip();
        intro.drawNextBlock();
        // Space comes after the first block, so the bar is still growing and the key is ignored.
        QTest::keyClick(&intro, Qt::Key_Space); // as the mouse, nothing while the bar grows
        EXPECT_FALSE(ledOn);
        // Draws blocks until the switch to the clip happens, however many remain.
        while (!intro.clipShown())
            intro.drawNextBlock();
        // Shift alone, a bare modifier, still counts as a key that leads on.
        QTest::keyClick(&intro, Qt::Key_Shift); // any key at all
        EXPECT_TRUE(ledOn);
        EXPECT_FALSE(intro.isVisible());
    }
}

TEST(Intro, AScreenReaderFindsTheClipAndHowToGoOnNotThePictures)
{
    Intro intro(u"/nonexistent/Intro.avi"_s);
    intro.stopTimers();
    // The splash picture and the colour bar must stay out of the accessible tree; only the clip
    // and the window's name and hint are exposed.
    const QList<Accessible> tree = accessibleTree(&intro);
    ASSERT_FALSE(tree.isEmpty());
    EXPECT_EQ(tree.first().name, u"Заставка Tarnwick"_s);
    EXPECT_EQ(tree.first().description, u"Нажмите любую клавишу, чтобы продолжить"_s);
    EXPECT_TRUE(contains(tree, intro.findChild<QWidget*>(u"clip"_s)));
    EXPECT_FALSE(contains(tree, intro.findChild<QLabel*>(u"splash"_s)));
    EXPECT_FALSE(contains(tree, intro.findChild<QWidget*>(u"colourBar"_s)));

    AboutWindow about; // its title as it is, read without its leading blank
    // The window title keeps its leading blank, while the accessible name compared below has none.
    EXPECT_EQ(about.windowTitle(), u" О программе"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&about)->text(QAccessible::Name),
              u"О программе"_s);
    auto* notice = QAccessible::queryAccessibleInterface(about.findChild<QWidget*>(u"notice"_s));
    EXPECT_EQ(notice->text(QAccessible::Name), u"О программе"_s);
    auto* back = QAccessible::queryAccessibleInterface(about.findChild<QWidget*>(u"leave"_s));
    EXPECT_EQ(back->text(QAccessible::Name), u"Выход"_s);
    EXPECT_EQ(back->text(QAccessible::Description), u"Вернуться к игре"_s);
}

TEST(About, LeavingAboutReturnsToTheSameGame)
{
    QuestDir dir;
    ScriptedDesktop desktop;
    desktop.files = {dir.write(
        u"q.qst"_s, QStringList{u"pln Тут"_s, u"btn A,Дальше"_s, u"inv+ ключ"_s, u"x=3"_s})};
    GameSession session(1);
    GameWindow game(desktop, session, dir.path(u"program"_s));
    game.start();
    game.show();
    AboutWindow about;
    // The game hides itself when About is requested, as the checks after the trigger show. These
    // two connections only bring each window back.
    QObject::connect(&game, &GameWindow::aboutRequested, &about, &QWidget::show);
    QObject::connect(&about, &AboutWindow::back, &game, &QWidget::show);
    // The state is copied before the round trip and compared field by field afterwards, so showing
    // About must not run or reset anything in the game.
    const GameState before = session.state();

    game.findChild<QAction*>(u"about"_s)->trigger();
    EXPECT_FALSE(game.isVisible());
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), u" О программе"_s);
    auto* notice = about.findChild<QPlainTextEdit*>(u"notice"_s);
    EXPECT_TRUE(notice->toPlainText().contains(u"Velmora"_s));
    about.findChild<QPushButton*>(u"leave"_s)->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(game.isVisible());
    EXPECT_EQ(session.state().screenText, before.screenText);
    EXPECT_EQ(session.state().buttons, before.buttons);
    EXPECT_EQ(session.state().rows(), before.rows());
    EXPECT_EQ(session.state().vars(), before.vars());

    game.findChild<QAction*>(u"about"_s)->trigger();
    // close() goes through the close event, which must emit back just as the button does.
    about.close(); // the window manager's close leads back too
    EXPECT_TRUE(game.isVisible());
    game.findChild<QAction*>(u"about"_s)->trigger();
    QTest::keyClick(notice, Qt::Key_Escape); // and Escape, wherever the focus is
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(game.isVisible());
}

TEST(About, TheWholeTitleShowsAndTheNoticeIsOnlyRead)
{
    AboutWindow about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    QFont bold = about.font();
    bold.setBold(true);
    // Openbox's window icon, its three buttons and their padding take about 80 pixels.
    EXPECT_GE(about.width(), QFontMetrics(bold).horizontalAdvance(about.windowTitle()) + 80);
    auto* notice = about.findChild<QPlainTextEdit*>(u"notice"_s);
    auto* leave = about.findChild<QPushButton*>(u"leave"_s);
    for (QWidget* w : {static_cast<QWidget*>(notice), static_cast<QWidget*>(leave)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(about.rect().contains(w->geometry()));
        // Distance from the widget's right edge to the window's last column. For example, a width
        // of 300 with right at 289 gives 10, which must be within 2 of the widget's x.
        const int rightMargin = about.width() - 1 - w->geometry().right();
        EXPECT_LE(std::abs(rightMargin - w->x()), 2); // across the window, margins alike
    }
    // The keyboard stays with "Выход": a click on the notice takes no focus, typing changes
    // nothing, and no text cursor blinks there.
    QTest::mouseClick(notice->viewport(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), leave);
    const QString text = notice->toPlainText();
    QTest::keyClicks(notice, u"note"_s);
    EXPECT_EQ(notice->toPlainText(), text);
    EXPECT_FALSE(notice->hasFocus());
    // Return goes to whatever holds focus, which the checks above prove is the leave button, so it
    // closes the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter leaves, as "Выход"
    EXPECT_FALSE(about.isVisible());
}
