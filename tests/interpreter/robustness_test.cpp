// Quests that are huge, binary or hostile: each runs to a defined end without a crash.
#include "game_fixture.h"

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
