// SPDX-License-Identifier: GPL-3.0-or-later
// A session's resume files: every kind of turn kept, written on a thread of their own once for
// each state that would change the file, only the latest of turns that come faster than the
// disk, the old file whole when the new one cannot be written, and everything on the disk once
// the session flushes or ends.
#include "saves/saved_game.h"
#include "session/game_session.h"
#include "support/failing_output.h"
#include "support/quest_files.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray onlyFileIn(const QString& folder)
{
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return files.size() == 1 ? readFile(QDir(folder).filePath(files[0])) : QByteArray("several");
}

// Waits, for ten seconds at most, until the condition holds.
void waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

class QuietFrontEnd : public SessionFrontEnd
{
public:
    MessageAnswer showMessage(const MessageBoxRequest& box) override
    {
        titles << box.title;
        return box.onEscape;
    }
    std::optional<QString> askSavePath(const FileDialogRequest&) override { return {}; }
    void stateChanged() override {}
    void turnEnded(const TurnReport& report) override
    {
        for (const MessageBoxRequest& notice : report.notices)
            titles << notice.title;
    }
    QStringList titles;
};

// "Look" shows the room again as it was; "Count" changes a variable.
const QStringList room = {
    u"pln Комната."_s,
    u"btn Look,Осмотреться"_s,
    u"btn Count,Считать"_s,
    u"End"_s,
    u":Look"_s,
    u"pln Комната."_s,
    u"btn Look,Осмотреться"_s,
    u"btn Count,Считать"_s,
    u"End"_s,
    u":Count"_s,
    u"pln Комната."_s,
    u"X=X+1"_s,
    u"btn Look,Осмотреться"_s,
    u"btn Count,Считать"_s,
    u"End"_s,
};
constexpr int look = 0, count = 1;

class ResumeWritingTest : public ::testing::Test
{
protected:
    ResumeWritingTest()
    {
        session.setResumeFolder(dir.path(u"resume"_s));
        session.setResumeOutput(disk);
    }
    // The one file in the folder (nothing else is ever left there).
    QByteArray onDisk() const { return onlyFileIn(dir.path(u"resume"_s)); }
    QByteArray expected() const { return savedGameBytes(session.state(), {}); }

    QuestDir dir;
    const QString quest = dir.write(u"q.qst"_s, room);
    QuietFrontEnd front;
    SlowDisk disk;
    GameSession session{front, 1};
};

} // namespace

TEST_F(ResumeWritingTest, EveryKindOfTurnLeavesTheScreenAsASavedGameWouldHoldIt)
{
    const QString other = dir.write(u"other.qst"_s, QStringList{u"pln Другой квест."_s});
    const QString saved = dir.path(u"s.Default.qsv"_s);
    const QString folder = dir.path(u"resume"_s);
    struct Case
    {
        const char* what;
        std::function<bool()> turn;
        QString questPath;
    };
    for (const Case& c : {
             Case{"start-up", [&] { return session.openQuest(quest); }, quest},
             Case{"a press", [&] { return session.pressChoice(count); }, quest},
             Case{"New game", [&] { return session.newGame(); }, quest},
             Case{"Load game",
                  [&] {
                      EXPECT_TRUE(session.pressChoice(count));
                      EXPECT_TRUE(writeSavedGameFile(saved, expected()));
                      EXPECT_TRUE(session.newGame());
                      return session.loadGame(saved);
                  },
                  quest},
             Case{"Load quest", [&] { return session.loadQuest(other); }, other},
         }) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.turn());
        session.flushResume();
        EXPECT_EQ(readFile(ResumeStore(folder).fileFor(c.questPath, u"Default"_s)), expected());
    }
}

TEST_F(ResumeWritingTest, AFileIsWrittenOnlyForAStateThatChangesIt)
{
    ASSERT_TRUE(session.openQuest(quest));
    session.flushResume();
    EXPECT_EQ(disk.synced, 1);
    struct Step
    {
        const char* what;
        int press;
        int files; // written so far
    };
    for (const Step& s : {Step{"the room again", look, 1}, Step{"a variable changed", count, 2},
                          Step{"the room again", look, 2}, Step{"changed again", count, 3}}) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(session.pressChoice(s.press));
        session.flushResume();
        EXPECT_EQ(disk.synced, s.files);
        EXPECT_EQ(onDisk(), expected());
    }
}

TEST_F(ResumeWritingTest, TurnsFasterThanTheDiskAreOneWriteOfTheLatest)
{
    SlowDisk slow(std::chrono::milliseconds(300));
    session.setResumeOutput(slow);
    ASSERT_TRUE(session.openQuest(quest)); // its file is being written while the turns run
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(session.pressChoice(count));
    session.flushResume();
    EXPECT_LE(slow.synced, 3) << "each turn written on its own";
    EXPECT_EQ(onDisk(), expected());
}

TEST_F(ResumeWritingTest, AFileNotWrittenLeavesTheOldOneWholeAndIsToldOnce)
{
    ASSERT_TRUE(session.openQuest(quest));
    session.flushResume();
    const QByteArray old = onDisk();
    DiskFullAfter full(10);
    session.setResumeOutput(full);
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(session.pressChoice(count));
        session.flushResume();
        session.tellResumeFailure();
        EXPECT_EQ(onDisk(), old);
    }
    EXPECT_EQ(front.titles, QStringList{u"Место остановки не запомнено"_s});
    session.setResumeOutput(disk); // room again: the state of the next turn is kept
    ASSERT_TRUE(session.pressChoice(look));
    session.flushResume();
    EXPECT_EQ(onDisk(), expected());
}

TEST(ResumeWritingEnd, ASessionEndingWritesWhatItStillHolds)
{
    QuestDir dir;
    const QString quest = dir.write(u"q.qst"_s, room);
    SlowDisk slow(std::chrono::milliseconds(200));
    QByteArray last;
    {
        QuietFrontEnd front;
        GameSession session(front, 1);
        session.setResumeFolder(dir.path(u"resume"_s));
        session.setResumeOutput(slow);
        ASSERT_TRUE(session.openQuest(quest));
        ASSERT_TRUE(session.pressChoice(count));
        ASSERT_TRUE(session.pressChoice(count));
        last = savedGameBytes(session.state(), {});
    }
    EXPECT_EQ(onlyFileIn(dir.path(u"resume"_s)), last);
}

// A front end that calls back, as the window does from its event loop: once the writer is
// done, a file it could not write is told between turns, not at the next turn's end.
TEST_F(ResumeWritingTest, WithACallBackAFileNotWrittenIsToldBetweenTurns)
{
    std::atomic<int> calls = 0;
    session.setResumeWritten([&] { ++calls; });
    ASSERT_TRUE(session.openQuest(quest));
    waitFor([&] { return calls >= 1; });
    DiskFullAfter full(10);
    session.setResumeOutput(full);
    ASSERT_TRUE(session.pressChoice(count));
    waitFor([&] { return calls >= 2; });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(front.titles.isEmpty());
    session.tellResumeFailure(); // as the front end calls it, between turns
    EXPECT_EQ(front.titles, QStringList{u"Место остановки не запомнено"_s});
}

// The last turn's state goes to the file it belongs to, whatever changes after it: the user,
// the quest or the folder that name the file, the files turned off, or the session's end.
TEST(ResumeWritingLast, TheLastTurnIsKeptInItsOwnFile)
{
    struct Case
    {
        const char* what;
        std::function<void(GameSession&, const QuestDir&)> change; // none: the session ends
    };
    const Case cases[] = {
        {"another user", [](GameSession& s, const QuestDir&) { s.setUserName(u"Пётр"_s); }},
        {"another quest",
         [](GameSession& s, const QuestDir& dir) { s.loadQuest(dir.path(u"other.qst"_s)); }},
        {"another folder",
         [](GameSession& s, const QuestDir& dir) { s.setResumeFolder(dir.path(u"elsewhere"_s)); }},
        {"resume files off", [](GameSession& s, const QuestDir&) { s.setResumeEnabled(false); }},
        {"the session's end", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestDir dir;
        const QString quest = dir.write(u"q.qst"_s, room);
        dir.write(u"other.qst"_s, room);
        SlowDisk slow(std::chrono::milliseconds(100));
        QByteArray last;
        {
            QuietFrontEnd front;
            auto session = std::make_unique<GameSession>(front, 1);
            session->setResumeFolder(dir.path(u"resume"_s));
            session->setResumeOutput(slow);
            session->setUserName(u"Иван"_s);
            ASSERT_TRUE(session->openQuest(quest)); // its file is still being written
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(session->pressChoice(count));
            last = savedGameBytes(session->state(), {});
            if (c.change) {
                c.change(*session, dir);
                session->flushResume();
            } else {
                session.reset();
            }
        }
        EXPECT_EQ(readFile(ResumeStore(dir.path(u"resume"_s)).fileFor(quest, u"Иван"_s)), last);
    }
}
