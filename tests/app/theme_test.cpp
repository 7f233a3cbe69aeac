// SPDX-License-Identifier: GPL-3.0-or-later
// The themes as the windows around the game are drawn in them: every control of the login,
// new-user and About windows, a tooltip and a menu, looked at pixel by pixel.
#include "intro_about/about_window.h"
#include "users/login_window.h"
#include "users/new_user_window.h"
#include "support/quest_files.h"
#include "support/scripted_desktop.h"
#include "desktop/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// How light the widget is drawn near its right edge, halfway down: away from the text of a
// button, a field or a list, and inside its frame.
int lightnessBesideText(QWidget& widget)
{
    const QImage drawn = widget.grab().toImage();
    return drawn.pixelColor(drawn.width() - 5, drawn.height() / 2).lightness();
}

// The theme as the reader chooses it: the windows take it as the event loop turns.
void choose(Theme theme)
{
    applyTheme(theme);
    QCoreApplication::processEvents();
}

// The tooltip on the screen, if one shows.
QWidget* shownToolTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

class ThemeTest : public ::testing::Test
{
protected:
    ThemeTest() : store(dir.path(u"users.ini"_s)), login(store, desktop)
    {
        login.reloadUsers();
        login.show();
        login.newUserWindow().show();
        about.show();
    }
    ~ThemeTest() override { applyTheme(Theme::System); }

    // Every control of the three windows, by name.
    QList<QWidget*> controls()
    {
        QList<QWidget*> all;
        for (QWidget* window :
             {static_cast<QWidget*>(&login), static_cast<QWidget*>(&login.newUserWindow()),
              static_cast<QWidget*>(&about)})
            for (QWidget* w : window->findChildren<QWidget*>())
                if (w->isVisibleTo(window) &&
                    (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                     qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w)))
                    all << w;
        return all;
    }

    QuestDir dir;
    ScriptedDesktop desktop;
    UserStore store;
    LoginWindow login;
    AboutWindow about;
};

} // namespace

TEST_F(ThemeTest, EveryControlOfTheWindowsFollowsTheTheme)
{
    ASSERT_EQ(controls().size(), 13); // 4 buttons, the list and its field; 3 fields, 2 buttons; 2
    for (const Theme theme : {Theme::Dark, Theme::Light, Theme::Dark}) {
        choose(theme);
        const bool dark = theme == Theme::Dark;
        for (QWidget* w : controls()) {
            SCOPED_TRACE(testing::Message() << themeName(theme).toStdString() << ": "
                                            << w->objectName().toStdString());
            const int lightness = lightnessBesideText(*w);
            if (dark) {
                EXPECT_LT(lightness, 100);
            } else {
                EXPECT_GT(lightness, 160);
            }
        }
    }
}

TEST_F(ThemeTest, ATooltipTakesTheThemeEvenWhenItWasShownBefore)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const Theme theme : {Theme::Light, Theme::Dark, Theme::Light}) {
        SCOPED_TRACE(themeName(theme).toStdString());
        choose(theme);
        QToolTip::showText(window.mapToGlobal(QPoint(10, 10)), u"Войти в сторожку"_s, &window);
        QWidget* tip = shownToolTip();
        ASSERT_NE(tip, nullptr);
        const int lightness = lightnessBesideText(*tip);
        if (theme == Theme::Dark) {
            EXPECT_LT(lightness, 100);
        } else {
            EXPECT_GT(lightness, 160);
        }
    }
    QToolTip::hideText();
}

TEST_F(ThemeTest, AMenuHasAnEdgeThatShows)
{
    for (const Theme theme : {Theme::Dark, Theme::Light}) {
        SCOPED_TRACE(themeName(theme).toStdString());
        choose(theme);
        QMenu menu;
        for (const QString& item : {u"Новая игра"_s, u"Загрузить квест"_s, u"Выход"_s})
            menu.addAction(item);
        menu.adjustSize();
        const QImage drawn = menu.grab().toImage();
        const int edge = drawn.pixelColor(0, drawn.height() / 2).lightness();
        const int inside = drawn.pixelColor(drawn.width() - 5, drawn.height() / 2).lightness();
        // Against the menu itself, and against a window of the theme behind it.
        const int window = menu.palette().color(QPalette::Window).lightness();
        EXPECT_GE(std::abs(edge - inside), 40) << edge << " / " << inside;
        EXPECT_GE(std::abs(edge - window), 40) << edge << " / " << window;
    }
}
