// SPDX-License-Identifier: GPL-3.0-or-later
// Quests that are huge, binary or hostile: each runs to a defined end without a crash.
#include "support/game_fixture.h"

#include <random>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

using RobustnessTest = GameTest;

TEST_F(RobustnessTest, AMillionCharacterLineOfAHundredThousandPartsRuns)
{
    struct Case
    {
        QString part;
        QString printed; // what each part adds to the screen
    };
    for (const Case& c : {Case{u"p wxyz & "_s, u"wxyz"_s}, Case{u"print ab&"_s, u"ab"_s},
                          Case{u"print a & "_s, u"a "_s}, Case{u"a=1 & b=2 "_s, u""_s}}) {
        SCOPED_TRACE(c.part.toStdString());
        QString line;
        while (line.size() < 1000000)
            line += c.part;
        const qsizetype parts = line.count(u'&') + 1;
        ASSERT_GE(parts, 100000);
        dir.write(u"q.qst"_s, QStringList{line + u"p  end"_s, u"print after"_s});
        Game game(host, 1);
        ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
        const QString& screen = game.state().screenText;
        EXPECT_TRUE(screen.startsWith(c.printed + c.printed));
        EXPECT_TRUE(screen.endsWith(u"after"_s));
    }
}

TEST_F(RobustnessTest, LinesLongerThan32767CharactersWorkAsAnyOther)
{
    const QString word = QString(100000, u'ж');
    start({u"print "_s + word, u"btn Far,"_s + word, u"End"_s, QString(40000, u' ') + u":Far"_s,
           u"print found"_s});
    EXPECT_EQ(text(), word);
    EXPECT_EQ(state().buttons[0].caption, word + u' ');
    game.pressButton(0);
    EXPECT_EQ(text(), u"found"_s);
}

TEST_F(RobustnessTest, BinaryJunkRunsToItsEnd)
{
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        QByteArray junk(20000, Qt::Uninitialized);
        for (char& b : junk)
            b = char(random());
        if (round % 2)
            junk.replace('&', "btn a,b&"); // more statements that do something
        dir.write(u"q.qst"_s, junk);
        RecordingHost host;
        Game game(host, 1);
        game.setLimits({100000});
        ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
        for (int i = 0; i < buttonCount; ++i)
            if (game.state().buttons[i].enabled)
                game.pressButton(i);
        EXPECT_TRUE(game.newGame());
    }
}

TEST_F(RobustnessTest, AFiftyMegabyteLineIsCutToItsFirstMegabyteAndSaidOncePerQuest)
{
    const QByteArray huge = "p " + QByteArray(50 << 20, 'x');
    const QByteArray longer = "p " + QByteArray(2 << 20, 'y');
    dir.write(u"q.qst"_s, huge + "\r\npln after\r\n" + longer + "\r\nEnd\r\n");
    ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
    EXPECT_EQ(text(),
              QString(maxLineBytes - 2, u'x') + u"after \r\n"_s + QString(maxLineBytes - 2, u'y'));
    EXPECT_EQ(game.linesRead(), 4); // a cut line is one line read
    const GameEvent told{GameEvent::Kind::LineCut, {}, {}, 1};
    EXPECT_EQ(host.events, QList{told}); // line 3 is cut too: once per quest is enough
    // Opened again (the lines now come compiled from before), the quest says it again.
    ASSERT_TRUE(game.newGame());
    EXPECT_EQ(host.events, (QList{told, told}));
    EXPECT_EQ(text(),
              QString(maxLineBytes - 2, u'x') + u"after \r\n"_s + QString(maxLineBytes - 2, u'y'));
}

TEST_F(RobustnessTest, TheReadLimitStopsATurnInsideALongLine)
{
    dir.write(u"q.qst"_s, "pln first\r\np " + QByteArray(50 << 20, 'x') + "\r\npln last\r\n");
    game.setLimits({-1, -1, 8 << 20});
    ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
    EXPECT_EQ(game.lastStop(), RunStop::ReadBudget);
    EXPECT_EQ(text(), u"first \r\n"_s); // the line that was not read to its end never ran
    EXPECT_TRUE(host.events.isEmpty());
    game.setLimits({});
    ASSERT_TRUE(game.newGame());
    EXPECT_EQ(game.lastStop(), RunStop::None);
    EXPECT_TRUE(text().endsWith(u"x"_s + u"last \r\n"_s));
    EXPECT_EQ(host.events, (QList<GameEvent>{{GameEvent::Kind::LineCut, {}, {}, 2}}));
}

TEST_F(RobustnessTest, ASavedGameLineOverAMegabyteLoadsCutWithoutAWord)
{
    start({u"End"_s});
    const QByteArray save =
        "PrintLn " + QByteArray(3 << 20, 'x') + "\r\nInvKill\r\nPerKill\r\nA= 1 \r\n";
    ASSERT_TRUE(game.loadGame(dir.write(u"s.Default.qsv"_s, save)));
    EXPECT_EQ(text(), QString(maxLineBytes - 8, u'x') + u" \r\n"_s);
    EXPECT_EQ(state().varMax(), 0); // the lines after it load as they are
    // "InvKill"'s own, and no other
    EXPECT_EQ(host.events, (QList<GameEvent>{{GameEvent::Kind::EverythingLost, {}, {}}}));
}
