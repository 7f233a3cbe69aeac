// SPDX-License-Identifier: GPL-3.0-or-later
// Lines that run again from what the game kept of them, in straight runs and through jumps
// made again from where they ended: they count, stop and land exactly as lines taken one by
// one do. A traced game takes every line that way (the trace reads each line's text anew),
// so it is the model an untraced game is held to.
#include "support/game_fixture.h"
#include "interpreter/quest_file.h"
#include "interpreter/run_tracer.h"

#include <QFile>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

struct CountingTracer : RunTracer
{
    void lineRun(const QString&, qint64, QStringView) override { ++lines; }
    void labelSearched(const QString&, QStringView, std::optional<qint64>) override {}
    qint64 lines = 0;
};

// Stops the turn at its stopAt-th question; keeps the lines run it was told of.
struct StoppingWatcher : RunWatcher
{
    void turnStarts() override {}
    bool goOn(qint64 linesRun) override
    {
        asked.append(linesRun);
        return asked.size() < stopAt;
    }
    int stopAt = 1'000'000;
    QList<qint64> asked;
};

struct Outcome
{
    QString screen;
    QList<Variable> vars;
    qint64 linesRun = 0;
    qint64 linesRead = 0;
    RunStop stop = RunStop::None;
    QList<qint64> asked;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& o, std::ostream* out)
{
    *out << "run " << o.linesRun << ", read " << o.linesRead << ", stop " << int(o.stop)
         << ", screen '" << o.screen.toStdString() << "', " << o.vars.size() << " vars, "
         << o.asked.size() << " asks";
}

// The start-up of quest and, when press is given, a press of that button.
Outcome playWith(const QString& quest, const RunLimits& limits, int stopAt, bool traced,
                 std::optional<int> press = {})
{
    RecordingHost host;
    Game game(host, 1);
    CountingTracer tracer;
    StoppingWatcher watcher;
    watcher.stopAt = stopAt;
    if (traced)
        game.setTracer(&tracer);
    game.setWatcher(&watcher);
    game.setLimits(limits, LimitScope::Whole);
    EXPECT_TRUE(game.startUp(quest));
    if (press)
        game.pressButton(*press);
    if (traced) { // every line run was taken one by one
        EXPECT_EQ(tracer.lines, game.linesRun());
    }
    return {game.state().screenText, game.state().vars(), game.linesRun(),
            game.linesRead(),        game.lastStop(),     watcher.asked};
}

} // namespace

using KeptLinesTest = GameTest;

TEST_F(KeptLinesTest, StraightRunsAndKeptJumpsCountAndStopAsLinesTakenOneByOne)
{
    struct Case
    {
        const char* what;
        QStringList quest;
        std::optional<int> press;
    };
    const Case cases[] = {
        {"empty lines, an assignment and a jump back",
         {u":L"_s, u""_s, u""_s, u"X=X+1"_s, u""_s, u"if X<40 then goto L"_s, u"pln done"_s},
         {}},
        {"consequents that assign, conditions that fail, a label not found",
         {u":L"_s, u"X=X+1"_s, u"if X<30 then Y=Y+2"_s, u"if X>100 then pln never"_s, u"   :L2"_s,
          u"if X<50 then goto L"_s, u"goto Missing"_s, u"pln after"_s},
         {}},
        {"calls between the straight runs, and a jump of the main stream from a call",
         {u":Top"_s, u"n=n+1"_s, u"if n<20 then proc Sub"_s, u"if n<20 then goto Top"_s,
          u"pln top"_s, u"End"_s, u":Sub"_s, u""_s, u"k=k+n"_s, u"if n=7 then goto Side"_s,
          u"End"_s, u":Side"_s, u"pln side"_s, u"End"_s},
         {}},
        {"a screen and variables that grow between empty lines",
         {u":L"_s, u""_s, u"pln ab"_s, u""_s, u"i=i+1"_s, u"if i<60 then goto L"_s},
         {}},
        {"a button whose section loops",
         {u"btn Loop,go"_s, u"End"_s, u":Common"_s, u""_s, u"End"_s, u":Loop"_s, u"c=c+1"_s, u""_s,
          u"if c<25 then goto Loop"_s, u"pln looped"_s},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString quest = dir.write(u"q.qst"_s, c.quest);
        const auto same = [&](const RunLimits& limits, int stopAt = 1'000'000) {
            const Outcome straight = playWith(quest, limits, stopAt, false, c.press);
            const Outcome oneByOne = playWith(quest, limits, stopAt, true, c.press);
            EXPECT_EQ(straight, oneByOne)
                << "lines run " << limits.linesRun << ", read " << limits.linesRead << ", bytes "
                << limits.bytesRead << ", state " << limits.stateBytes;
            return straight;
        };
        const Outcome whole = same({});
        EXPECT_EQ(whole.stop, RunStop::None);
        // Every limit at every line the turn reaches, and one past it.
        for (qint64 n = 1; n <= whole.linesRun + 1; ++n)
            same({n, -1, -1});
        for (qint64 n = 1; n <= whole.linesRead + 1; ++n)
            same({-1, n, -1});
        QFile file(quest);
        const qint64 size = file.size();
        for (qint64 bytes = 1; bytes <= 40 * size; bytes += 7)
            same({-1, -1, bytes});
        for (qint64 state = 0; state <= 400; state += 9)
            same({-1, -1, -1, state});
    }
}

TEST_F(KeptLinesTest, TheWatcherIsAskedAtTheSameLinesInStraightRuns)
{
    // Rounds of three lines and a jump: the watcher's turn falls on lines of every kind.
    for (const QStringList& quest : {
             QStringList{u":L"_s, u""_s, u"X=X+1"_s, u"if X<2000 then goto L"_s},
             QStringList{u":L"_s, u"X=X+1"_s, u""_s, u"if X<2000 then Y=X"_s,
                         u"if X<2000 then goto L"_s},
         }) {
        SCOPED_TRACE(quest.join(u" / "_s).toStdString());
        const QString path = dir.write(u"q.qst"_s, quest);
        for (int stopAt : {1, 2, 3, 7, 1'000'000}) {
            SCOPED_TRACE(stopAt);
            const Outcome straight = playWith(path, {}, stopAt, false);
            EXPECT_EQ(straight, playWith(path, {}, stopAt, true));
            EXPECT_EQ(straight.stop,
                      stopAt <= straight.asked.size() ? RunStop::Interrupted : RunStop::None);
            EXPECT_FALSE(straight.asked.isEmpty());
        }
    }
}

TEST_F(KeptLinesTest, AJumpKeptFromALineIsSearchedAnewOnceTheQuestChangedUnderABox)
{
    // The second round's box replaces the quest: the jump made from the same kept line in
    // the first round no longer holds, and the search finds the label in the new file.
    const auto quest = [](const QString& version, int padding) {
        QStringList lines{u":Top"_s, u"n=n+1"_s, u"if n>1 then inv+ key"_s,
                          u"if n<3 then goto Target"_s, u"End"_s};
        for (int i = 0; i < padding; ++i)
            lines << u"; padding"_s;
        return lines << u":Target"_s << u"pln "_s + version << u"goto Top"_s;
    };
    const QString path = dir.write(u"q.qst"_s, quest(u"v1"_s, 0));
    int replaced = 0;
    host.onMessage = [&] {
        dir.write(u"new.qst"_s, quest(u"v2"_s, 5 + replaced++));
        ASSERT_EQ(::rename(QFile::encodeName(dir.path(u"new.qst"_s)).constData(),
                           QFile::encodeName(path).constData()),
                  0);
    };
    ASSERT_TRUE(game.startUp(path));
    EXPECT_EQ(text(), u"v1 \r\nv2 \r\n"_s);
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(game.lastStop(), RunStop::None);
}

TEST_F(KeptLinesTest, ALoopOverMoreLinesThanMayBeKeptPlaysAsLinesTakenOneByOne)
{
    // A bound of 1 MB keeps some 1,600 lines: three rounds of 2,500 distinct lines let shares
    // of them go again and again, and the lines taken anew land where the kept ones would.
    QStringList lines{u":L"_s};
    for (int i = 1; i <= 2500; ++i)
        lines << u"X=X+%1"_s.arg(i) << (i % 97 == 0 ? u"if X>0 then goto M%1"_s.arg(i) : u""_s)
              << (i % 97 == 0 ? u":M%1"_s.arg(i) : u";"_s);
    lines << u"Q=Q+1"_s << u"if Q<3 then goto L"_s;
    const QString quest = dir.write(u"loop.qst"_s, lines);
    RunLimits limits;
    limits.stateBytes = 2 << 20;
    const Outcome straight = playWith(quest, limits, 1'000'000, false);
    EXPECT_EQ(straight, playWith(quest, limits, 1'000'000, true));
    EXPECT_EQ(straight.stop, RunStop::None);
    // The label line at the start is run once; the jumps land after the others.
    EXPECT_EQ(straight.linesRun, 1 + 3 * (3 * 2500 - 25 + 2));
}

TEST(KeptLinesBound, PastTheBoundAShareGoesAndTheRestStaysKept)
{
    QuestDir dir;
    QuestFile file;
    ASSERT_TRUE(file.refresh(dir.write(u"q.qst"_s, QStringList{u"X=1"_s})));
    // Lines of 8 characters take some 320 bytes and 4 a character: 800 lines, 100 a share.
    file.boundKeptBytes((320 + 8 * 4) * 800);
    const auto keep = [&](qint64 number) {
        const QString text = u"X=X+"_s + QString::number(number).rightJustified(4, u'0');
        std::shared_ptr<const CompiledLine> compiled = compileLine(text, file.roomFor(text.size()));
        return file.keep({number, number * 10}, text.size(),
                         KeptLine{std::move(compiled), number * 10, number * 10 + 10});
    };
    const auto keptCount = [&](qint64 lines) {
        int kept = 0;
        for (qint64 n = 0; n < lines; ++n)
            kept += file.line({n, n * 10}) != nullptr;
        return kept;
    };
    for (qint64 n = 0; n < 800; ++n)
        ASSERT_TRUE(keep(n));
    EXPECT_EQ(keptCount(800), 800);
    // The next line lets one share of 100 go, not all: a loop over 801 lines keeps 700.
    const quint64 before = file.generation();
    ASSERT_TRUE(keep(800));
    EXPECT_EQ(keptCount(801), 701);
    EXPECT_NE(file.generation(), before);
    // However many lines are kept, no more than the bound stay.
    for (qint64 n = 801; n < 5000; ++n)
        ASSERT_TRUE(keep(n));
    EXPECT_LE(keptCount(5000), 800);
    EXPECT_GE(keptCount(5000), 700);
}
