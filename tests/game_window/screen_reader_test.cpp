// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds of the game window and what it is told after a turn, on the
// offscreen platform, read through Qt's accessibility interfaces.
#include "accessible_tree.h"
#include "game_window_fixture.h"
#include "inventory_change.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Two choices first; the second leads to a section of seven (the window tall, its picture
// shown), which gains an item; the first to a section of none, which loses it again.
const QStringList choosing = {
    u"pln Развилка"_s,
    u"btn Empty,Никуда"_s,
    u"btn Many,Много дорог"_s,
    u"End"_s,
    u":Many"_s,
    u"pln Семь дорог"_s,
    u"inv+ 2,ключ"_s,
    u"btn Empty,Первая"_s,
    u"btn Empty,Вторая"_s,
    u"btn Empty,Третья"_s,
    u"btn Empty,Четвёртая"_s,
    u"btn Empty,Пятая"_s,
    u"btn Empty,Шестая"_s,
    u"btn Empty,Седьмая и самая длинная дорога из всех что только есть здесь"_s,
    u"End"_s,
    u":Empty"_s,
    u"pln Тупик"_s,
    u"invkill ключ"_s,
    u"End"_s,
};

class ScreenReaderTest : public GameWindowTest
{
protected:
    GameWindow& open() { return GameWindowTest::open(choosing); }
    GameWindow& openShown()
    {
        open();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }
    QStringList choicesRead() const
    {
        return namesOf(accessibleTree(window.get()), QAccessible::Button);
    }
};

} // namespace

TEST_F(ScreenReaderTest, EveryControlIsNamedInRussian)
{
    open();
    struct Case
    {
        QString object;
        QAccessible::Role role;
        QString name;
        QString description;
    };
    for (const Case& c : {
             Case{u"narrative"_s, QAccessible::EditableText, u"Текст"_s, u"Текст квеста"_s},
             Case{u"inventory"_s, QAccessible::List, u"Инвентарь"_s, QString()},
             // The caption as the quest gives it, its closing blank too.
             Case{u"choice1"_s, QAccessible::Button, u"Никуда "_s, u"Клавиша 1"_s},
             Case{u"choice2"_s, QAccessible::Button, u"Много дорог "_s, u"Клавиша 2"_s},
         }) {
        SCOPED_TRACE(c.object.toStdString());
        QAccessibleInterface* node =
            QAccessible::queryAccessibleInterface(child<QWidget>(c.object));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), c.role);
        EXPECT_EQ(node->text(QAccessible::Name), c.name);
        EXPECT_EQ(node->text(QAccessible::Description), c.description);
    }
    // The keys of the last choices too: the digit row ends with "0", "-" and "=".
    EXPECT_EQ(button(9)->accessibleDescription(), u"Клавиша 0"_s);
    EXPECT_EQ(button(11)->accessibleDescription(), u"Клавиша ="_s);
}

TEST_F(ScreenReaderTest, FreeSlotsAndThePictureAreLeftOutAndTheRestIsWhole)
{
    open();
    const auto* picture = child<QLabel>(u"icon"_s);
    EXPECT_EQ(choicesRead(), (QStringList{u"Никуда "_s, u"Много дорог "_s}));

    button(1)->click(); // seven choices: the window tall, its picture shown
    ASSERT_TRUE(button(6)->isEnabled());
    ASSERT_FALSE(picture->isHidden());
    const QList<Accessible> tree = accessibleTree(window.get());
    EXPECT_EQ(namesOf(tree, QAccessible::Button),
              (QStringList{u"Первая "_s, u"Вторая "_s, u"Третья "_s, u"Четвёртая "_s, u"Пятая "_s,
                           u"Шестая "_s,
                           u"Седьмая и самая длинная дорога из всех что только есть здесь "_s}));
    EXPECT_TRUE(button(6)->text().endsWith(u"…"_s)); // read whole although cut
    EXPECT_FALSE(contains(tree, picture));
    for (const Accessible& node : tree)
        EXPECT_NE(node.name, u"Velmora"_s) << "a placeholder caption is offered";

    // Whoever reaches a choice from the panel finds it again at its index, and its parent.
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(window->centralWidget());
    for (int i = 0; i < panel->childCount(); ++i) {
        QAccessibleInterface* node = panel->child(i);
        EXPECT_EQ(panel->indexOfChild(node), i);
        EXPECT_EQ(node->parent()->object(), window->centralWidget());
    }
    EXPECT_EQ(panel->indexOfChild(QAccessible::queryAccessibleInterface(button(7))), -1);

    button(0)->click(); // none at all
    EXPECT_EQ(choicesRead(), QStringList());
    EXPECT_EQ(panel->childCount(), 3); // the text, the inventory and the announcement
}

TEST_F(ScreenReaderTest, TabSkipsTheFreeSlots)
{
    openShown();
    button(1)->setFocus();
    QTest::keyClick(button(1), Qt::Key_Tab); // past ten free slots, round to the text
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(u"narrative"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), button(1));
}

TEST_F(ScreenReaderTest, AltTakesTheKeyboardToTheMenus)
{
    openShown();
    QMenuBar* bar = window->menuBar();
    QTest::keyPress(button(0), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(button(0), Qt::Key_Alt);
    ASSERT_NE(bar->activeAction(), nullptr);
    QStringList reached{bar->activeAction()->text()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(bar, Qt::Key_Right);
        reached << bar->activeAction()->text();
    }
    EXPECT_EQ(reached, (QStringList{u"Файл"_s, u"Вид"_s, u"Пользователи"_s, u"Помощь"_s}));
    QTest::keyClick(bar, Qt::Key_Escape);
}

TEST_F(ScreenReaderTest, ATurnLeavesTheFocusOnTheFirstChoiceAndTheInventorySaysWhatChanged)
{
    openShown();
    auto* inventory = child<QListWidget>(u"inventory"_s);
    ASSERT_EQ(QApplication::focusWidget(), button(0));
    EXPECT_EQ(inventory->accessibleDescription(), QString());

    QTest::keyClick(button(0), Qt::Key_2); // the second choice, from the keyboard
    EXPECT_EQ(QApplication::focusWidget(), button(0));
    EXPECT_EQ(inventory->accessibleDescription(), u"Получено: ключ, 2 шт."_s);
    // Announced as a notification: the new text, then what the inventory gained.
    QAccessibleInterface* announcement =
        QAccessible::queryAccessibleInterface(child<QWidget>(u"announcer"_s));
    EXPECT_EQ(announcement->role(), QAccessible::Notification);
    EXPECT_EQ(announcement->text(QAccessible::Name), u"Семь дорог Получено: ключ, 2 шт."_s);

    button(0)->click(); // loses it; no choice is left, the focus is on the text
    EXPECT_EQ(inventory->accessibleDescription(), u"Потеряно: ключ, 2 шт."_s);
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(u"narrative"_s));

    window->newGame(); // nothing gained or lost: nothing is said of the inventory
    EXPECT_EQ(inventory->accessibleDescription(), QString());
    EXPECT_EQ(announcement->text(QAccessible::Name), u"Развилка"_s);
    EXPECT_EQ(QApplication::focusWidget(), button(0));
}

TEST(InventoryChange, SaysWhatATurnGainedAndLost)
{
    using Rows = QList<InventoryRow>;
    const InventoryRow blank{};
    struct Case
    {
        const char* what;
        Rows before;
        Rows after;
        QString told;
    };
    for (const Case& c : {
             Case{"nothing", {blank}, {blank, blank}, QString()},
             Case{"a new item",
                  {blank},
                  {{u"1шт. фонарь "_s, 1}, blank},
                  u"Получено: фонарь, 1 шт."_s},
             Case{"more of one",
                  {{u"2шт. ключ "_s, 2}},
                  {{u"5шт. ключ "_s, 5}},
                  u"Получено: ключ, 3 шт."_s},
             Case{"fewer of one",
                  {{u"5шт. ключ "_s, 5}},
                  {{u"2шт. ключ "_s, 2}},
                  u"Потеряно: ключ, 3 шт."_s},
             Case{"a row gone",
                  {{u"1шт. фонарь "_s, 1}, blank},
                  {blank},
                  u"Потеряно: фонарь, 1 шт."_s},
             Case{"the same item in another letter case",
                  {{u"2шт. Ключ "_s, 2}},
                  {{u"3шт. КЛЮЧ "_s, 3}},
                  u"Получено: КЛЮЧ, 1 шт."_s},
             Case{"a row whose text changed, not its count",
                  {{u"2шт. ключ "_s, 2}},
                  {{u"два шт. ключ "_s, 2}},
                  QString()},
             Case{"gains and losses together, in the order of the lists",
                  {{u"1шт. хлеб "_s, 1}, {u"1шт. нож "_s, 1}},
                  {{u"1шт. нож "_s, 1}, {u"2шт. монета "_s, 2}, {u"1шт. шляпа "_s, 1}},
                  u"Получено: монета, 2 шт.; шляпа, 1 шт. Потеряно: хлеб, 1 шт."_s},
             Case{"counts at the ends of their range",
                  {{u"-2147483648шт. долг "_s, -2147483647 - 1}},
                  {{u"2147483647шт. долг "_s, 2147483647}},
                  u"Получено: долг, 4294967295 шт."_s},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(inventoryChange(c.before, c.after), c.told);
    }
}
