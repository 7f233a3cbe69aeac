// SPDX-License-Identifier: GPL-3.0-or-later
// Straight runs held to lines taken one by one: a game whose kept lines that only count,
// assign or test run straight on, and a game that takes every line on its own
// (Game::setStraightRuns(false)), end every turn alike: the screen, the buttons, the items,
// the variables, every message, the counts of lines run and read and of bytes read, why the
// turn stopped, and when the watcher was asked. Played over the fixtures and over generated
// quests of assignments, "if"s, labels and jumps, whole and under limits that fall anywhere.
#include "support/game_fixture.h"

#include <QDir>
#include <QFile>

#include <random>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Records the lines run at each of its calls, and stops the turn at its stopAt-th call.
struct RecordingWatcher : RunWatcher
{
    void turnStarts() override {}
    bool goOn(qint64 linesRun) override
    {
        asked.append(linesRun);
        return asked.size() != stopAt;
    }
    int stopAt = -1;
    QList<qint64> asked;
};

struct Turn
{
    QString screen;
    std::array<ChoiceButton, buttonCount> buttons;
    QList<InventoryRow> rows;
    QList<Variable> vars;
    qint64 linesRun = 0;
    qint64 linesRead = 0;
    qint64 bytesRead = 0;
    RunStop stop = RunStop::None;
    friend bool operator==(const Turn&, const Turn&) = default;
};

struct Play
{
    QList<Turn> turns;
    QList<GameEvent> events;
    QList<qint64> asked;
    friend bool operator==(const Play&, const Play&) = default;
};

void PrintTo(const Play& play, std::ostream* out)
{
    for (const Turn& t : play.turns)
        *out << "\n  run " << t.linesRun << ", read " << t.linesRead << ", bytes " << t.bytesRead
             << ", stop " << int(t.stop) << ", " << t.vars.size() << " vars, " << t.screen.size()
             << " characters on the screen";
    *out << "\n  " << play.events.size() << " events, the watcher asked " << play.asked.size()
         << " times";
}

// How a game is played: from its start-up, a saved game loaded when one is given, then
// presses of the buttons the turns before left, chosen the same way whatever the state.
struct Script
{
    QString quest;
    QString savedGame;
    int presses = 6;
};

Play play(const Script& script, const RunLimits& limits, bool straight, int stopAt = -1)
{
    RecordingHost host;
    Game game(host, 7);
    game.setStraightRuns(straight);
    RecordingWatcher watcher;
    watcher.stopAt = stopAt;
    game.setWatcher(&watcher);
    game.setLimits(limits);
    Play play;
    const auto keep = [&] {
        const GameState& s = game.state();
        play.turns.append({s.screenText, s.buttons, s.rows(), s.vars(), game.linesRun(),
                           game.linesRead(), game.bytesRead(), game.lastStop()});
    };
    EXPECT_TRUE(game.startUp(script.quest));
    keep();
    if (!script.savedGame.isEmpty()) {
        EXPECT_TRUE(game.loadGame(script.savedGame));
        keep();
    }
    for (int press = 0; press < script.presses; ++press) {
        QList<int> enabled;
        for (int i = 0; i < buttonCount; ++i)
            if (game.state().buttons[i].enabled)
                enabled.append(i);
        if (enabled.isEmpty())
            break;
        game.pressButton(enabled[(press * 5 + 1) % enabled.size()]);
        keep();
    }
    play.events = host.events;
    play.asked = watcher.asked;
    return play;
}

// Plays the script both ways, whole and with each limit falling at many points of it and
// the watcher stopping it at its first calls; each pair must be the same.
void expectSameBothWays(const Script& script)
{
    const auto same = [&](const RunLimits& limits, int stopAt = -1) {
        const Play straight = play(script, limits, true, stopAt);
        EXPECT_EQ(straight, play(script, limits, false, stopAt))
            << "lines run " << limits.linesRun << ", read " << limits.linesRead << ", bytes "
            << limits.bytesRead << ", state " << limits.stateBytes << ", watcher stops at "
            << stopAt;
        return straight;
    };
    // A quest that never ends is ended by the lines it may run.
    constexpr qint64 most = 3'000;
    const Play whole = same({most, -1, -1});
    qint64 run = 0;
    qint64 read = 0;
    qint64 bytes = 0;
    for (const Turn& turn : whole.turns) {
        run = std::max(run, turn.linesRun);
        read = std::max(read, turn.linesRead);
        bytes = std::max(bytes, turn.bytesRead);
    }
    // Every limit at its first values, and at a dozen points up to one past the most a turn
    // reached.
    const auto points = [](qint64 last) {
        QList<qint64> at{1, 2, 3, 4, 5};
        for (qint64 step = std::max<qint64>(1, last / 12), n = 6; n <= last + 1; n += step)
            at.append(n);
        return at;
    };
    for (qint64 n : points(run))
        same({n, -1, -1});
    for (qint64 n : points(read))
        same({most, n, -1});
    for (qint64 n : points(bytes))
        same({most, -1, n});
    for (qint64 state = 0; state <= 2000; state += 211)
        same({most, -1, -1, state});
    for (int stopAt : {1, 2, 3, 5})
        same({most, -1, -1}, stopAt);
}

// A quest of count lines of assignments, "if"s and jumps over four labels, most of them
// lines that a straight run takes, and a section that prints, ends the turn and gives
// buttons to the labels.
QStringList generatedQuest(std::mt19937& random, int count)
{
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QStringList names{u"X"_s, u"Y"_s, u"Z"_s};
    const auto name = [&] { return names[pick(3)]; };
    const auto number = [&] { return QString::number(pick(40)); };
    const auto label = [&] { return u"L"_s + QString::number(pick(4)); };
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        switch (pick(12)) {
        case 0:
            lines << QString();
            break;
        case 1:
            lines << u"; a note"_s;
            break;
        case 2:
            lines << u"plain words"_s;
            break;
        case 3:
        case 4:
            lines << name() + u"="_s + name() + u"+"_s + QString::number(1 + pick(3));
            break;
        case 5:
            lines << u"if "_s + name() + u"<"_s + number() + u" then "_s + name() + u"=1"_s;
            break;
        case 6:
            lines << u"if "_s + name() + u">"_s + number() + u" then goto "_s + label();
            break;
        case 7:
            lines << u"if "_s + name() + u"<"_s + number() + u" then goto "_s + label();
            break;
        case 8:
            lines << u"if "_s + name() + u"="_s + number() + u" then pln hit "_s + name();
            break;
        case 9:
            lines << u":"_s + label();
            break;
        case 10:
            lines << u"goto "_s + label();
            break;
        default:
            lines << u"X=X+1"_s;
            break;
        }
    }
    // Every label is there (a first line of the same name wins), and the turn ends.
    lines << u"pln end"_s << u"btn L0,first"_s << u"btn L2,third"_s << u"End"_s;
    for (int i = 0; i < 4; ++i)
        lines << u":L"_s + QString::number(i) << u"X=X+"_s + QString::number(i + 1)
              << u"if X<300 then goto L"_s + QString::number((i + 1) % 4) << u"End"_s;
    return lines;
}

} // namespace

using StraightRunsTest = GameTest;

TEST_F(StraightRunsTest, TheFixturesPlayAsLinesTakenOneByOne)
{
    const QStringList fixtures = QDir(QStringLiteral(FIXTURES)).entryList({u"*.qst"_s});
    ASSERT_FALSE(fixtures.isEmpty());
    for (const QString& name : fixtures) {
        SCOPED_TRACE(name.toStdString());
        // A copy: saving.qst and its like may change nothing of the fixtures.
        const QString quest = dir.write(name, readFile(QStringLiteral(FIXTURES "/") + name));
        expectSameBothWays({quest, {}, 6});
    }
}

TEST_F(StraightRunsTest, GeneratedQuestsPlayAsLinesTakenOneByOne)
{
    std::mt19937 random(2024);
    for (int round = 0; round < 20; ++round) {
        const QStringList lines = generatedQuest(random, 10 + round * 3);
        SCOPED_TRACE(lines.join(u" / "_s).toStdString());
        expectSameBothWays({dir.write(u"generated.qst"_s, lines), {}, 6});
    }
}

TEST_F(StraightRunsTest, ASavedGameThatJumpsIntoTheQuestPlaysAsLinesTakenOneByOne)
{
    // The saved game's own lines are not the quest's, and run one by one either way; after
    // its jump the quest's lines run straight on.
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        const QStringList lines = generatedQuest(random, 30);
        SCOPED_TRACE(lines.join(u" / "_s).toStdString());
        const QString quest = dir.write(u"generated.qst"_s, lines);
        const QString saved = dir.write(
            u"saved.sav"_s, QStringList{u"Inv+ key"_s, u"X= 3 "_s, u"Y=0-2 "_s, u"Z= 1.5 "_s, u""_s,
                                        u"GoTo L"_s + QString::number(round % 4)});
        expectSameBothWays({quest, saved, 3});
    }
}
