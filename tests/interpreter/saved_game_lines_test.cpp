// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a saved game carries out the writer's own item and variable lines without
// compiling them. Whatever a saved game holds, the load must end exactly where running its
// lines as the quest's own, each compiled, would take it: the state, every message, every
// line traced, the limits and the watcher.
#include "interpreter/game.h"
#include "support/quest_files.h"
#include "support/recording_host.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Lines a saved game may hold: as the writer makes them, near misses of each kind (a blank
// too many, a comma, a comment, an "&", an "=", another case, a number that is a name or an
// expression), and lines of other statements, a jump into the quest among them.
const QStringList lineKinds = {
    // items
    u"Inv+ key"_s, u"Inv+ Ключ"_s, u"Inv+ ключ"_s, u"Inv+ a b"_s, u"Inv+ a  b"_s, u"Inv+  a"_s,
    u"Inv+ a "_s, u"Inv+ 2,key"_s, u"Inv+ a;b"_s, u"Inv+ a&b"_s, u"Inv+ a=b"_s, u"Inv+ "_s,
    u"Inv+"_s, u"Inv+ print x"_s, u"Inv+ x.y"_s, u"Inv+ 5шт. key"_s, u"inv+ key"_s,
    u"INV+ KEY"_s, u"Inv+ Ёлка ёлка"_s, u"Inv+ a , b"_s, u"Inv+ a & X= 5 "_s,
    // variables
    u"X= 5 "_s, u"x= 5 "_s, u"Перем= 1.25 "_s, u"перем=0-2 "_s, u"X= .5 "_s, u"X=0-.5 "_s,
    u"X= 1.2.3 "_s, u"X= 5"_s, u"X=5 "_s, u"X=  5 "_s, u"X= 5  "_s, u"X= 1e5 "_s, u"X= RND "_s,
    u"X= Y "_s, u"X Y= 5 "_s, u"= 5 "_s, u"X,Y= 5 "_s, u"X= 0-5 "_s, u"X=0-0 "_s, u"IF= 3 "_s,
    u"PRINT= 3 "_s, u"Inv+= 2 "_s, u"X= 5 ;"_s, u"X= 5 &"_s, u"X= 0 "_s, u"X= . "_s,
    u"X= 16777217 "_s, u"X= 0.1 "_s, u"X=0-340282356779733661637539395458142568448 "_s,
    u"X= 1"_s + QString(39, u'0') + u"-1"_s + QString(39, u'0') + u" "_s,
    u"X= 00000000000000000000000000000000001 "_s, u"Y=X+1 "_s, u"Z= 5 & Inv+ z"_s,
    // other statements
    u"InvKill"_s, u"PerKill"_s, u"PrintLn text"_s, u"Btn L,go"_s, u"if X>1 then Inv+ big"_s,
    u"Inv+ a ;c"_s, u"GoTo L"_s, u"Cls"_s, u""_s, u"End"_s,
};

// What follows the lines of a saved game in its quest: the section its jumps go to.
const QStringList questEnd = {u"End"_s, u":L"_s, u"Inv+ from the quest"_s, u"Q= 7 "_s,
                              u"End"_s};

struct Limits
{
    RunLimits limits;
    int stopAtWatch = -1; // the watcher stops the turn at its call of this number
};

class CountingWatcher : public RunWatcher
{
public:
    explicit CountingWatcher(int stopAt) : m_stopAt(stopAt) {}
    void turnStarts() override { calls.append(-1); }
    bool goOn(qint64 linesRun) override
    {
        calls.append(linesRun);
        return calls.size() != m_stopAt;
    }
    QList<qint64> calls;

private:
    int m_stopAt;
};

class LineNumbers : public RunTracer
{
public:
    void lineRun(const QString& file, qint64 line, QStringView) override
    {
        lines.append(file.section(u'/', -1) + u':' + QString::number(line));
    }
    void labelSearched(const QString&, QStringView label, std::optional<qint64> line) override
    {
        lines.append(label.toString() + u"@"_s + QString::number(line.value_or(-1)));
    }
    QStringList lines;
};

// Everything a load leaves that the reader or the runner can see.
struct Outcome
{
    QList<InventoryRow> rows;
    int invMax = 0;
    QStringList varNames;
    QList<quint32> varBits; // NaN is equal to itself here
    int varMax = 0;
    QString screen;
    QStringList buttons;
    QList<GameEvent> events;
    int stateChanges = 0;
    RunStop stop = RunStop::None;
    qint64 linesRun = 0;
    qint64 linesRead = 0;
    QList<int> streams;
    QList<qint64> watched;
    QStringList traced;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// A saved game, and the quest it is loaded into: the same lines, then the section its
// "GoTo L" lines jump to. Loading the quest's own file as the saved game runs it as any run
// of the quest goes, every line compiled: that is the model the saved game is held to.
struct Files
{
    Files(QuestDir& dir, const QStringList& lines)
        : save(dir.write(u"s.Default.qsv"_s, lines + questEnd)),
          quest(dir.write(u"q.qst"_s, lines + questEnd)),
          start(dir.write(u"start.qst"_s, QStringList{u"Inv+ key"_s, u"X= 3 "_s})),
          nothing(dir.write(u"empty.qsv"_s, QByteArray()))
    {}
    QString save;
    QString quest;
    QString start;   // of the game in progress before the quest is loaded
    QString nothing; // a resume file of no lines: the quest loads without running
};

// Loads path (the saved game or the quest itself) into a game in progress, as Load game
// does, or, quiet, as the resume file of the quest.
Outcome load(const Files& files, const QString& path, const Limits& limits, bool quiet)
{
    RecordingHost host;
    CountingWatcher watcher(limits.stopAtWatch);
    LineNumbers tracer;
    Game game(host, 7);
    game.setWatcher(&watcher);
    game.setTracer(&tracer);
    // A game in progress: items and variables the load adds to or clears.
    if (!game.startUp(files.start)) {
        ADD_FAILURE() << "the start quest does not open";
        return {};
    }
    game.setLimits(limits.limits);
    if (quiet) {
        if (!game.loadQuest(files.quest, path))
            ADD_FAILURE() << "the quest does not open";
    } else if (!(game.loadQuest(files.quest, files.nothing) && game.loadGame(path))) {
        ADD_FAILURE() << "the quest or the saved game does not open";
    }
    Outcome o;
    const GameState& s = game.state();
    o.rows = s.rows();
    o.invMax = s.invMax();
    for (const Variable& v : s.vars()) {
        o.varNames.append(v.name);
        o.varBits.append(std::bit_cast<quint32>(v.value));
    }
    o.varMax = s.varMax();
    o.screen = s.screenText;
    for (const ChoiceButton& b : s.buttons)
        o.buttons.append(b.enabled ? b.tag + u'|' + b.caption : QString());
    o.events = host.events;
    o.stateChanges = host.stateChanges;
    o.stop = game.lastStop();
    o.linesRun = game.linesRun();
    o.linesRead = game.linesRead();
    o.streams = game.openStreams();
    o.watched = watcher.calls;
    // The two files hold the same lines under the same numbers.
    o.traced = tracer.lines;
    o.traced.replaceInStrings(u"s.Default.qsv"_s, u"q.qst"_s);
    return o;
}

} // namespace

TEST(SavedGameLines, ALoadEndsAsTheCompiledLinesWould)
{
    // Many saved games of lines of every kind, each loaded and held to the model, under
    // limits that stop it at any line: by lines run, lines read, bytes read, the state's
    // size, the watcher.
    const QList<Limits> limitCases = {
        {},
        {{3, -1, -1}},
        {{-1, 5, -1}},
        {{-1, -1, 60}},
        {{-1, -1, -1, 40'000}},
        {{}, 1},
        {{}, 2},
    };
    QStringList goingOn = lineKinds;
    goingOn.removeIf([](const QString& line) {
        return line == u"End"_s || line.startsWith(u"GoTo"_s) || line.contains(u'&');
    });
    std::mt19937 random(29);
    QuestDir dir;
    for (int round = 0; round < 200; ++round) {
        // Some long enough for the watcher, told every few hundred lines read, of lines that
        // go on with the next line of the saved game: no "End", jump or "&".
        const bool longRound = round % 8 == 0;
        const QStringList& kinds = longRound ? goingOn : lineKinds;
        QStringList lines;
        const int count = 1 + int(random() % (longRound ? 400 : 40));
        for (int i = 0; i < count; ++i)
            lines.append(kinds[random() % kinds.size()]);
        // A line that moves the state's size past its limit.
        if (random() % 4 == 0)
            lines.insert(random() % lines.size(), u"Inv+ "_s + QString(30'000, u'w'));
        const Files files(dir, lines);
        for (const Limits& limits : limitCases) {
            for (bool quiet : {false, true}) {
                SCOPED_TRACE(lines.join(u" | "_s).toStdString());
                SCOPED_TRACE(testing::Message() << "limits " << limits.limits.linesRun << " "
                                                << limits.limits.linesRead << " "
                                                << limits.limits.bytesRead << " "
                                                << limits.limits.stateBytes << " watcher "
                                                << limits.stopAtWatch << " quiet " << quiet);
                const Outcome loaded = load(files, files.save, limits, quiet);
                const Outcome expected = load(files, files.quest, limits, quiet);
                ASSERT_EQ(loaded.rows, expected.rows);
                ASSERT_EQ(loaded.varNames, expected.varNames);
                ASSERT_EQ(loaded.varBits, expected.varBits);
                ASSERT_EQ(loaded.events, expected.events);
                ASSERT_EQ(loaded.traced, expected.traced);
                ASSERT_EQ(loaded.watched, expected.watched);
                ASSERT_TRUE(loaded == expected);
            }
        }
    }
}

TEST(SavedGameLines, TheWritersLinesGiveTheseItemsAndValues)
{
    // What the model test cannot say: that the writer's lines do what they mean.
    QuestDir dir;
    const Files files(dir, {u"InvKill"_s, u"Inv+ Меч"_s, u"Inv+ 3,ключ"_s, u"Inv+ a b"_s,
                            u"PerKill"_s, u"ключ= 2.5 "_s, u"Y=0-2 "_s, u"Z= .5 "_s,
                            u"W= 16777217 "_s, u"V= 1.2.3 "_s});
    const Outcome o = load(files, files.save, {}, false);
    EXPECT_EQ(o.rows.mid(0, o.invMax + 1),
              (QList<InventoryRow>{{u"1шт. Меч "_s, 1}, {u"3шт. ключ "_s, 3}, {u"1шт. a b "_s, 1}}));
    // "1.2.3" is no number but a name: the expression makes its variable, after V.
    EXPECT_EQ(o.varNames,
              (QStringList{u"КЛЮЧ"_s, u"Y"_s, u"Z"_s, u"W"_s, u"V"_s, u"1.2.3"_s, QString()}));
    EXPECT_EQ(o.varBits, (QList<quint32>{std::bit_cast<quint32>(2.5f), std::bit_cast<quint32>(-2.0f),
                                         std::bit_cast<quint32>(0.5f),
                                         std::bit_cast<quint32>(16777216.0f), 0u, 0u, 0u}));
    // The game in progress gained its key; the saved game lost everything, then gained three.
    QList<GameEvent::Kind> kinds;
    for (const GameEvent& event : o.events)
        kinds.append(event.kind);
    using K = GameEvent::Kind;
    EXPECT_EQ(kinds, (QList<K>{K::ItemGained, K::EverythingLost, K::ItemGained, K::ItemGained,
                               K::ItemGained}));
}
