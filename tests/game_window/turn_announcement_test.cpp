// SPDX-License-Identifier: GPL-3.0-or-later
// A turn as a screen reader says it: after a choice what changed, after every other way in
// where the reader stands, worded from the session's report of the turn.
#include "game_window/turn_announcement.h"
#include "session/game_session.h"
#include "support/quest_files.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the report of every turn; says Yes to every question.
class ReportingFrontEnd : public SessionFrontEnd
{
public:
    MessageAnswer showMessage(const MessageBoxRequest&) override { return MessageAnswer::Yes; }
    std::optional<QString> askSavePath(const FileDialogRequest&) override { return {}; }
    void stateChanged() override {}
    void turnEnded(const TurnReport& report) override { reports.append(report); }

    QList<TurnReport> reports;
};

const QStringList rooms = {
    u"pln Прихожая."_s, u"btn Hall,В зал"_s, u"End"_s,           u":Hall"_s,
    u"cls"_s,           u"pln Зал."_s,       u"inv+ 2,монета"_s, u"gold=7"_s,
    u"btn Hall,Ещё"_s,  u"btn A,1"_s,        u"btn A,2"_s,       u"btn A,3"_s,
    u"btn A,4"_s,       u"btn A,5"_s,        u"btn A,6"_s,       u"End"_s,
};

class TurnAnnouncementTest : public ::testing::Test
{
protected:
    QuestDir dir;
    ReportingFrontEnd front;
    GameSession session{front, 1};
};

} // namespace

TEST_F(TurnAnnouncementTest, AChoiceIsToldAsAChangeAndEveryOtherWayInAsWhereTheReaderStands)
{
    const QString quest = dir.write(u"q.qst"_s, rooms);
    const QString more = dir.write(u"more.Default.qsv"_s, QStringList{u"pln Ещё строка."_s});
    const QString other = dir.write(u"other.qst"_s, QStringList{u"pln Другой."_s});
    const auto said = [&] { return announceTurn(front.reports.last(), session.state()).said(); };
    session.setResumeFolder(dir.path(u"resume"_s));
    ASSERT_TRUE(session.openQuest(quest));
    EXPECT_EQ(said(), u"Прихожая. Инвентарь пуст. Варианты: 1 — В зал"_s);

    ASSERT_TRUE(session.pressChoice(0));
    EXPECT_EQ(said(), u"Зал. Получено: монета, 2 штуки. Варианты: 1 — Ещё; 2 — 1; 3 — 2; "
                      u"4 — 3; 5 — 4; 6 — 5; 7 — 6"_s);
    ASSERT_TRUE(session.pressChoice(0)); // the same screen again, the inventory grown
    EXPECT_EQ(announceTurn(front.reports.last(), session.state()).inventory,
              u"Получено: монета, 2 штуки"_s);

    // A saved game runs on the screen as it is: only what it added is new.
    ASSERT_TRUE(session.loadGame(more));
    EXPECT_EQ(said(), u"Ещё строка. В инвентаре: монета, 4 штуки. Варианты: 1 — Ещё; 2 — 1; "
                      u"3 — 2; 4 — 3; 5 — 4; 6 — 5; 7 — 6"_s);

    ASSERT_TRUE(session.newGame());
    EXPECT_EQ(said(), u"Прихожая. Инвентарь пуст. Варианты: 1 — В зал"_s);

    ASSERT_TRUE(session.pressChoice(0)); // kept in the resume file: two coins
    ASSERT_TRUE(session.loadQuest(other));
    EXPECT_EQ(said(), u"Другой. Инвентарь пуст."_s);

    // Back where the reader left the quest (two coins), the answer to the question being Yes.
    session.flushResume();
    ReportingFrontEnd next;
    GameSession again(next, 1);
    again.setResumeFolder(dir.path(u"resume"_s));
    ASSERT_TRUE(again.openQuest(quest));
    EXPECT_EQ(announceTurn(next.reports.last(), again.state()).inventory,
              u"В инвентаре: монета, 2 штуки"_s);
}
