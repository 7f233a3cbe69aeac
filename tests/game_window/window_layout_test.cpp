// SPDX-License-Identifier: GPL-3.0-or-later
// The game window's room, on the offscreen platform: drawn larger by the reader and kept so,
// the text scrolled from anywhere, only the choices there are drawn, each with its key, a
// zoom step that leaves the window where the reader put it, the last quest offered first,
// and File, "Сохранить игру…".
#include "support/game_window_fixture.h"
#include "game_window/key_marked_button.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class LayoutTest : public GameWindowTest
{
protected:
    // As the reader drags its border: the size is kept once they have let go.
    void drag(GameWindow& w, QSize to)
    {
        w.resize(to);
        settle();
    }
    // The sizes settled: the window's wait for them ended by the timer event it waits for,
    // sent now, once what the platform has still to say about the size has been said.
    void settle()
    {
        QApplication::processEvents();
        auto* keep = child<QTimer>(u"keepSize"_s);
        ASSERT_TRUE(keep->isActive()) << "no resize to judge";
        QTimerEvent due(keep->timerId());
        QCoreApplication::sendEvent(keep, &due);
        EXPECT_FALSE(keep->isActive());
    }
};

// Two choices, one making the window tall with seven, and back.
const QStringList twoAndSeven = {
    u"pln Первая строка."_s,
    u"btn Tall,Дальше"_s,
    u"btn Tall,Ещё"_s,
    u"End"_s,
    u":Tall"_s,
    u"btn Short,Назад"_s,
    u"btn Tall,2"_s,
    u"btn Tall,3"_s,
    u"btn Tall,4"_s,
    u"btn Tall,5"_s,
    u"btn Tall,6"_s,
    u"btn Tall,7"_s,
    u"End"_s,
    u":Short"_s,
    u"btn Tall,Дальше"_s,
    u"End"_s,
};

} // namespace

TEST_F(LayoutTest, TheReadersRoomGoesToTextAndInventoryAtEveryZoomAndIsKept)
{
    GameWindow& w = open(twoAndSeven);
    w.show();
    int kept = 0;
    QObject::connect(&w, &GameWindow::settingsChanged, [&] { ++kept; });
    const QSize least = w.size();
    EXPECT_EQ(w.minimumSize(), least); // the layout as made is the least
    const auto narrative = [this] { return child<QWidget>(u"narrative"_s)->geometry(); };
    const auto inventory = [this] { return child<QWidget>(u"inventory"_s)->geometry(); };
    const QRect text0 = narrative(), list0 = inventory(), choice0 = button(0)->geometry();
    const QRect choice1 = button(1)->geometry();

    const QSize extra(210, 120);
    drag(w, least + extra);
    EXPECT_EQ(w.settings().extraSize, extra);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(narrative().height(), text0.height() + extra.height());
    EXPECT_EQ(inventory().height(), list0.height() + extra.height());
    EXPECT_EQ(narrative().width() + inventory().width(),
              text0.width() + list0.width() + extra.width());
    EXPECT_GT(narrative().width(), text0.width());
    EXPECT_EQ(inventory().right(), list0.right() + extra.width()); // at the window's edge
    // The choices keep their grid, below the text.
    EXPECT_EQ(button(0)->geometry(), choice0.translated(0, extra.height()));
    EXPECT_EQ(button(1)->geometry(), choice1.translated(0, extra.height()));
    EXPECT_LT(narrative().bottom(), button(0)->geometry().top());

    w.pressChoice(0); // tall: its rows added below, the room kept
    EXPECT_EQ(w.size(), w.leastSize() + extra);
    EXPECT_LE(button(6)->geometry().bottom(), w.height() - w.menuBar()->height());
    w.pressChoice(0);
    for (const int zoom : {150, 200, 100}) {
        SCOPED_TRACE(zoom);
        w.setZoom(zoom);
        EXPECT_EQ(w.minimumSize(), w.leastSize());
        EXPECT_EQ(w.size(), w.leastSize() + extra);
        settle();
        EXPECT_EQ(w.settings().extraSize, extra); // the program's resizes are not the reader's
    }
    EXPECT_EQ(w.size(), least + extra);

    // Each reader has their own room: none for one who never gave any.
    ReaderSettings other;
    w.applySettings(other);
    EXPECT_EQ(w.size(), least);
    other.extraSize = QSize(40, 30);
    w.applySettings(other);
    EXPECT_EQ(w.size(), least + QSize(40, 30));
}

TEST_F(LayoutTest, TheReadersRoomNeverTakesTheWindowBeyondTheScreen)
{
    desktop.area = QRect(0, 0, 800, 600);
    GameWindow& w = open(twoAndSeven);
    ReaderSettings settings;
    settings.extraSize = QSize(5000, 5000); // kept on a larger screen
    w.applySettings(settings);
    w.pressChoice(0);
    EXPECT_LE(w.width(), 800);
    EXPECT_LE(w.height(), 600);
    EXPECT_GT(w.width(), w.leastSize().width());
    EXPECT_EQ(w.settings().extraSize, QSize(5000, 5000)); // still the reader's wish
}

TEST_F(LayoutTest, PageKeysAndCtrlHomeEndScrollTheTextWhereverTheFocusIs)
{
    QStringList quest;
    for (int i = 1; i <= 60; ++i)
        quest << u"pln Строка %1."_s.arg(i);
    GameWindow& w = open(quest << u"btn A,Дальше"_s << u"End"_s);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QScrollBar* bar = child<QAbstractScrollArea>(u"narrative"_s)->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (QWidget* focus : {static_cast<QWidget*>(button(0)), child<QWidget>(u"inventory"_s),
                           child<QWidget>(u"narrative"_s)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(bar->value(), 0);
        QTest::keyClick(focus, Qt::Key_PageDown);
        EXPECT_EQ(bar->value(), std::min(bar->pageStep(), bar->maximum()));
        QTest::keyClick(focus, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(bar->value(), bar->maximum());
        QTest::keyClick(focus, Qt::Key_PageUp);
        EXPECT_EQ(bar->value(), bar->maximum() - bar->pageStep());
        EXPECT_EQ(QApplication::focusWidget(), focus); // the focus stays
    }
    EXPECT_EQ(session->state().screenText.count(u"Строка"_s), 60); // no choice was made
}

TEST_F(LayoutTest, OnlyTheChoicesThereAreAreDrawnEachMarkedWithItsKey)
{
    GameWindow& w = open(twoAndSeven);
    w.show();
    const QString keys = u"1234567890-="_s;
    for (const int shown : {2, 7}) {
        SCOPED_TRACE(shown);
        for (int i = 0; i < 12; ++i) {
            auto* b = qobject_cast<KeyMarkedButton*>(button(i));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->isVisible(), i < shown);
            EXPECT_EQ(b->key(), keys[i]);
            // The mark is drawn only: the caption, its name (without the closing blank) and its
            // tooltip are the quest's.
            const QString caption = session->state().buttons[i].caption;
            EXPECT_EQ(b->text().trimmed(), caption.trimmed());
            EXPECT_EQ(b->accessibleName(), i < shown ? caption.trimmed() : QString());
            EXPECT_FALSE(b->toolTip().contains(keys[i]));
            EXPECT_EQ(b->accessibleDescription(), u"Клавиша %1"_s.arg(keys[i]));
            // In the corner, clear of the caption.
            EXPECT_TRUE(b->rect().contains(b->markRect()));
            EXPECT_LT(b->markRect().width(), b->width() / 6);
        }
        if (shown == 2)
            w.pressChoice(0);
    }
    // Free slots keep their caption in the state, and are still out of Tab's way.
    EXPECT_EQ(session->state().buttons[11].caption, u"Velmora"_s);
    EXPECT_FALSE(button(11)->isEnabled());
}

TEST_F(LayoutTest, TheKeyMarkIsPaintedInTheButtonsCorner)
{
    // The same button with and without a key: they differ in the mark's corner alone.
    QWidget parent;
    KeyMarkedButton marked(u'7', &parent), blank(u' ', &parent);
    for (KeyMarkedButton* b : {&marked, &blank}) {
        b->setText(u"Дальше"_s);
        b->resize(160, 50);
    }
    const QImage a = marked.grab().toImage(), b = blank.grab().toImage();
    ASSERT_EQ(a.size(), b.size());
    const QRect mark = marked.markRect();
    int inMark = 0, elsewhere = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++(mark.contains(x * marked.width() / a.width(), y * marked.height() / a.height())
                       ? inMark
                       : elsewhere);
    EXPECT_GT(inMark, 0);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(LayoutTest, AZoomStepMovesTheWindowOnlyAsFarAsTheScreenNeedsAndBack)
{
    desktop.area = QRect(0, 0, 1600, 1000);
    GameWindow& w = open(twoAndSeven);
    w.show();
    w.move(700, 300);
    w.setZoom(150);
    EXPECT_EQ(w.pos(), QPoint(700, 300)); // room enough: where the reader put it
    w.setZoom(200);
    EXPECT_TRUE(desktop.area.contains(w.geometry()));
    EXPECT_LT(w.x(), 700);
    w.setZoom(100);
    EXPECT_EQ(w.pos(), QPoint(700, 300)); // back where it was
    w.move(20, 40);                       // the reader's new place is the one kept
    w.setZoom(200);
    w.setZoom(125);
    EXPECT_EQ(w.pos(), QPoint(20, 40));
}

TEST_F(LayoutTest, AtTheStartTheReadersLastQuestIsChosenInTheDialog)
{
    ASSERT_TRUE(QDir().mkpath(dir.path(u"мои"_s)));
    const QString last = dir.write(u"мои/Замок.qst"_s, QStringList{u"pln Замок."_s});
    makeWindow();
    ReaderSettings settings;
    settings.recentQuests = {last, dir.path(u"q.qst"_s)};
    window->applySettings(settings);
    desktop.files = {last}; // Enter
    window->start();
    ASSERT_EQ(desktop.fileRequests.size(), 1);
    EXPECT_EQ(desktop.fileRequests[0].initialDir, dir.path(u"мои"_s));
    EXPECT_EQ(desktop.fileRequests[0].fileName, u"Замок.qst"_s);
    EXPECT_EQ(text(), u"Замок. \n"_s);
    // Load quest later offers the folder, nothing chosen; a last quest that is gone, nothing.
    trigger(u"loadQuest"_s);
    EXPECT_EQ(desktop.fileRequests.last().fileName, QString());
    ASSERT_TRUE(QFile::remove(last));
    desktop.fileRequests.clear();
    makeWindow();
    window->applySettings(settings);
    window->start();
    ASSERT_FALSE(desktop.fileRequests.isEmpty());
    EXPECT_EQ(desktop.fileRequests[0].fileName, QString());
    EXPECT_EQ(desktop.fileRequests[0].initialDir, dir.path(u"program/Quests"_s));
}

TEST_F(LayoutTest, FileSaveGameWritesBetweenTurnsAndLoadGameListsIt)
{
    open({u"pln Зал."_s, u"inv+ ключ"_s, u"x=4"_s, u"btn A,Дальше"_s, u"End"_s});
    auto* save = child<QAction>(u"saveGame"_s);
    EXPECT_EQ(save->text(), u"Сохранить игру…"_s);
    EXPECT_EQ(save->shortcut(), QKeySequence(u"Ctrl+S"_s));
    const GameState before = session->state();
    desktop.files = {dir.path(u"program/Quests/вечер"_s)};
    save->trigger();
    const FileDialogRequest asked = desktop.fileRequests.last();
    EXPECT_EQ(asked.title, u"Куда вы хотите сохраниться?"_s);
    EXPECT_EQ(asked.initialDir, dir.path(u"program/Quests"_s));
    ASSERT_TRUE(asked.listsFile);
    EXPECT_TRUE(asked.listsFile(u"утро.Default.qsv"_s));
    EXPECT_FALSE(asked.listsFile(u"утро.Иван.qsv"_s));
    const QString file = dir.path(u"program/Quests/вечер.Default.qsv"_s);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(session->state().screenText, before.screenText); // saving changes nothing

    trigger(u"newGame"_s);
    desktop.files = {file};
    trigger(u"loadGame"_s);
    EXPECT_EQ(desktop.fileRequests.last().initialDir, dir.path(u"program/Quests"_s));
    // After New game's screen, the saved one; the same choices, items and variables.
    EXPECT_TRUE(session->state().screenText.endsWith(before.screenText));
    EXPECT_EQ(session->state().rows().mid(0, 1), before.rows().mid(0, 1)); // the key
    EXPECT_EQ(session->state().invMax(), 0);
    EXPECT_EQ(session->state().vars(), before.vars());
    EXPECT_EQ(session->state().buttons[1], before.buttons[0]);
}
