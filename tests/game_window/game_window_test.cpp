// SPDX-License-Identifier: GPL-3.0-or-later
// The game window on the offscreen platform, its dialogs answered from a script.
#include "support/game_window_fixture.h"
#include "support/quest_files.h"
#include "session/reader_messages.h"
#include "support/scripted_desktop.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The quest most tests open: its start section prints a line, offers a button to Room2, gives two
// of an item and sets X to 5. Common prints a marker, and Room2 prints its own line and offers a
// button back to Start. Later tests rely on X holding 5 and on button 0 carrying the tag Room2.
const QStringList rooms = {
    u"pln Начало"_s,
    u"btn Room2,На север"_s,
    u"inv+ 2,ключ"_s,
    u"x=5"_s,
    u"End"_s,
    u":Common"_s,
    u"print [common]"_s,
    u"End"_s,
    u":Room2"_s,
    u"pln Комната два"_s,
    u"btn Start,Назад"_s,
    u"End"_s,
};

// Adds nothing to GameWindowTest; it only gives this file's window tests a suite name of their
// own.
class WindowTest : public GameWindowTest
{
};

// Many lines, so that the text scrolls.
QStringList manyLines(const QString& what)
{
    QStringList lines;
    // Thirty lines are more than the narrative view's 89 pixels of height can show, so the view
    // has something to scroll.
    for (int i = 1; i <= 30; ++i)
        lines << u"pln %1, строка %2."_s.arg(what).arg(i);
    return lines;
}

} // namespace

// However a turn changed the screen (grown between its message boxes, grown by a saved game
// onto a line without its end, set anew), the window shows what setting the whole text
// would: the same text and lines, the cursor and the scroll bar at the start.
TEST_F(WindowTest, TheTextGrownOrSetAnewIsWhatSettingItWholeShows)
{
    // The first turn prints thirty lines, then stops at a message box for the first "inv+", prints
    // thirty more and stops at a second box. It then ends with "print Без конца ", a line with no
    // line end, so the lines of the saved game are added onto it. The Next section prints thirty
    // lines again after the press.
    const QStringList quest = manyLines(u"Начало"_s) + QStringList{u"inv+ фонарь"_s} +
                              manyLines(u"Дальше"_s) +
                              QStringList{u"inv+ 2,хлеб"_s, u"print Без конца "_s,
                                          u"btn Next,Дальше"_s, u"End"_s, u":Next"_s} +
                              manyLines(u"Начало"_s) + QStringList{u"btn Next,Дальше"_s, u"End"_s};
    // A saved game of thirty printed lines. It is loaded twice: once onto the unfinished line, and
    // once after a press has set the text anew.
    const QString saved = dir.write(u"more.Default.qsv"_s, manyLines(u"Ещё"_s));
    int compared = 0;
    // Compares the view with a reference control that was handed the whole screen text at once.
    // Every way the screen was reached must match it in text, paragraph count, caret and scroll
    // position.
    const auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        ++compared;
        auto* shown = child<NarrativeView>(u"narrative"_s);
        QPlainTextEdit fresh; // Qt's own text control, holding the whole text
        // The session's screen text ends its lines with CR LF. They are turned into LF before the
        // text goes into the reference, so that both controls count the same paragraphs.
        fresh.setPlainText(QString(session->state().screenText).replace(u"\r\n"_s, u"\n"_s));
        EXPECT_EQ(shown->toPlainText(), fresh.toPlainText());
        EXPECT_EQ(shown->paragraphCount(), fresh.blockCount());
        EXPECT_EQ(shown->caretPosition(), 0);
        EXPECT_EQ(shown->verticalScrollBar()->value(), 0);
    };
    // Runs at every message box. Until the window exists and something has been printed, there is
    // nothing to compare, so those calls are skipped.
    desktop.onMessage = [&] {
        if (window && !session->state().screenText.isEmpty())
            compare("at a message box, the turn not over");
    };
    open(quest);
    compare("the first turn");
    // Each entry in desktop.files answers the next file dialog in turn.
    desktop.files = {saved};
    window->loadGame();
    compare("a saved game added lines");
    button(0)->click();
    compare("a press set the text anew");
    desktop.files = {saved};
    window->loadGame();
    compare("added again");
    // Six comparisons in all: the two "inv+" boxes inside the first turn, then the four explicit
    // calls. A count of four would mean that the checks at the message boxes never ran.
    EXPECT_EQ(compared, 6);
}

TEST_F(WindowTest, TheQuestPromptRepeatsOnRetryAndRunsTheChosenQuest)
{
    // Neither the first nor the second answer names a file. Each brings up the retry box, which is
    // answered Retry, so the quest prompt appears three times and the third one runs rooms.
    desktop.files = {std::nullopt, QString()};
    desktop.answers = {MessageAnswer::Retry, MessageAnswer::Retry};
    open(rooms);
    ASSERT_EQ(desktop.fileRequests.size(), 3);
    for (const FileDialogRequest& r : desktop.fileRequests) {
        EXPECT_EQ(r.title, u"Какой квест вы хотите загрузить?"_s);
        EXPECT_EQ(r.filter, u"Квесты Draventa (*.qst)"_s);
        EXPECT_EQ(r.defaultSuffix, u"qst"_s);
        EXPECT_EQ(r.initialDir, dir.path(u"program/Quests"_s));
    }
    // Enter asks again; Escape and closing the box mean Cancel.
    const MessageBoxRequest retry{
        u"Требуется ввести имя квеста!"_s, u"Введи имя!"_s,       MessageButtons::RetryCancel,
        MessageIcon::Exclamation,          MessageAnswer::Cancel, MessageAnswer::Retry};
    // Checked before indexing, so that a short list fails here instead of reading past its end.
    ASSERT_GE(desktop.messages.size(), 2);
    EXPECT_EQ(desktop.messages[0], retry);
    EXPECT_EQ(desktop.messages[1], retry);
    EXPECT_EQ(text(), u"Начало \n"_s);
    EXPECT_EQ(desktop.quits, 0);
}

TEST_F(WindowTest, CancellingTheFirstPromptEndsTheProgram)
{
    // No quest is written and the first prompt is cancelled: the program asks to quit once.
    desktop.answers = {MessageAnswer::Cancel};
    load();
    EXPECT_EQ(desktop.quits, 1);
    // Nothing is left open after the cancelled start.
    EXPECT_TRUE(session->game().openStreams().isEmpty());
}

TEST_F(WindowTest, TheFirstRunAndItsMessagesComeBeforeTheWindowShows)
{
    // Records the window's visibility at each message box. A single false proves that the first
    // turn, and its box, ran before the window was shown.
    QList<bool> visible;
    QString textAtMessage;
    desktop.onMessage = [&] {
        visible.append(window->isVisible());
        textAtMessage = text();
    };
    open(rooms);
    // The message of "inv+" comes with the text printed before it on the screen.
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].prompt, u"Ты получил 2шт. ключ "_s);
    EXPECT_EQ(visible, QList<bool>{false});
    EXPECT_EQ(textAtMessage, u"Начало \n"_s);
    // After "inv+ 2,ключ" the inventory shows the item with its count, followed by an empty row.
    EXPECT_EQ(rowTexts(), (QStringList{u"2шт. ключ "_s, u""_s}));
    // The count 2 is also stored as item data under Qt::UserRole.
    EXPECT_EQ(child<QListWidget>(u"inventory"_s)->item(0)->data(Qt::UserRole).toInt(), 2);
}

TEST_F(WindowTest, ANameTypedForAMissingFileIsReportedAndAskedAgain)
{
    // A name typed for a file that was never written. It is reported and the prompt comes again,
    // and then rooms is run.
    desktop.files = {dir.path(u"missing.qst"_s)};
    open(rooms);
    ASSERT_GE(desktop.messages.size(), 1);
    EXPECT_TRUE(desktop.messages[0].prompt.contains(u"missing.qst"_s));
    EXPECT_EQ(text(), u"Начало \n"_s);
}

TEST_F(WindowTest, AButtonRunsCommonThenItsSection)
{
    open(rooms);
    EXPECT_EQ(button(0)->text(), u"На север "_s);
    EXPECT_EQ(button(0)->property("tag").toString(), u"Room2"_s);
    EXPECT_TRUE(button(0)->isEnabled());
    EXPECT_FALSE(button(1)->isEnabled());
    // A slot with no choice is disabled and shows the caption "Velmora".
    EXPECT_EQ(button(1)->text(), u"Velmora"_s);
    button(0)->click();
    EXPECT_EQ(text(), u"Комната два \n"_s); // "Common" printed, then the screen was cleared
    EXPECT_EQ(button(0)->property("tag").toString(), u"Start"_s);
    button(1)->click(); // a disabled button does nothing
    EXPECT_EQ(text(), u"Комната два \n"_s);
}

TEST_F(WindowTest, ClsInCommonChangesTheTagThatIsRead)
{
    // Common clears the screen with "cls". After the press, the bare ":" section runs instead of
    // Room2, so only its text is left on the screen.
    open({u"btn Room2,Go"_s, u"End"_s, u":Common"_s, u"cls"_s, u"End"_s, u":"_s,
          u"print [bare label]"_s, u"End"_s, u":Room2"_s, u"print [room2]"_s, u"End"_s});
    button(0)->click();
    EXPECT_EQ(text(), u"[bare label]"_s);
}

TEST_F(WindowTest, NewGameAndLoadQuestResetWhatTheySay)
{
    open(rooms);
    button(0)->click();
    // New game runs the quest's start again after the press into Room2.
    trigger(u"newGame"_s);
    EXPECT_EQ(text(), u"Начало \n"_s);
    EXPECT_EQ(rowTexts(), (QStringList{u"2шт. ключ "_s, u""_s, u""_s}));
    EXPECT_EQ(session->state().varMax(), 0);

    // The quest prints "%1" unchanged, and it computes Y from an X it never sets.
    const QString other = dir.write(u"other.qst"_s, QStringList{u"pln x=%1"_s, u"y=x+1"_s});
    desktop.files = {other};
    trigger(u"loadQuest"_s);
    EXPECT_EQ(text(), u"x=%1 \n"_s);
    EXPECT_EQ(rowTexts(), (QStringList{u""_s, u""_s, u""_s}));
    // Y sits at index 1, so X still holds index 0 with its 5 from rooms: 5 + 1 = 6.
    EXPECT_EQ(session->state().vars()[1], (Variable{u"Y"_s, 6})); // X kept its 5
    // The new quest has no "btn", so the first slot is disabled.
    EXPECT_FALSE(button(0)->isEnabled());
}

TEST_F(WindowTest, ACancelledOrUnreadableLoadQuestChangesNothing)
{
    open(rooms);
    button(0)->click();
    // A snapshot of the state, compared after a cancelled and an unreadable quest load.
    const GameState before = session->state();
    const int messages = desktop.messages.size();
    // desktop.files is empty here, so the dialog comes back with no file.
    trigger(u"loadQuest"_s); // cancelled
    desktop.files = {dir.path(u"gone.qst"_s)};
    trigger(u"loadQuest"_s);
    // Only the unreadable file brings a message; the cancelled dialog adds none.
    ASSERT_EQ(desktop.messages.size(), messages + 1);
    EXPECT_TRUE(desktop.messages.last().prompt.contains(u"gone.qst"_s));
    EXPECT_EQ(session->state().screenText, before.screenText);
    EXPECT_EQ(session->state().questPath, before.questPath);
    EXPECT_EQ(text(), u"Комната два \n"_s);
}

TEST_F(WindowTest, ExitAndTheCloseBoxAskFirst)
{
    open(rooms);
    const MessageBoxRequest question{u"Вы остаётесь в игре?"_s, u"Выход?"_s, MessageButtons::YesNo,
                                     MessageIcon::Question,
                                     MessageAnswer::Yes}; // closing it keeps the game
    // Yes means staying in the game, so there is no quit; No quits.
    desktop.answers = {MessageAnswer::Yes};
    trigger(u"exit"_s);
    EXPECT_EQ(desktop.messages.last(), question);
    EXPECT_EQ(desktop.quits, 0);
    desktop.answers = {MessageAnswer::No};
    trigger(u"exit"_s);
    EXPECT_EQ(desktop.quits, 1);
    // Shown again before the close box is tried. Yes keeps the quit count at 1, and No raises it
    // to 2.
    window->show();
    desktop.answers = {MessageAnswer::Yes};
    window->close();
    EXPECT_EQ(desktop.quits, 1);
    desktop.answers = {MessageAnswer::No};
    window->close();
    EXPECT_EQ(desktop.quits, 2);
}

TEST_F(WindowTest, TheSeventhButtonMakesTheWindowTall)
{
    // The start section offers six choices. R0 offers one button, and each of R1 to R5 offers
    // seven, which is one more than the first two rows hold.
    QStringList quest;
    for (int i = 0; i < 6; ++i)
        quest << u"btn R%1,Выбор %1"_s.arg(i);
    quest << u"End"_s << u":Common"_s << u"End"_s << u":R0"_s << u"btn a,b"_s << u"End"_s;
    for (int i = 1; i < 6; ++i)
        quest << u":R%1"_s.arg(i) << u"btn a,b"_s << u"btn a,b"_s << u"btn a,b"_s << u"btn a,b"_s
              << u"btn a,b"_s << u"btn a,b"_s << u"btn a,b"_s << u"End"_s;
    GameWindow& w = open(quest);
    w.show();
    const auto* inner = w.centralWidget();
    const auto* image = child<QLabel>(u"icon"_s);
    // Short: rows 0 and 1 show, rows 2 and 3 lie below the window's edge.
    EXPECT_LE(button(5)->geometry().bottom(), inner->height());
    EXPECT_GE(button(6)->geometry().top(), inner->height());
    EXPECT_FALSE(image->isVisibleTo(&w));
    const int shortHeight = w.height();
    // The second choice leads to R1 and its seven buttons.
    button(1)->click(); // seven buttons
    EXPECT_TRUE(button(6)->isEnabled());
    w.layout()->activate();
    EXPECT_LE(button(11)->geometry().bottom(), inner->height());
    EXPECT_LE(image->geometry().bottom(), inner->height());
    EXPECT_TRUE(image->isVisibleTo(&w));
    // The window grows by (4620 - 3420) / 15 = 1200 / 15 = 80 pixels, enough to uncover rows 2 and
    // 3 and the image.
    EXPECT_EQ(w.height() - shortHeight, (4620 - 3420) / 15);
    // After growing, the window's minimum equals its size, so it cannot be shrunk until it is
    // short again.
    EXPECT_EQ(w.minimumSize(), w.size()); // the least it may be
    button(0)->click();                   // one button: short again
    w.layout()->activate();
    EXPECT_EQ(w.height(), shortHeight);
    EXPECT_GE(button(6)->geometry().top(), inner->height());
    EXPECT_FALSE(image->isVisibleTo(&w));
}

TEST_F(WindowTest, ControlsAndMenusAreLaidOutAsDesigned)
{
    GameWindow& w = open(rooms);
    EXPECT_EQ(w.windowTitle(), u" Tarnwick v1.01"_s);
    // 6930 / 15 gives a width of 462 pixels. The inventory's right edge, 344 + 113, fits inside
    // it.
    EXPECT_EQ(w.width(), 6930 / 15);
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* txt = child<QWidget>(u"narrative"_s);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(txt)->state().readOnly);
    EXPECT_EQ(txt->geometry(), QRect(8, 8, 329, 89));
    EXPECT_EQ(child<QListWidget>(u"inventory"_s)->geometry(), QRect(344, 8, 113, 160));
    EXPECT_EQ(button(0)->geometry(), QRect(8, 104, 105, 33));
    // Buttons sit in three columns 112 pixels apart and rows 40 pixels apart. Button 11 is in row
    // 3, column 2: x = 8 + 2 * 112 = 232, y = 104 + 3 * 40 = 224.
    EXPECT_EQ(button(11)->geometry(), QRect(232, 224, 105, 33));

    // One expected menu entry. An empty text marks a separator, as the loop below checks.
    struct Item
    {
        QString name;
        QString text;
        QString shortcut;
        bool enabled;
    };
    const QList<Item> file = {{u"newGame"_s, u"Новая игра"_s, u"Ctrl+N"_s, true},
                              {u"loadGame"_s, u"Загрузить игру"_s, u"Ctrl+L"_s, true},
                              {u"saveGame"_s, u"Сохранить игру…"_s, u"Ctrl+S"_s, true},
                              {u"fileSeparator1"_s, u""_s, u""_s, true},
                              {u"loadQuest"_s, u"Загрузить квест"_s, u"Ctrl+Q"_s, true},
                              // the quest just opened: the one recent quest
                              {u"recentQuests"_s, u"Недавние квесты"_s, u""_s, true},
                              {u"fileSeparator2"_s, u""_s, u""_s, true},
                              {u"exit"_s, u"Выход"_s, u"Ctrl+X"_s, true}};
    const QList<Item> view = {
        {u"zoomIn"_s, u"Крупнее"_s, u"Ctrl+="_s, true},
        {u"zoomOut"_s, u"Мельче"_s, u"Ctrl+-"_s, false},
        {u"zoomReset"_s, u"Обычный размер"_s, u"Ctrl+0"_s, false},
        {u"zoomSteps"_s, u"Масштаб"_s, u""_s, true},
        {u"viewSeparator1"_s, u""_s, u""_s, true},
        {u"darkTheme"_s, u"Тёмная тема"_s, u""_s, true},
        {u"lightTheme"_s, u"Светлая тема"_s, u""_s, true},
        {u"systemTheme"_s, u"Как в системе"_s, u""_s, true},
        {u"viewSeparator2"_s, u""_s, u""_s, true},
        {u"resumeWhereLeft"_s, u"Продолжать с места остановки"_s, u""_s, true}};
    // The menu bar holds exactly four menus, in this order. Only the first two have their entries
    // checked one by one.
    const QList<QAction*> menus = w.menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->text(), u"Файл"_s);
    EXPECT_EQ(menus[1]->text(), u"Вид"_s);
    EXPECT_EQ(menus[2]->text(), u"Пользователи"_s);
    EXPECT_EQ(menus[3]->text(), u"Помощь"_s);
    for (const auto& [menu, expected] : {std::pair{menus[0], file}, std::pair{menus[1], view}}) {
        SCOPED_TRACE(menu->text().toStdString());
        const QList<QAction*> items = menu->menu()->actions();
        ASSERT_EQ(items.size(), expected.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->objectName(), expected[i].name);
            // An entry counts as a separator exactly when its expected text is empty.
            EXPECT_EQ(items[i]->isSeparator(), expected[i].text.isEmpty());
            EXPECT_EQ(items[i]->text(), expected[i].text);
            EXPECT_EQ(items[i]->shortcut().toString(), expected[i].shortcut);
            EXPECT_EQ(items[i]->isEnabled(), expected[i].enabled);
        }
    }
    // zoomIn has a second shortcut. shortcut() gives only the first of them, so both are checked
    // here.
    EXPECT_EQ(child<QAction>(u"zoomIn"_s)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(u"Ctrl+="_s), QKeySequence(u"Ctrl++"_s)}));
    EXPECT_TRUE(child<QAction>(u"systemTheme"_s)->isChecked()); // the default
    EXPECT_TRUE(child<QAction>(u"resumeWhereLeft"_s)->isChecked());
    EXPECT_EQ(menus[2]->menu()->actions().value(0)->text(), u"Войти под другим именем"_s);
    EXPECT_EQ(menus[3]->menu()->actions().value(0)->text(), u"О программе"_s);

    // Focus moves from the text to the list and on through the twelve buttons.
    QStringList chain;
    QWidget* next = txt;
    // Walks the focus chain, keeping each wanted name once, since the chain loops back on itself.
    // It stops after 14 names, and after 200 steps at most in case some name never turns up.
    for (int i = 0; i < 200 && chain.size() < 14; ++i, next = next->nextInFocusChain())
        if (next->objectName() == u"narrative"_s || next->objectName() == u"inventory"_s ||
            next->objectName().startsWith(u"choice"_s))
            if (!chain.contains(next->objectName()))
                chain << next->objectName();
    QStringList expected{u"narrative"_s, u"inventory"_s};
    // Choice object names count from 1, so button(0) is "choice1".
    for (int i = 0; i < 12; ++i)
        expected << u"choice%1"_s.arg(i + 1);
    EXPECT_EQ(chain, expected);
}

TEST_F(WindowTest, AStuckQuestIsStoppedAndTheReaderGetsTheWindowBack)
{
    // The chosen button jumps to a section that jumps to itself forever.
    desktop.files.append(dir.write(
        u"q.qst"_s, QStringList{u"btn Loop,Loop"_s, u"End"_s, u":Loop"_s, u"goto Loop"_s}));
    makeWindow();
    // Limits are set between makeWindow and start, so that they already hold for the first turn. A
    // limit of 5000 stops the loop with the "quest stopped" box, and the game stays playable.
    session->setLimits({5000});
    window->start();
    button(0)->click();
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].title, u"Квест остановлен"_s);
    trigger(u"newGame"_s); // the game goes on
    EXPECT_TRUE(button(0)->isEnabled());
}

TEST_F(WindowTest, AFarGotoLoopIsStoppedByWhatItReads)
{
    // A fixture quest whose goto loop is stopped by the second limit. The prompt reports 100000
    // lines read, before the first limit of 2,000,000 is reached.
    desktop.files.append(QStringLiteral(FIXTURES "/far_goto_loop.qst"));
    makeWindow();
    session->setLimits({2'000'000, 100'000});
    window->start();
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].title, u"Квест остановлен"_s);
    EXPECT_TRUE(desktop.messages[0].prompt.contains(u"прочитал 100000 строк"_s));
}

TEST_F(WindowTest, ALongTurnShowsItsProgressAndTheReaderMayStopIt)
{
    // Loop adds one to X and prints a dot each round, forever. Short counts Y to 3000 and then
    // prints "short".
    open({u"X=0"_s, u"btn Loop,Loop"_s, u"btn Short,Short"_s, u"End"_s, u":Loop"_s, u"X=X+1"_s,
          u"p ."_s, u"goto Loop"_s, u":Short"_s, u"Y=0"_s, u":S"_s, u"Y=Y+1"_s,
          u"if Y<3000 then goto S"_s, u"pln short"_s});
    EXPECT_EQ(window->findChild<QDialog*>(u"turnProgress"_s), nullptr); // a short turn
    qint64 now = 0;
    // Every read of the turn clock advances it by 10, so time passes only as the turn asks for it.
    session->setTurnClock([&] { return now += 10; });
    QString linesShown;
    QString screenShown;
    bool modal = false;
    QTimer reader; // acts once the progress window lets events through
    // Fires during the event processing the progress window allows. It records what is shown,
    // tries the game window's own controls, then presses Stop.
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* progress = window->findChild<QDialog*>(u"turnProgress"_s);
        if (!progress || !progress->isVisible())
            return;
        reader.stop();
        linesShown = progress->findChild<QLabel*>(u"linesRun"_s)->text();
        screenShown = text();
        modal = progress->windowModality() == Qt::WindowModal && progress->isWindow();
        button(0)->click(); // the game window's own controls start no turn inside it
        trigger(u"newGame"_s);
        progress->findChild<QPushButton*>(u"stopTurn"_s)->click();
    });
    // A zero-interval timer fires whenever events are processed, and here that happens inside the
    // running turn.
    reader.start(0);
    button(0)->click();
    EXPECT_TRUE(modal);
    // The progress window appeared only once the fake clock had passed two seconds, which takes at
    // least 200 reads of 10.
    EXPECT_GE(now, 2000);
    EXPECT_TRUE(linesShown.startsWith(u"Выполнено строк: "_s)) << linesShown.toStdString();
    EXPECT_TRUE(screenShown.startsWith(u"..."_s)); // drawn as it stood when it was shown
    EXPECT_FALSE(window->findChild<QDialog*>(u"turnProgress"_s)->isVisible());
    // Stopped with the screen as it stands: a dot for every round that ran.
    const qsizetype rounds = qsizetype(session->state().vars()[0].value);
    EXPECT_GT(rounds, 1000);
    // A screen of dots only shows that the click and the new game tried inside the progress window
    // changed nothing.
    EXPECT_EQ(text(), QString(rounds, u'.'));
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].title, u"Квест остановлен"_s);
    EXPECT_TRUE(desktop.messages[0].prompt.contains(u"выполнил"_s));
    // A turn that runs less than two seconds (35 questions) is not shown.
    bool shownAgain = false;
    // Records whether the progress window is ever visible while the short turn runs.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        shownAgain = shownAgain || window->findChild<QDialog*>(u"turnProgress"_s)->isVisible();
    });
    watch.start(0);
    trigger(u"newGame"_s); // the buttons went with the screen
    button(1)->click();
    EXPECT_FALSE(shownAgain);
    EXPECT_TRUE(text().startsWith(u"short"_s));
    EXPECT_EQ(desktop.messages.size(), 1);
}

TEST_F(WindowTest, ATurnThatTakesTooMuchMemoryIsStopped)
{
    desktop.files.append(dir.write(
        u"q.qst"_s, QStringList{u":Top"_s, u"p "_s + QString(1000, u'x'), u"goto Top"_s}));
    makeWindow();
    // 4 << 20 is 4194304 bytes. The lower bound checked below is (2 << 20) * 4 / 5 - 1000 =
    // 1676721 characters.
    session->setLimits({-1, -1, -1, 4 << 20}); // the 256 MB of a reader's turn, less
    window->start();
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].prompt, u"Квест остановлен: он занял слишком много памяти."_s);
    // The window shows the whole screen text that the session holds when the turn is stopped.
    EXPECT_EQ(text().size(), session->state().screenText.size());
    // The text came near the bound: two bytes a character, and room for a quarter more.
    EXPECT_GT(text().size(), (2 << 20) * 4 / 5 - 1000);
}

TEST_F(WindowTest, AQuestThatReadsWithoutEndOrHasAHugeLineStillOpens)
{
    // A file of the kernel's that says it is empty and reads without end: an empty quest.
    desktop.files.append(u"/proc/self/pagemap"_s);
    // load is used instead of open, so no quest is written and the path in desktop.files is read
    // as the quest.
    load();
    EXPECT_EQ(text(), u""_s);
    EXPECT_TRUE(desktop.messages.isEmpty());
    // Each line is 3 MiB of text after "pln ", and it is written twice.
    const QByteArray longLine = "pln " + QByteArray(3 << 20, 'x') + "\r\n";
    desktop.files.append(dir.write(u"long.qst"_s, longLine + longLine));
    trigger(u"loadQuest"_s);
    const MessageBoxRequest told{u"Строка 1 квеста длиннее 1 МБ; её конец пропущен."_s,
                                 u"Слишком длинная строка"_s, MessageButtons::Ok,
                                 MessageIcon::Exclamation};
    EXPECT_EQ(desktop.messages, QList{told});
    // Each line is cut to 1048576 characters, "pln " included, which leaves 1048572 letters. pln
    // adds a space and a line end, giving 1048574 per line and 2097148 for both.
    EXPECT_EQ(text().size(), 2 * (1048576 - 4 + 2));
}

TEST_F(WindowTest, LoadGameRunsTheChosenSavedGame)
{
    open(rooms);
    // Prints a line, puts "Снова" on the second slot, empties the inventory and the variables,
    // then sets Z. After PerKill, Z is the first variable.
    const QString save =
        dir.write(u"s.Default.qsv"_s, QStringList{u"PrintLn загружено"_s, u"Btn Room2,Снова"_s,
                                                  u"InvKill"_s, u"PerKill"_s, u"z=7"_s});
    desktop.files = {save};
    trigger(u"loadGame"_s);
    const FileDialogRequest& request = desktop.fileRequests.last();
    EXPECT_EQ(request.title, u"Какое сохранение вы желаете загрузить?"_s);
    EXPECT_EQ(request.filter, u"Сохранения квестов Draventa (*.qsv)"_s);
    EXPECT_EQ(request.initialDir, dir.path(u"program/Quests"_s));
    EXPECT_EQ(request.fileName, u""_s);
    ASSERT_TRUE(request.listsFile);
    // The listing takes only saves whose name ends in the current user's name; the default user is
    // "Default".
    EXPECT_TRUE(request.listsFile(u"s.Default.qsv"_s));
    EXPECT_FALSE(request.listsFile(u"s.Иван Петров.qsv"_s));
    EXPECT_EQ(text(), u"Начало \nзагружено \n"_s);
    EXPECT_EQ(rowTexts(), (QStringList{u""_s}));
    EXPECT_EQ(session->state().vars()[0], (Variable{u"Z"_s, 7}));
    EXPECT_EQ(button(1)->text(), u"Снова "_s);
    // With another user, the listing of the same request flips to that user's saves.
    session->setUserName(u"Иван Петров"_s);
    trigger(u"loadGame"_s); // cancelled
    EXPECT_TRUE(desktop.fileRequests.last().listsFile(u"s.Иван Петров.qsv"_s));
    EXPECT_FALSE(desktop.fileRequests.last().listsFile(u"s.Default.qsv"_s));
    EXPECT_EQ(text(), u"Начало \nзагружено \n"_s);
}

TEST_F(WindowTest, TheSaveStatementAsksWhereAndOffersThePreviousName)
{
    // The quest's start section saves at once, answered with first. The section behind the button
    // saves again, and that dialog is cancelled, since desktop.files has run out.
    const QString first = dir.path(u"one.Default.qsv"_s);
    desktop.files = {dir.write(u"q.qst"_s, QStringList{u"btn S,S"_s, u"save"_s, u"End"_s, u":S"_s,
                                                       u"save Room"_s, u"End"_s}),
                     first};
    load();
    button(0)->click(); // the second save: cancelled
    ASSERT_EQ(desktop.fileRequests.size(), 3);
    EXPECT_EQ(desktop.fileRequests[1].title, u"Куда вы хотите сохраниться?"_s);
    EXPECT_EQ(desktop.fileRequests[1].fileName, u""_s);
    EXPECT_EQ(desktop.fileRequests[1].initialDir, dir.path(u"program/Quests"_s));
    // Where the last save went, its name chosen.
    EXPECT_EQ(desktop.fileRequests[2].initialDir, dir.path(u""_s));
    // The second save dialog opens in the folder of the last save, with that file's name filled
    // in.
    EXPECT_EQ(desktop.fileRequests[2].fileName, u"one.Default.qsv"_s);
    EXPECT_TRUE(QFile::exists(first));
}

TEST_F(WindowTest, AFreelyNamedSaveIsNamedForTheUser)
{
    // The name typed has neither a user nor a suffix. The save adds ".Иван.qsv" to it and writes
    // no file under the bare name.
    const QString typed = dir.path(u"глава1"_s);
    desktop.files = {dir.write(u"q.qst"_s, QStringList{u"btn S,S"_s, u"End"_s, u":S"_s, u"save"_s,
                                                       u"btn S,S"_s, u"End"_s}),
                     typed, typed};
    load();
    session->setUserName(u"Иван"_s);
    button(0)->click();
    EXPECT_TRUE(QFile::exists(dir.path(u"глава1.Иван.qsv"_s)));
    EXPECT_FALSE(QFile::exists(typed));
    button(0)->click(); // the next save offers what was typed, and writes the same file
    EXPECT_EQ(desktop.fileRequests.last().fileName, u"глава1"_s);
    EXPECT_TRUE(desktop.fileRequests.last().listsFile(u"глава1.Иван.qsv"_s));
    EXPECT_FALSE(desktop.fileRequests.last().listsFile(u"глава1.Default.qsv"_s));
    // Both saves went to one file: only the user's file starts with the typed name.
    EXPECT_EQ(QDir(dir.path(u""_s)).entryList({u"глава1*"_s}), QStringList{u"глава1.Иван.qsv"_s});
}

namespace {

// What a file dialog set up by restrictListing lists in folder, sorted.
QStringList listed(const QString& folderPath, const FileDialogRequest& request)
{
    // A real QFileDialog, given the request's title and filter and opened on the folder.
    QFileDialog dialog(nullptr, request.title, folderPath, request.filter);
    // The test reads the dialog's proxy model, and expects its source to be a QFileSystemModel.
    restrictListing(dialog, request);
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(dialog.proxyModel());
    EXPECT_NE(proxy, nullptr);
    auto* files = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
    EXPECT_NE(files, nullptr);
    // Without the model there is nothing to list; the failed checks above already report it.
    if (!files)
        return {};
    // The folder is read on a thread and announced through the event loop, so no
    // announcement can have been missed yet; others (its parents) may come first.
    const QString absolute = QDir(folderPath).absolutePath();
    QEventLoop wait;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, &wait, [&](const QString& loaded) {
        if (QDir(loaded).absolutePath() == absolute)
            wait.quit();
    });
    // A cap of five seconds, so that a folder that never loads ends the wait instead of hanging.
    QTimer::singleShot(5000, &wait, &QEventLoop::quit);
    // Asking for the folder's index makes the model read it. This comes after the connect, so the
    // announcement has a receiver.
    const QModelIndex folder = files->index(absolute);
    wait.exec();
    QStringList names;
    const QModelIndex shown = proxy->mapFromSource(folder);
    for (int row = 0; row < proxy->rowCount(shown); ++row)
        names << proxy->index(row, 0, shown).data().toString();
    // Sorted, so that the comparison does not depend on the model's row order.
    names.sort();
    return names;
}

} // namespace

TEST(SavedGameListing, TheDialogsListOnlyTheUsersSavedGames)
{
    // The dialog the session asks for lists a file when its part after the last "." before
    // ".qsv" is the user's, in any letter case: "g.a.b.qsv" is b's alone, and "." and ".."
    // each have their own.
    QuestDir dir;
    // Names that probe the rule: letter case, no user part, a wrong suffix, a literal "*", several
    // dots, and "%2E" where a dot might be.
    for (const QString& name :
         {u"a.Иван Петров.qsv"_s, u"b.иван петров.qsv"_s, u"c.Пётр.qsv"_s, u"d.qsv"_s,
          u"Иван Петров.qsv"_s, u"e.Иван Петров.qsv.bak"_s, u"f.Иван*.qsv"_s, u"g.a.b.qsv"_s,
          u"g.a%2Eb.qsv"_s, u"g..qsv"_s, u"g...qsv"_s, u"g.%2E.qsv"_s, u"g.%2E%2E.qsv"_s})
        dir.write(name, QByteArray("x"));
    ASSERT_TRUE(QDir(dir.path(u""_s)).mkdir(u"sub"_s));
    struct Case
    {
        QString user;
        QStringList listed;
    };
    // Each user lists its own saves and the folder "sub". Names such as "d.qsv", "c.Пётр.qsv" and
    // "f.Иван*.qsv" are listed for none of these users.
    for (const Case& c : {
             Case{u"Иван Петров"_s, {u"a.Иван Петров.qsv"_s, u"b.иван петров.qsv"_s}},
             Case{u"b"_s, {u"g.a.b.qsv"_s}}, Case{u"a.b"_s, {u"g.a%2Eb.qsv"_s}},
             Case{u"."_s, {u"g.%2E.qsv"_s}}, Case{u".."_s, {u"g.%2E%2E.qsv"_s}},
             Case{u""_s, {u"g...qsv"_s, u"g..qsv"_s}}, // its saves "g." and "g"
         }) {
        SCOPED_TRACE(c.user.toStdString());
        // The folder is listed for every user, since it is not a save.
        EXPECT_EQ(listed(dir.path(u""_s), loadGameDialog(dir.path(u""_s), c.user)),
                  c.listed + QStringList{u"sub"_s});
    }
}

TEST_F(WindowTest, ASaveOfAnyUserIsInsideTheChosenFolderAndLoadGameListsIt)
{
    desktop.files = {dir.write(u"q.qst"_s, QStringList{u"btn S,S"_s, u"End"_s, u":S"_s, u"save"_s,
                                                       u"btn S,S"_s, u"End"_s})};
    load();
    int n = 0;
    // User names holding path separators, "..", nothing at all, 300 letters, and control
    // characters. Each save must still land in the chosen folder.
    for (const QString& user : {u"x/../../escaped"_s, u"a/b"_s, u"100%"_s, u".."_s, u""_s,
                                QString(300, u'Ж'), u"\x01\x1b[2J"_s}) {
        SCOPED_TRACE(user.toStdString());
        const QString folder = dir.path(u"saves%1"_s.arg(++n));
        ASSERT_TRUE(QDir().mkdir(folder));
        session->setUserName(user);
        desktop.files = {folder + u"/g"_s};
        button(0)->click();
        // Exactly one file in that folder, whatever the user name made of it.
        const QStringList saved = QDir(folder).entryList(QDir::Files);
        ASSERT_EQ(saved.size(), 1);
        trigger(u"loadGame"_s); // cancelled
        EXPECT_EQ(listed(folder, desktop.fileRequests.last()), saved);
    }
    // No save ended up in the quest folder itself.
    EXPECT_EQ(QDir(dir.path(u""_s)).entryList({u"*.qsv"_s}, QDir::Files), QStringList());
}

TEST(SavedGameListing, TheDialogsNeverOfferWhatCannotBeRead)
{
    // A FIFO would hang the game, a link to nothing cannot be read: neither is listed.
    QuestDir dir;
    // A plain file and a link to it are listed. A link to nothing and a FIFO are not. The folder
    // is listed.
    const QString regular = dir.write(u"a.qst"_s, QByteArray("x"));
    ASSERT_TRUE(QFile::link(regular, dir.path(u"b-link.qst"_s)));
    ASSERT_TRUE(QFile::link(dir.path(u"gone.qst"_s), dir.path(u"c-dangling.qst"_s)));
    // A FIFO made with permissions 0600.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path(u"d-fifo.qst"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path(u""_s)).mkdir(u"e-folder.qst"_s));
    // The request carries only a title, a filter and a suffix, with no listsFile predicate.
    EXPECT_EQ(listed(dir.path(u""_s),
                     {u"t"_s, u"Квесты Draventa (*.qst)"_s, u"qst"_s, QString(), QString(), {}}),
              (QStringList{u"a.qst"_s, u"b-link.qst"_s, u"e-folder.qst"_s}));
}

TEST_F(WindowTest, AnotherUserLeavesTheGameAsItIs)
{
    GameWindow& w = open(rooms);
    w.show();
    int shown = 0;
    // Counts how often the window asks for the other-user screen.
    QObject::connect(&w, &GameWindow::otherUserRequested, [&] { ++shown; });
    const GameState before = session->state();
    trigger(u"switchUser"_s);
    EXPECT_EQ(shown, 1);
    // The window hides itself and leaves the screen, the inventory and the user's turn as they
    // were.
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(session->state().screenText, before.screenText);
    EXPECT_EQ(session->state().rows(), before.rows());
    session->setUserName(u"Иван"_s);
    w.show();
    // Shown again under the new name, the window still holds the same text.
    EXPECT_EQ(text(), u"Начало \n"_s);
    EXPECT_EQ(session->userName(), u"Иван"_s);
}

namespace {

// Eleven choices, each printing its number and offering the eleven again; the twelfth
// button stays disabled.
QStringList elevenChoices()
{
    // The start section only calls Choices, which offers eleven buttons. Each R section prints its
    // number and offers them again.
    QStringList quest{u"proc Choices"_s, u"End"_s, u":Choices"_s};
    for (int i = 0; i < 11; ++i)
        quest << u"btn R%1,Выбор %1"_s.arg(i);
    quest << u"End"_s;
    // The sections run from R0 to R10, so button i prints "нажата i".
    for (int i = 0; i < 11; ++i)
        quest << u":R%1"_s.arg(i) << u"pln нажата %1"_s.arg(i) << u"proc Choices"_s << u"End"_s;
    return quest;
}

} // namespace

TEST_F(WindowTest, TheDigitRowPressesTheChoicesInOrder)
{
    GameWindow& w = open(elevenChoices());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The focus rests on the list, yet the digit keys still press choices.
    w.findChild<QListWidget*>(u"inventory"_s)->setFocus(); // keys reach the window anywhere
    struct Case
    {
        Qt::Key key;
        QString text; // after the key; a disabled choice leaves the text of the case before
    };
    // Keys 1 to 9, then 0, then minus press choices 0 to 10. Equals aims at the twelfth slot,
    // which is disabled, so the text of the minus case stays.
    for (const Case& c : {
             Case{Qt::Key_1, u"нажата 0 \n"_s},
             Case{Qt::Key_2, u"нажата 1 \n"_s},
             Case{Qt::Key_3, u"нажата 2 \n"_s},
             Case{Qt::Key_4, u"нажата 3 \n"_s},
             Case{Qt::Key_5, u"нажата 4 \n"_s},
             Case{Qt::Key_6, u"нажата 5 \n"_s},
             Case{Qt::Key_7, u"нажата 6 \n"_s},
             Case{Qt::Key_8, u"нажата 7 \n"_s},
             Case{Qt::Key_9, u"нажата 8 \n"_s},
             Case{Qt::Key_0, u"нажата 9 \n"_s},
             Case{Qt::Key_Minus, u"нажата 10 \n"_s},
             Case{Qt::Key_Equal, u"нажата 10 \n"_s},
         }) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        QTest::keyClick(&w, c.key);
        EXPECT_EQ(text(), c.text);
    }
    // New game clears the screen, because the start section prints nothing, and it offers the
    // eleven choices again.
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier); // the menu's shortcuts still work
    EXPECT_EQ(text(), u""_s);
    EXPECT_TRUE(button(10)->isEnabled());
}

TEST_F(WindowTest, EnterAndSpacePressTheFocusedChoice)
{
    GameWindow& w = open(elevenChoices());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    button(4)->setFocus();
    // Return, the keypad's Enter and Space each press the choice that has the focus.
    QTest::keyClick(button(4), Qt::Key_Return);
    EXPECT_EQ(text(), u"нажата 4 \n"_s);
    button(6)->setFocus();
    QTest::keyClick(button(6), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(text(), u"нажата 6 \n"_s);
    button(2)->setFocus();
    QTest::keyClick(button(2), Qt::Key_Space);
    EXPECT_EQ(text(), u"нажата 2 \n"_s);
}

TEST_F(WindowTest, AfterEveryRunTheFocusIsOnTheFirstChoice)
{
    // A offers nothing, B offers A, and C offers all three again.
    GameWindow& w =
        open({u"btn A,А"_s, u"btn B,Б"_s, u"btn C,В"_s, u"End"_s, u":A"_s, u"End"_s, u":B"_s,
              u"btn A,А"_s, u"End"_s, u":C"_s, u"btn A,А"_s, u"btn B,Б"_s, u"btn C,В"_s, u"End"_s});
    // The focus is already on the first choice before the window is shown.
    EXPECT_EQ(w.focusWidget(), button(0)); // set before the window first shows
    w.show();
    struct Case
    {
        int press;
        QString focused; // the object name of the widget with the focus afterwards
    };
    // Pressing C leaves three choices and pressing B leaves one; either way the focus goes to the
    // first. Pressing A leaves none, so the focus goes to the text.
    for (const Case& c : {
             Case{2, u"choice1"_s}, // the slot pressed offers another choice now
             Case{1, u"choice1"_s}, Case{0, u"narrative"_s}, // no choice left
         }) {
        SCOPED_TRACE(c.press);
        button(c.press)->setFocus();
        button(c.press)->click();
        ASSERT_NE(w.focusWidget(), nullptr);
        EXPECT_EQ(w.focusWidget()->objectName(), c.focused);
    }
    // A new game brings back the start section's choices, and with them the focus on the first.
    trigger(u"newGame"_s);
    EXPECT_EQ(w.focusWidget(), button(0));
}
