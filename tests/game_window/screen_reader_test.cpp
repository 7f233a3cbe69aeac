// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds of the game window and what it is told after a turn, on the
// offscreen platform, read through Qt's accessibility interfaces.
#include "support/accessible_tree.h"
#include "support/game_window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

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
             // A paragraph: screen readers put no role word "текст" after its name.
             Case{u"narrative"_s, QAccessible::Paragraph, u"Текст квеста"_s, QString()},
             Case{u"inventory"_s, QAccessible::List, u"Инвентарь"_s, u"Инвентарь пуст"_s},
             // The caption as the quest gives it, without its closing blank.
             Case{u"choice1"_s, QAccessible::Button, u"Никуда"_s, u"Клавиша 1"_s},
             Case{u"choice2"_s, QAccessible::Button, u"Много дорог"_s, u"Клавиша 2"_s},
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
    // The window by its caption, without the blank the caption opens with.
    EXPECT_EQ(window->windowTitle(), u" Tarnwick v1.01"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.get())->text(QAccessible::Name),
              u"Tarnwick v1.01"_s);
}

TEST_F(ScreenReaderTest, TheTextIsReadLineByLineWhereTheCaretIs)
{
    open();
    auto* narrative = child<NarrativeView>(u"narrative"_s);
    narrative->setText(u"Первая строка\nВторая строка"_s);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(narrative);
    ASSERT_EQ(node, QAccessible::queryAccessibleInterface(narrative)); // one, whoever asks
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(window->centralWidget());
    EXPECT_EQ(panel->child(panel->indexOfChild(node)), node);
    EXPECT_EQ(node->parent()->object(), window->centralWidget());
    QAccessibleTextInterface* text = node->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), narrative->toPlainText().size());
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(16, QAccessible::LineBoundary, &start, &end), u"Вторая строка"_s);
    EXPECT_EQ(start, 14);
    QTest::keyClick(narrative, Qt::Key_Down); // the caret, as a screen reader follows it
    EXPECT_EQ(text->cursorPosition(), narrative->caretPosition());
    EXPECT_GT(text->cursorPosition(), 0);
    EXPECT_TRUE(node->state().readOnly);
    EXPECT_TRUE(node->state().focusable);
}

TEST_F(ScreenReaderTest, FreeSlotsAndThePictureAreLeftOutAndTheRestIsWhole)
{
    open();
    const auto* picture = child<QLabel>(u"icon"_s);
    EXPECT_EQ(choicesRead(), (QStringList{u"Никуда"_s, u"Много дорог"_s}));

    button(1)->click(); // seven choices: the window tall, its picture shown
    ASSERT_TRUE(button(6)->isEnabled());
    ASSERT_FALSE(picture->isHidden());
    const QList<Accessible> tree = accessibleTree(window.get());
    EXPECT_EQ(
        namesOf(tree, QAccessible::Button),
        (QStringList{u"Первая"_s, u"Вторая"_s, u"Третья"_s, u"Четвёртая"_s, u"Пятая"_s, u"Шестая"_s,
                     u"Седьмая и самая длинная дорога из всех что только есть здесь"_s}));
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
    QTest::keyClick(bar, Qt::Key_Escape);
    ASSERT_EQ(bar->activeAction(), nullptr);

    QTest::keyClick(button(0), Qt::Key_F10); // F10 as well, its menu open at once
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction()->text(), u"Файл"_s);
    EXPECT_EQ(QApplication::activePopupWidget(), bar->activeAction()->menu());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

TEST_F(ScreenReaderTest, AltDeliveredAgainAfterAScreenReaderAnsweredLeavesTheMenusOpen)
{
    openShown();
    QWindow* handle = window->windowHandle();
    QMenuBar* bar = window->menuBar();
    // Alt tapped quicker than the screen reader answers: pressed and let go, through the
    // window system as a real key comes, the menu bar takes the keyboard...
    QTest::keyPress(handle, Qt::Key_Alt);
    QTest::keyRelease(handle, Qt::Key_Alt);
    ASSERT_NE(bar->activeAction(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), bar);
    // ...and then the key is delivered again, as Qt does once the reader has answered:
    // posted, each a copy whose modifiers are the ones it reports (Alt's own turned over).
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::postEvent(handle,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
        QCoreApplication::postEvent(handle,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier));
        QCoreApplication::processEvents();
        ASSERT_NE(bar->activeAction(), nullptr) << "the menus closed at delivery " << i + 1;
        EXPECT_EQ(bar->activeAction()->text(), u"Файл"_s);
        EXPECT_EQ(QApplication::focusWidget(), bar);
    }
    QTest::keyClick(bar, Qt::Key_Escape); // back where the reader was
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), button(0));
}

TEST_F(ScreenReaderTest, ATurnIsAnnouncedWithItsChoicesAndTheFocusOnTheFirst)
{
    openShown();
    auto* inventory = child<QListWidget>(u"inventory"_s);
    QAccessibleInterface* announcement =
        QAccessible::queryAccessibleInterface(child<QWidget>(u"announcer"_s));
    ASSERT_EQ(announcement->role(), QAccessible::Notification);
    const auto said = [&] { return announcement->text(QAccessible::Name); };
    ASSERT_EQ(QApplication::focusWidget(), button(0));
    EXPECT_EQ(inventory->accessibleDescription(), u"Инвентарь пуст"_s);
    // The first screen is announced once the window is active, after the window is said.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !said().isEmpty(); }, 1000));
    EXPECT_EQ(said(), u"Развилка Инвентарь пуст. Варианты: 1 — Никуда; 2 — Много дорог"_s);

    QTest::keyClick(button(0), Qt::Key_2); // the second choice, from the keyboard
    EXPECT_EQ(QApplication::focusWidget(), button(0));
    EXPECT_EQ(inventory->accessibleDescription(), u"Получено: ключ, 2 штуки"_s);
    EXPECT_EQ(said(), u"Семь дорог Получено: ключ, 2 штуки. Варианты: 1 — Первая; 2 — Вторая; "
                      u"3 — Третья; 4 — Четвёртая; 5 — Пятая; 6 — Шестая; 7 — Седьмая и самая "
                      u"длинная дорога из всех что только есть здесь"_s);

    // Its one row, and none of the blank rows after it, which the list still holds.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(inventory);
    ASSERT_EQ(inventory->count(), 2);
    ASSERT_EQ(list->childCount(), 1);
    QAccessibleInterface* row = list->child(0);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), u"2шт. ключ "_s);
    EXPECT_EQ(row->parent(), list);
    EXPECT_EQ(list->indexOfChild(row), 0);
    EXPECT_EQ(list->child(1), nullptr);
    inventory->setFocus();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown}) {
        QTest::keyClick(inventory, key);
        EXPECT_EQ(inventory->currentRow(), 0) << "the keys left the items for a blank row";
    }
    EXPECT_EQ(list->focusChild(), row);
    EXPECT_TRUE(row->state().focused);

    button(0)->setFocus();
    button(0)->click(); // loses it; no choice is left, the focus is on the text
    EXPECT_EQ(list->childCount(), 0);
    EXPECT_FALSE(row->isValid());
    EXPECT_EQ(inventory->accessibleDescription(), u"Инвентарь пуст"_s);
    EXPECT_EQ(said(), u"Тупик Потеряно: ключ, 2 штуки."_s);
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(u"narrative"_s));

    window->newGame(); // where the reader stands, not what they lost
    EXPECT_EQ(said(), u"Развилка Инвентарь пуст. Варианты: 1 — Никуда; 2 — Много дорог"_s);
    EXPECT_EQ(QApplication::focusWidget(), button(0));
}

TEST_F(ScreenReaderTest, AfterTheResumeQuestionAndLoadGameTheFocusIsOnTheFirstChoice)
{
    openShown();
    session->setResumeFolder(dir.path(u"resume"_s));
    window->setResumeEnabled(true);
    button(1)->click(); // seven ways: where the reader left the quest
    const QString quest = dir.path(u"q.qst"_s);
    const QString save =
        dir.write(u"s.Default.qsv"_s, QStringList{u"PrintLn загружено"_s, u"Btn Empty,Снова"_s});
    struct Case
    {
        const char* name;
        QList<std::optional<QString>> files; // what the file dialog answers
        QString last;                        // the last choice then
    };
    for (const Case& c : {
             Case{"Load quest of the same quest, Yes to the question", {quest}, u"Седьмая"_s},
             Case{"Load game", {save}, u"Снова"_s}, // the saved game's choice after the seven
         }) {
        SCOPED_TRACE(c.name);
        child<QWidget>(u"narrative"_s)->setFocus(); // where the reader was
        desktop.files = c.files;
        desktop.messages.clear();
        trigger(c.files.first() == save ? u"loadGame"_s : u"loadQuest"_s);
        EXPECT_EQ(desktop.messages.size(), c.files.first() == save ? 0 : 1); // the question
        EXPECT_TRUE(choicesRead().last().startsWith(c.last))
            << choicesRead().join(u'|').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), button(0));
        EXPECT_TRUE(window->isActiveWindow());
    }
}

TEST_F(ScreenReaderTest, BackFromADialogTheWindowIsActiveWithTheFocusOnTheFirstChoice)
{
    openShown();
    auto* text = child<QWidget>(u"narrative"_s);
    text->setFocus(); // where the reader was: Qt would give the focus back there
    QDialog dialog(window.get());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == button(0); }, 2000))
        << "the focus is on " << QApplication::focusWidget();
    EXPECT_TRUE(window->isActiveWindow());
}
