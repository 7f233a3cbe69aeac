// SPDX-License-Identifier: GPL-3.0-or-later
// Statements as a quest runs them: what reaches the screen and the buttons, which handlers
// a line runs, and where the run goes on.
#include "support/game_fixture.h"
#include "interpreter/screen.h"

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

using StatementsTest = GameTest;

TEST_F(StatementsTest, LinesPrintWhatTheirStatementsHand)
{
    struct Case
    {
        QStringList quest;
        QString screen;
    };
    for (const Case& c : {
             Case{{u"print a  b  c"_s}, u"a b  c"_s},
             Case{{u"   print a  b  c"_s}, u"a  b  c"_s},
             Case{{u"print a, b, c"_s}, u"a,b, c"_s},
             Case{{u"pln a,  b"_s}, u"a,b \r\n"_s},
             Case{{u"print a & print b"_s}, u"a b "_s},
             Case{{u"p a & p b"_s}, u"ab"_s},
             Case{{u"print 5;6"_s}, u"5"_s},
             Case{{u"PRINT Hello"_s, u"P world"_s}, u"Helloworld"_s},
             Case{{u"print Hello"_s, u"pln"_s, u"print world"_s}, u"Hello\r\nworld"_s},
             Case{{u"println Привет"_s}, u"Привет \r\n"_s},
             Case{{u"print"_s, u"p"_s, u"print x"_s}, u"x"_s},
             Case{{u"print gone"_s, u"cls"_s, u"print kept"_s}, u"kept"_s},
             Case{{u"print hi & End"_s, u"print after"_s}, u"hi "_s},
             Case{{u"End"_s, u"print after"_s}, u""_s},
             Case{{u"end of story"_s, u"print after"_s}, u""_s},
             Case{{u"end=5"_s, u"print after"_s}, u"after"_s},
             Case{{u"if x=1 then End"_s, u"print after"_s}, u"after"_s},
             Case{{u"& print x"_s, u"print x &"_s, u"print y"_s}, u"x x y"_s},
             Case{{u""_s, u"; comment"_s, u"nonsense words"_s, u":Label"_s, u"p z"_s}, u"z"_s},
         }) {
        SCOPED_TRACE(c.quest.join(u" | "_s).toStdString());
        GameTest::dir.write(u"q.qst"_s, c.quest);
        Game game(host, 1);
        ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
        EXPECT_EQ(game.state().screenText, c.screen);
    }
}

TEST_F(StatementsTest, EachTestRunsOnItsOwnSoALineMayRunTwoHandlers)
{
    struct Case
    {
        QString line;
        QStringList variables; // names in slot order
        int buttons;
        QString screen;
    };
    for (const Case& c : {
             Case{u"printer=5"_s, {u"PRINTER"_s}, 0, u"x"_s},
             Case{u"cls x=1"_s, {u"CLSX"_s}, 0, u""_s},
             Case{u"btn a,b=c"_s, {u"BTNA,B"_s, u"C"_s}, 1, u"x"_s},
             Case{u"print a=b"_s, {}, 0, u"xa=b"_s},
             Case{u"pln a=b"_s, {}, 0, u"xa=b \r\n"_s},
             Case{u"if x=1 then p y"_s, {u"X"_s}, 0, u"x"_s},
             Case{u"save x=1"_s, {u"SAVEX"_s}, 0, u"x"_s},
             Case{u"goto x=1"_s, {u"GOTOX"_s}, 0, u"x"_s},
             Case{u"perkill"_s, {}, 0, u"x"_s},
         }) {
        SCOPED_TRACE(c.line.toStdString());
        GameTest::dir.write(u"q.qst"_s, QStringList{u"p x"_s, c.line});
        Game game(host, 1);
        ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
        QStringList names;
        for (int i = 0; i <= game.state().varMax(); ++i)
            names << game.state().vars()[i].name;
        EXPECT_EQ(names, c.variables);
        EXPECT_EQ(std::count_if(game.state().buttons.begin(), game.state().buttons.end(),
                                [](const ChoiceButton& b) { return b.enabled; }),
                  c.buttons);
        EXPECT_EQ(game.state().screenText, c.screen);
    }
}

TEST_F(StatementsTest, ButtonsFillInOrderAndTheSeventhMakesTheWindowTall)
{
    QStringList quest;
    for (int i = 0; i < 13; ++i)
        quest << u"btn R%1,Choice %1"_s.arg(i);
    quest << u"End"_s;
    // Stop after 6, 7, 12 and 13 buttons by ending the quest there.
    for (int count : {6, 7, 12, 13}) {
        SCOPED_TRACE(count);
        QStringList lines = quest.mid(0, count);
        dir.write(u"q.qst"_s, lines);
        Game game(host, 1);
        ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
        const GameState& s = game.state();
        EXPECT_EQ(s.height, count >= 7 ? tallHeight : shortHeight);
        for (int i = 0; i < buttonCount; ++i) {
            if (i < count) {
                EXPECT_EQ(s.buttons[i],
                          (ChoiceButton{u"R%1"_s.arg(i), u"Choice %1 "_s.arg(i), true}));
            } else {
                EXPECT_EQ(s.buttons[i], freeButton());
            }
        }
    }
}

TEST_F(StatementsTest, ButtonTagEndsAtTheFirstComma)
{
    struct Case
    {
        QString line;
        ChoiceButton button;
    };
    for (const Case& c : {
             Case{u"btn Room2 , Go north"_s, {u"Room2"_s, u"Go north "_s, true}},
             Case{u"btn A,b,c, d"_s, {u"A"_s, u"b,c,d "_s, true}},
             Case{u"btn Tag,"_s, {u"Tag"_s, u""_s, true}},
             Case{u"btn NoComma"_s, {u""_s, u"NoComma "_s, true}},
             Case{u"btn"_s, {u""_s, u""_s, true}},
             Case{u"BTN Зал,В зал"_s, {u"Зал"_s, u"В зал "_s, true}},
         }) {
        SCOPED_TRACE(c.line.toStdString());
        dir.write(u"q.qst"_s, QStringList{c.line});
        Game game(host, 1);
        ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
        EXPECT_EQ(game.state().buttons[0], c.button);
    }
}

TEST_F(StatementsTest, AButtonArgumentMayBeginOrEndWithTheComma)
{
    // A quest line cannot hand a leading comma ("btn ,x" loses the blank and is no "btn"
    // statement any more), but a caller of addButton can.
    start({u"btn ,Caption"_s});
    EXPECT_FALSE(state().buttons[0].enabled);
    Screen screen;
    addButton(screen, u",Caption ");
    addButton(screen, u"Tag,");
    EXPECT_EQ(screen.buttons[0], (ChoiceButton{u""_s, u"Caption "_s, true}));
    EXPECT_EQ(screen.buttons[1], (ChoiceButton{u"Tag"_s, u""_s, true}));
}

TEST_F(StatementsTest, TheLastPartOfAnAmpersandLineGoesOnInTheMainStream)
{
    start({u"proc Sub"_s, u"print [main]"_s, u"End"_s, u":Sub"_s, u"p x & p y"_s,
           u"print [sub-after]"_s, u"End"_s});
    // The "&" line in the section carries the run to the main stream; the section's own
    // stream is never read past it. The "proc" line then goes on in the main stream.
    EXPECT_EQ(text(), u"xy[main]xy[sub-after]"_s);
    EXPECT_EQ(game.openStreams(), QList<int>{1});
}

TEST_F(StatementsTest, GotoInASectionMovesTheSectionsStream)
{
    start({u"proc Sub"_s, u"print [main]"_s, u"End"_s, u":Sub"_s, u"goto Deeper"_s,
           u"print [not]"_s, u":Deeper"_s, u"print [deeper]"_s, u"End"_s});
    EXPECT_EQ(text(), u"[deeper][main]"_s);
}

TEST_F(StatementsTest, GotoInAnAmpersandPartMovesTheMainStream)
{
    start({u"proc Sub"_s, u"print [main]"_s, u"End"_s, u":Sub"_s, u"p a & goto Far"_s,
           u"print [sub]"_s, u"End"_s, u":Far"_s, u"print [far]"_s, u"End"_s});
    // The second part moves stream 1 to "Far" and continues there; the section stops.
    // The "proc" line then goes on from where stream 1 stands: after "print [far]" and
    // its "End", nothing is left.
    EXPECT_EQ(text(), u"a[far]"_s);
}

TEST(ScreenAlone, PrintsAndButtonsAsTheStatementsHandThem)
{
    Screen screen;
    printText(screen, u"Hello ");
    printLine(screen, u"");
    printText(screen, u""); // nothing to drop, nothing printed
    printText(screen, u"world ");
    EXPECT_EQ(screen.screenText, u"Hello\r\nworld"_s);
    QList<int> heights;
    for (int i = 0; i < 13; ++i) {
        addButton(screen, u"T%1,C "_s.arg(i));
        heights.append(screen.height);
    }
    EXPECT_EQ(heights.indexOf(tallHeight), 6);   // the seventh makes the window tall
    EXPECT_EQ(screen.buttons[11].tag, u"T11"_s); // the thirteenth found no free button
    clearScreen(screen);
    EXPECT_EQ(screen.screenText, QString());
    EXPECT_EQ(screen.height, shortHeight);
    EXPECT_EQ(screen.buttons[0], freeButton());
}
