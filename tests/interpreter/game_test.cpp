// SPDX-License-Identifier: GPL-3.0-or-later
// The ways a run starts (start-up, a button, New game, Load quest) and the state resets.
#include "support/game_fixture.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

using StartsTest = GameTest;

namespace {

const QStringList twoRooms = {
    u"print start"_s,
    u"btn Room2,Go"_s,
    u"btn Room3,Stay"_s,
    u"End"_s,
    u":Common"_s,
    u"print [common]"_s,
    u"End"_s,
    u":Room2"_s,
    u"pln room two"_s,
    u"btn Start,Back"_s,
    u"End"_s,
    u":Start"_s,
    u"print again"_s,
    u"End"_s,
};

bool allFree(const GameState& state)
{
    return std::all_of(state.buttons.begin(), state.buttons.end(),
                       [](const ChoiceButton& b) { return b == freeButton(); });
}

} // namespace

TEST_F(StartsTest, StartUpRunsTheQuestFromItsFirstLineOnAFreshState)
{
    start(twoRooms);
    EXPECT_EQ(text(), u"start"_s);
    EXPECT_EQ(state().questPath, path);
    EXPECT_EQ(state().rows(), QList<InventoryRow>{InventoryRow{}});
    EXPECT_EQ(state().invMax(), -1);
    EXPECT_EQ(state().vars(), QList<Variable>{Variable{}});
    EXPECT_EQ(state().varMax(), -1);
    EXPECT_EQ(state().height, shortHeight);
    EXPECT_EQ(game.openStreams(), QList<int>{1});
    EXPECT_GE(host.stateChanges, 1);
}

TEST_F(StartsTest, StartUpOnAMissingQuestRunsNothing)
{
    EXPECT_FALSE(game.startUp(dir.path(u"missing.qst"_s)));
    EXPECT_TRUE(game.openStreams().isEmpty());
    EXPECT_TRUE(host.events.isEmpty()); // the caller says it: the window asks again
}

TEST_F(StartsTest, AButtonRunsCommonThenClearsTheScreenAndRunsItsSection)
{
    start(twoRooms);
    game.pressButton(0);
    EXPECT_EQ(text(), u"room two \r\n"_s);
    EXPECT_EQ(state().buttons[0], (ChoiceButton{u"Start"_s, u"Back "_s, true}));
    EXPECT_FALSE(state().buttons[1].enabled);
    game.pressButton(0);
    EXPECT_EQ(text(), u"again"_s);
}

TEST_F(StartsTest, TheTagIsReadAfterCommonHasRun)
{
    // "Common" clears the buttons, so the tag read afterwards is empty: the search then
    // looks for a label line that is a colon alone.
    start({u"btn Room2,Go"_s, u"End"_s, u":Common"_s, u"cls"_s, u"End"_s, u":"_s,
           u"print [bare label]"_s, u"End"_s, u":Room2"_s, u"print [room2]"_s, u"End"_s});
    game.pressButton(0);
    EXPECT_EQ(text(), u"[bare label]"_s);
}

TEST_F(StartsTest, WithoutCommonOrTargetLabelAButtonStillWorks)
{
    start({u"btn Room2,Go"_s, u"btn Nowhere,Lost"_s, u"End"_s, u":Room2"_s, u"btn Nowhere,Lost"_s,
           u"print two"_s, u"End"_s});
    game.pressButton(0);
    EXPECT_EQ(text(), u"two"_s);
    game.pressButton(0); // its label is missing: a cleared screen and no buttons
    EXPECT_EQ(text(), u""_s);
    EXPECT_TRUE(allFree(state()));
    EXPECT_TRUE(host.events.isEmpty());
}

TEST_F(StartsTest, NewGameRestartsWithClearedScreenInventoryAndVariables)
{
    QStringList quest = twoRooms;
    for (int i = 0; i < 6; ++i)
        quest.insert(1, u"btn X,x"_s); // eight buttons: the window is tall
    start(quest);
    ASSERT_EQ(state().height, tallHeight);
    EXPECT_TRUE(game.newGame());
    EXPECT_EQ(text(), u"start"_s);
    EXPECT_EQ(state().height, tallHeight); // the quest made it tall again
    EXPECT_EQ(state().rows().size(), 2);   // one more blank row after every reset
    EXPECT_EQ(state().invMax(), -1);
    EXPECT_EQ(state().varMax(), -1);
    EXPECT_EQ(game.openStreams(), QList<int>{1});
}

TEST_F(StartsTest, NewGameClearsTheScreenBeforeTheFirstLineRuns)
{
    start({u"btn R,r"_s, u"btn R,r"_s, u"btn R,r"_s, u"btn R,r"_s, u"btn R,r"_s, u"btn R,r"_s,
           u"btn R,r"_s, u"End"_s, u":Other"_s, u"End"_s});
    ASSERT_EQ(state().height, tallHeight);
    dir.write(u"q.qst"_s, QStringList{u"print fresh"_s});
    EXPECT_TRUE(game.newGame()); // the file is read afresh
    EXPECT_EQ(text(), u"fresh"_s);
    EXPECT_EQ(state().height, shortHeight);
    EXPECT_TRUE(allFree(state()));
}

TEST_F(StartsTest, LoadQuestRunsTheNewQuestAndKeepsTheVariables)
{
    start(twoRooms);
    const QString other = dir.write(u"other.qst"_s, QStringList{u"print other"_s});
    EXPECT_TRUE(game.loadQuest(other));
    EXPECT_EQ(state().questPath, other);
    EXPECT_EQ(text(), u"other"_s);
    EXPECT_EQ(state().rows().size(), 2);
    game.pressButton(0); // not enabled in the new quest: the caller refuses such presses
}

TEST_F(StartsTest, AQuestThatCannotBeOpenedChangesNothing)
{
    start(twoRooms);
    game.pressButton(0);
    const GameState before = state();
    EXPECT_FALSE(game.loadQuest(dir.path(u"missing.qst"_s)));
    EXPECT_EQ(
        host.events,
        (QList<GameEvent>{{GameEvent::Kind::QuestUnreadable, {}, dir.path(u"missing.qst"_s)}}));
    QFile::remove(path);
    EXPECT_FALSE(game.newGame());
    ASSERT_EQ(host.events.size(), 2);
    EXPECT_EQ(host.events[1], (GameEvent{GameEvent::Kind::QuestUnreadable, {}, path}));
    EXPECT_EQ(state().screenText, before.screenText);
    EXPECT_EQ(state().buttons, before.buttons);
    EXPECT_EQ(state().rows(), before.rows());
    EXPECT_EQ(state().questPath, before.questPath);
    EXPECT_EQ(game.openStreams(), QList<int>{1});
}

TEST_F(StartsTest, AQuestThatVanishesMidGameStopsTheRunWithAMessage)
{
    start(twoRooms);
    QFile::remove(path);
    game.pressButton(0);
    EXPECT_EQ(host.events, (QList<GameEvent>{{GameEvent::Kind::QuestGoneMidTurn, {}, path}}));
    EXPECT_EQ(game.lastStop(), RunStop::Error);
    EXPECT_EQ(text(), u"start"_s); // nothing of the press ran
    // "proc" on a quest that vanished while a message was up stops the run as well and
    // leaves no stream behind.
    dir.write(u"q.qst"_s, QStringList{u"inv+ key"_s, u"proc Room2"_s, u"print after"_s});
    host.onMessage = [&] { QFile::remove(path); };
    EXPECT_TRUE(game.newGame());
    host.onMessage = nullptr;
    ASSERT_EQ(host.events.size(), 3);
    EXPECT_EQ(host.events[2], (GameEvent{GameEvent::Kind::QuestGoneMidTurn, {}, path}));
    EXPECT_EQ(game.lastStop(), RunStop::Error);
    EXPECT_EQ(game.openStreams(), QList<int>{1});
    EXPECT_EQ(text(), u""_s);
    dir.write(u"q.qst"_s, twoRooms);
    EXPECT_TRUE(game.newGame());
    EXPECT_EQ(text(), u"start"_s);
}

TEST_F(StartsTest, TheLineBudgetStopsAStuckQuestAcrossNestedRuns)
{
    game.setLimits({100});
    start({u"proc Loop"_s, u":Loop"_s, u"print x"_s, u"goto Loop"_s});
    EXPECT_EQ(game.lastStop(), RunStop::LineBudget);
    EXPECT_EQ(game.linesRun(), 100);
    EXPECT_EQ(game.openStreams(), QList<int>{1}); // the section's stream was closed
    game.setLimits({-1});
    dir.write(u"q.qst"_s, QStringList{u"print done"_s});
    EXPECT_TRUE(game.newGame());
    EXPECT_EQ(game.lastStop(), RunStop::None);
}

TEST_F(StartsTest, AQuestOfExactlyTheBudgetIsNotStopped)
{
    game.setLimits({3});
    start({u"print a"_s, u"print b"_s, u"print c"_s});
    EXPECT_EQ(game.lastStop(), RunStop::None);
    EXPECT_EQ(text(), u"abc"_s);
}

TEST_F(StartsTest, PerkillEmptiesTheVariableTable)
{
    start({u"perkill"_s});
    EXPECT_EQ(state().vars(), QList<Variable>{Variable{}});
    EXPECT_EQ(state().varMax(), -1);
}

TEST_F(StartsTest, ReadingCountsWhatIsReadSoAFarJumpCostsItsLabelLine)
{
    // The scan reads the 2,004 lines once; then each round runs two lines and reads them
    // and the two label lines it jumps to.
    game.setLimits({2'000'000, 100'000});
    ASSERT_TRUE(game.startUp(QStringLiteral(FIXTURES "/far_goto_loop.qst")));
    EXPECT_EQ(game.lastStop(), RunStop::ReadBudget);
    EXPECT_EQ(game.linesRead(), 100'000);
    EXPECT_NEAR(game.linesRun(), (100'000 - 2'004) / 2, 2);
    // Bytes count too: a few very long lines are as much work as many short ones.
    game.setLimits({-1, -1, 10'000'000});
    start({u":Top"_s, u"cls"_s, u"pln "_s + QString(100'000, u'x'), u"goto Top"_s});
    EXPECT_EQ(game.lastStop(), RunStop::ReadBudget);
    EXPECT_LT(game.linesRead(), 500); // about a hundred long lines, four lines a round
}

namespace {

// Stops the turn at its stopAt-th question, and keeps what it was told.
struct CountingWatcher : RunWatcher
{
    void turnStarts() override { ++starts; }
    bool goOn(qint64 linesRun) override
    {
        lastLinesRun = linesRun;
        return ++asked < stopAt;
    }
    int stopAt = 4;
    int starts = 0;
    int asked = 0;
    qint64 lastLinesRun = -1;
};

// count lines, each making something of about size characters that no line before made.
QStringList growing(const QString& form, int count, int size)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << form.arg(u"n"_s + QString::number(i) + QString(size, u'a'));
    return lines;
}

} // namespace

TEST_F(StartsTest, AWatcherIsToldOfEveryTurnAndMayStopALongOne)
{
    CountingWatcher watcher;
    game.setWatcher(&watcher);
    start({u"X=0"_s, u"btn Loop,Loop"_s, u"End"_s, u":Loop"_s, u"X=X+1"_s, u"goto Loop"_s});
    EXPECT_EQ(watcher.starts, 1);
    EXPECT_EQ(watcher.asked, 0); // a short turn is not asked about
    ASSERT_TRUE(game.pressButton(0));
    EXPECT_EQ(watcher.starts, 2);
    EXPECT_EQ(game.lastStop(), RunStop::Interrupted);
    EXPECT_EQ(watcher.asked, 4);
    EXPECT_EQ(watcher.lastLinesRun, game.linesRun());
    // Asked every 256 lines read: four times 256, two of each three lines read run.
    EXPECT_NEAR(game.linesRun(), 4 * watchEvery * 2 / 3, 3);
    // Stopped with the state as it stands: the rounds it ran are kept.
    EXPECT_NEAR(state().vars()[0].value, game.linesRun() / 2, 1);
    watcher.stopAt = 1'000'000;
    game.setWatcher(nullptr);
    ASSERT_TRUE(game.newGame());
    EXPECT_EQ(game.lastStop(), RunStop::None);
}

TEST_F(StartsTest, ATurnThatOutgrowsTheStateBoundStops)
{
    // Screen text, inventory rows and variables each, past 1 MB; and the same below it, or
    // grown and shrunk again many times over, run to the end. What is counted is what they
    // take from the allocator: an item's 300 characters take about 1,400 bytes (its text, the
    // upper-cased copy it is found by, and what each allocation and the index add).
    constexpr qint64 bound = 1 << 20;
    constexpr int below = 500;
    QStringList addAndDrop;
    for (int i = 0; i < 3000; ++i)
        addAndDrop << u"inv+ n%1"_s.arg(i) + QString(300, u'a')
                   << u"inv- n%1"_s.arg(i) + QString(300, u'a');
    const std::tuple<QString, QStringList, RunStop> cases[] = {
        {u"screen"_s, growing(u"p %1"_s, 3000, 300), RunStop::StateTooLarge},
        {u"items"_s, growing(u"inv+ %1"_s, 3000, 300), RunStop::StateTooLarge},
        {u"variables"_s, growing(u"%1=1"_s, 3000, 300), RunStop::StateTooLarge},
        {u"screen below"_s, growing(u"p %1"_s, below, 300), RunStop::None},
        {u"items below"_s, growing(u"inv+ %1"_s, below, 300), RunStop::None},
        {u"variables below"_s, growing(u"%1=1"_s, below, 300), RunStop::None},
        {u"items gained and given"_s, addAndDrop, RunStop::None},
    };
    for (const auto& [name, lines, stop] : cases) {
        SCOPED_TRACE(name.toStdString());
        RecordingHost quiet;
        Game bounded(quiet, 1);
        bounded.setLimits({-1, -1, -1, bound});
        ASSERT_TRUE(bounded.startUp(dir.write(u"grows.qst"_s, lines)));
        EXPECT_EQ(bounded.lastStop(), stop);
        // One line past it at most, and the room the text or a list grew by with it: a
        // quarter for the screen, the list of rows doubles (a small part of what it holds).
        EXPECT_LT(bounded.state().heldBytes(), bound * 5 / 4 + 2000);
        EXPECT_GT(bounded.linesRun(), stop == RunStop::None ? lines.size() - 1 : below);
    }
}

TEST_F(StartsTest, OnlyRegularFilesAreQuestsOrSavedGames)
{
    // Whatever the path names, nothing waits for a writer or reads endless bytes.
    start(twoRooms);
    const QString regular = dir.write(u"other.qst"_s, QStringList{u"print other"_s});
    const QString link = dir.path(u"link.qst"_s);
    ASSERT_TRUE(QFile::link(regular, link));
    const QString fifo = dir.path(u"fifo.qst"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.path(u"folder.qst"_s);
    ASSERT_TRUE(QDir().mkdir(folder));
    struct Case
    {
        QString path;
        bool opens;
    };
    for (const Case& c : {Case{regular, true}, Case{link, true}, Case{fifo, false},
                          Case{u"/dev/zero"_s, false}, Case{folder, false}}) {
        SCOPED_TRACE(c.path.toStdString());
        RecordingHost quiet;
        Game fresh(quiet, 1);
        EXPECT_EQ(fresh.startUp(c.path), c.opens);
        host.events.clear();
        EXPECT_EQ(game.loadQuest(c.path), c.opens);
        EXPECT_EQ(host.events.size(), c.opens ? 0 : 1);
        EXPECT_EQ(game.loadGame(c.path), c.opens);
        if (!c.opens) {
            ASSERT_EQ(host.events.size(), 2);
            EXPECT_EQ(host.events[1],
                      (GameEvent{GameEvent::Kind::SavedGameUnreadable, {}, c.path}));
        }
    }
}
