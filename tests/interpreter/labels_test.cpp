// Label lines, "goto" and "proc": which line a search lands after, and which stream runs.
#include "game_fixture.h"

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

using LabelsTest = GameTest;

TEST_F(LabelsTest, WhichLabelLinesAGotoFinds)
{
    struct Case
    {
        QString labelLine;
        QString gotoLine;
        bool found;
    };
    for (const Case& c : {
             Case{u":Room1"_s, u"goto room1"_s, true},
             Case{u":Room1"_s, u"goto ROOM1"_s, true},
             Case{u":Room1"_s, u"goto   Room1"_s, true},
             Case{u"   :Room1"_s, u"goto Room1"_s, true},
             Case{u":Room1    "_s, u"goto Room1"_s, true},
             Case{u": Room1"_s, u"goto Room1"_s, false},
             Case{u":Room1 ;end of room"_s, u"goto Room1"_s, false},
             Case{u":Dark   room"_s, u"goto Dark room"_s, true},
             Case{u":Тёмная Комната"_s, u"goto тЁМНАЯ кОМНАТА"_s, true},
             Case{u":Room1\t"_s, u"goto Room1"_s, false},
             Case{u"\t:Room1"_s, u"goto Room1"_s, false},
             Case{u":"_s, u"goto"_s, true},
             Case{u":Room1"_s, u"goto"_s, false},
             Case{u":Room1x"_s, u"goto Room1"_s, false},
             Case{u"x:Room1"_s, u"goto Room1"_s, false},
         }) {
        SCOPED_TRACE((c.labelLine + u" / "_s + c.gotoLine).toStdString());
        dir.write(u"q.qst"_s, QStringList{c.gotoLine, u"print [fell through]"_s, u"End"_s,
                                          c.labelLine, u"print [found]"_s, u"End"_s});
        Game game(host, 1);
        ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
        // A label that is not found leaves the stream at its end, which ends the run.
        EXPECT_EQ(game.state().screenText, c.found ? u"[found]"_s : u""_s);
    }
}

TEST_F(LabelsTest, TheFirstOfTwoEqualLabelsWins)
{
    start({u"goto A"_s, u":A"_s, u"print [first]"_s, u"End"_s, u":a"_s, u"print [second]"_s,
           u"End"_s});
    EXPECT_EQ(text(), u"[first]"_s);
}

TEST_F(LabelsTest, ALabelOnTheLastLineEndsTheRun)
{
    start({u"print a"_s, u"goto Last"_s, u"print b"_s, u":Last"_s});
    EXPECT_EQ(text(), u"a"_s);
}

TEST_F(LabelsTest, AReachedLabelLineDoesNothingAndTheSectionFallsThrough)
{
    start({u"print a"_s, u":Next"_s, u"print b"_s, u":Other"_s, u"print c"_s});
    EXPECT_EQ(text(), u"abc"_s);
}

TEST_F(LabelsTest, ProcRunsItsSectionAsASubroutine)
{
    start({u"print <"_s, u"proc Sub"_s, u"print >"_s, u"proc Missing"_s, u"print !"_s, u"End"_s,
           u":Sub"_s, u"print sub"_s, u"proc Inner"_s, u"End"_s, u":Inner"_s, u"print inner"_s});
    // The inner section ends at the end of the file, which ends it as "End" would.
    EXPECT_EQ(text(), u"<subinner>!"_s);
    EXPECT_EQ(game.openStreams(), QList<int>{1});
}

TEST_F(LabelsTest, ProcsNestUntilEveryStreamNumberIsInUse)
{
    // Section S1 calls S2 and so on: with the main stream open, 254 nested sections fit on
    // streams 2 to 255; one more finds no free number.
    for (int depth : {254, 255}) {
        SCOPED_TRACE(depth);
        QStringList quest{u"proc S1"_s, u"print [back]"_s, u"End"_s};
        for (int i = 1; i <= depth; ++i)
            quest << u":S%1"_s.arg(i)
                  << (i == depth ? u"print [bottom]"_s : u"proc S%1"_s.arg(i + 1)) << u"End"_s;
        dir.write(u"q.qst"_s, quest);
        RecordingHost host;
        Game game(host, 1);
        ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
        EXPECT_EQ(game.openStreams(), QList<int>{1});
        if (depth == 254) {
            EXPECT_EQ(game.state().screenText, u"[bottom][back]"_s);
            EXPECT_TRUE(host.messages.isEmpty());
        } else {
            EXPECT_EQ(game.state().screenText, u""_s); // the whole run stopped
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_EQ(host.messages[0].title, u"Слишком глубокая вложенность"_s);
            EXPECT_EQ(game.lastStop(), RunStop::Error);
        }
    }
}

TEST_F(LabelsTest, ASectionThatCallsItselfStopsWithAMessageAndTheGameGoesOn)
{
    start({u"btn Loop,Loop"_s, u"End"_s, u":Loop"_s, u"print x"_s, u"proc Loop"_s, u"End"_s});
    game.pressButton(0);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].prompt,
              u"Вызовы «proc» вложены слишком глубоко: заняты все 255 номеров файлов. "
              u"Ход остановлен."_s);
    EXPECT_EQ(game.openStreams(), QList<int>{1});
    EXPECT_EQ(text().size(), 255); // the main run printed once, each of 254 sections once
    EXPECT_TRUE(game.newGame());
    EXPECT_EQ(game.lastStop(), RunStop::None);
    EXPECT_TRUE(state().buttons[0].enabled);
}
