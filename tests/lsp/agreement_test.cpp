// SPDX-License-Identifier: GPL-3.0-or-later
// The checker, the map, the language server and the player agree on where a quest's
// statements lead and which of its sections a run gets into: on random quests made of the
// usual kinds of lines, and on the quests that showed where they did not.
//
// What agreeing means. The readers that run nothing (the checker's "is never reached", the
// map's unreached sections, the server's diagnostics) call the same sections unreached, on
// every quest. The player is played breadth first: the start, then every enabled button of
// every state a play reaches pressed, and every saved game a "save" wrote loaded. A section
// is reached in play when a line of it runs or a label search lands on its label line.
// The readers evaluate no condition: an "if" may hold or not, each time it runs. So each
// generated "if" tests a variable of its own that no line sets, and the play sets every such
// variable either way before the start and before each press (Load quest keeps the
// variables; Load game of a script of assignments sets them and runs nothing else). Then:
// - no section the play reaches is called unreached, on every quest;
// - every section not called unreached is reached in play, where the readers can know the
//   play: no turn cut short (calls nested too deep, the line limit), no turn that ran an "if"
//   line twice (the play takes it the same way both times, the readers either way), no turn
//   that ended with all twelve buttons given (a btn after them gives none), and no more
//   states than the play explores.
#include "interpreter/game.h"
#include "checker/quest_check.h"
#include "support/quest_files.h"
#include "checker/quest_map.h"
#include "support/recording_host.h"
#include "saves/saved_game.h"
#include "server_session.h"

#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <set>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Sections = std::set<size_t>; // by index: 0 the start's, i the one the i-th label line heads

// A quest as the test wrote it, knowing its label lines and its "if" lines.
struct Quest
{
    QStringList lines;
    std::vector<qint64> labelLines; // from 1, in order
    std::set<qint64> ifLines;
    int conditions = 0; // the "if" lines test V1 to Vn

    size_t sectionOf(qint64 line) const
    {
        return size_t(std::upper_bound(labelLines.begin(), labelLines.end(), line) -
                      labelLines.begin());
    }
    size_t sectionCount() const { return labelLines.size() + 1; }
    QString text() const { return lines.join(u"\r\n"_s) + u"\r\n"_s; }
};

// The kinds of lines the quests are made of, and how often each comes.
enum class Kind {
    Print,
    Button,
    ButtonWithoutTag,
    Goto,
    Proc,
    IfGoto,
    Save,
    Label,
    BareLabel,
    End
};
struct LineKind
{
    Kind kind;
    int weight;
};
constexpr LineKind lineKinds[] = {
    {Kind::Print, 3}, {Kind::Button, 3}, {Kind::ButtonWithoutTag, 1},
    {Kind::Goto, 2},  {Kind::Proc, 1},   {Kind::IfGoto, 2},
    {Kind::Save, 1},  {Kind::Label, 4},  {Kind::BareLabel, 1},
    {Kind::End, 3},
};
constexpr int mostConditions = 2; // each doubles the ways a play is started and pressed

class QuestMaker
{
public:
    explicit QuestMaker(quint32 seed) : m_random(seed) {}

    Quest make()
    {
        Quest quest;
        const int count = 4 + below(10);
        for (qint64 number = 1; number <= count; ++number)
            quest.lines += line(quest, number, kind());
        return quest;
    }

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    Kind kind()
    {
        int total = 0;
        for (const LineKind& k : lineKinds)
            total += k.weight;
        int pick = below(total);
        for (const LineKind& k : lineKinds) {
            if (pick < k.weight)
                return k.kind;
            pick -= k.weight;
        }
        return Kind::End;
    }
    // One of a few labels, in one of its letter cases: the same label comes back, in another
    // case, on another label line or on a statement, and some come on none.
    QString label()
    {
        static const QStringList names[] = {{u"A"_s, u"a"_s},
                                            {u"Room1"_s, u"ROOM1"_s, u"room1"_s},
                                            {u"Дом"_s, u"ДОМ"_s, u"дом"_s},
                                            {u"Сад"_s, u"сад"_s}};
        const QStringList& name = names[below(int(std::size(names)))];
        return name[below(int(name.size()))];
    }
    QString line(Quest& quest, qint64 number, Kind kind)
    {
        switch (kind) {
        case Kind::Print:
            return u"pln Строка %1"_s.arg(number);
        case Kind::Button:
            return u"btn %1,Кнопка %2"_s.arg(label()).arg(number);
        case Kind::ButtonWithoutTag:
            return u"btn Кнопка %1"_s.arg(number);
        case Kind::Goto:
            return u"goto "_s + label();
        case Kind::Proc:
            return u"proc "_s + label();
        case Kind::IfGoto:
            if (quest.conditions == mostConditions)
                return u"goto "_s + label();
            quest.ifLines.insert(number);
            return u"if V%1=1 then goto %2"_s.arg(++quest.conditions).arg(label());
        case Kind::Save:
            return u"save "_s + label();
        case Kind::Label:
            quest.labelLines.push_back(number);
            return u':' + label();
        case Kind::BareLabel:
            quest.labelLines.push_back(number);
            return u":"_s;
        case Kind::End:
            return u"End"_s;
        }
        return {};
    }

    std::mt19937 m_random;
};

// The sections the readers call unreached.
struct Unreached
{
    Sections checker, map, server;
};

Unreached unreachedOf(const Quest& quest, const QString& path)
{
    Unreached unreached;
    const Result<QuestCheck> check = checkQuest(path);
    EXPECT_TRUE(check);
    if (check)
        for (const Finding& f : check->findings)
            if (f.text.contains(u"is never reached"_s))
                unreached.checker.insert(quest.sectionOf(f.line));
    const Result<QuestMap> map = mapQuest(path);
    EXPECT_TRUE(map);
    if (map)
        for (size_t i = 0; i < quest.sectionCount() && i < map->sections.size(); ++i)
            if (!map->sections[i].reached)
                unreached.map.insert(i);
    Session session;
    session.open(quest.text());
    for (const QJsonObject& published : session.idle())
        for (const QJsonValue& d : published[u"diagnostics"_s].toArray())
            if (d[u"message"_s].toString().contains(u"is never reached"_s))
                unreached.server.insert(
                    quest.sectionOf(d[u"range"_s][u"start"_s][u"line"_s].toInteger() + 1));
    return unreached;
}

// What a play ran: the sections it got into, and whether it met what the readers cannot know.
class PlayTracer : public RunTracer
{
public:
    PlayTracer(const Quest& quest, const QString& path) : m_quest(quest), m_path(path) {}
    void lineRun(const QString& file, qint64 line, QStringView) override
    {
        if (file != m_path)
            return;
        reached.insert(m_quest.sectionOf(line));
        if (m_quest.ifLines.contains(line) && ++m_ifRuns[line] == 2)
            ifRunTwice = true;
    }
    void labelSearched(const QString& file, QStringView, std::optional<qint64> line) override
    {
        if (file == m_path && line)
            reached.insert(m_quest.sectionOf(*line));
    }
    void turnStarts() { m_ifRuns.clear(); }

    Sections reached;
    bool ifRunTwice = false;

private:
    const Quest& m_quest;
    QString m_path;
    std::map<qint64, int> m_ifRuns; // in this turn
};

// The saved games a play writes, each once: the player's own bytes for a saved game, in a
// file of the test's (the writer's wait for the disk would take most of the test's time).
class SavedGames : public SaveWriter
{
public:
    explicit SavedGames(QuestDir& dir) : m_dir(dir) {}
    Result<QString> write(const QString&, const GameState& state, QStringView label) override
    {
        const QByteArray bytes = savedGameBytes(state, label);
        if (!m_paths.contains(bytes)) {
            m_paths.insert(bytes, m_dir.write(u"save%1.qsv"_s.arg(m_paths.size()), bytes));
            unloaded += m_paths.value(bytes);
        }
        return m_paths.value(bytes);
    }
    QStringList unloaded; // written since a play last looked

private:
    QuestDir& m_dir;
    QHash<QByteArray, QString> m_paths;
};

struct Action
{
    enum Kind { Start, Press, Load } kind;
    int preset = 0; // of the conditions' variables, before the start or the press
    int button = 0; // pressed
    QString saved;  // loaded

    static Action start(int preset) { return {Start, preset, 0, {}}; }
    static Action press(int button, int preset) { return {Press, preset, button, {}}; }
    static Action load(const QString& saved) { return {Load, 0, 0, saved}; }
};

struct Play
{
    Sections reached{0}; // the start's section runs first, even when it holds no line
    bool knowable = true;
};

constexpr int linesPerTurn = 400; // a loop is cut there
constexpr int mostPlays = 300;    // of one quest

class BreadthFirstPlay
{
public:
    BreadthFirstPlay(const Quest& quest, QuestDir& dir, const QString& path)
        : m_quest(quest), m_path(path), m_saves(dir)
    {
        // Each a script that sets every condition's variable one way: a quest to start
        // from, and a saved game to load.
        for (int preset = 0; preset < 1 << quest.conditions; ++preset) {
            QStringList lines;
            for (int v = 0; v < quest.conditions; ++v)
                lines += u"V%1=%2"_s.arg(v + 1).arg((preset >> v) & 1);
            m_presets += dir.write(u"preset%1.qst"_s.arg(preset), lines);
        }
    }

    Play play()
    {
        Play result;
        std::deque<std::vector<Action>> queue;
        for (int preset = 0; preset < presetCount(); ++preset)
            queue.push_back({Action::start(preset)});
        QSet<QString> states;
        for (int plays = 0; !queue.empty(); ++plays) {
            if (plays == mostPlays) {
                result.knowable = false;
                break;
            }
            const std::vector<Action> path = std::move(queue.front());
            queue.pop_front();
            const Reached state = replay(path, result);
            for (const QString& saved : std::exchange(m_saves.unloaded, {}))
                queue.push_back({Action::start(0), Action::load(saved)});
            if (!states.contains(state.key)) {
                states.insert(state.key);
                for (int button = 0; button < state.buttons; ++button)
                    for (int preset = 0; preset < presetCount(); ++preset) {
                        std::vector<Action> next = path;
                        next.push_back(Action::press(button, preset));
                        queue.push_back(std::move(next));
                    }
            }
        }
        return result;
    }

private:
    // A state a play reached: what the reader sees, and how many buttons there are to press.
    struct Reached
    {
        QString key;
        int buttons = 0;
    };
    static Reached reachedOf(const GameState& state)
    {
        Reached reached{state.screenText};
        for (const ChoiceButton& b : state.buttons) {
            reached.key += u'\n' + b.tag + u'\t' + b.caption + (b.enabled ? u'+' : u'-');
            reached.buttons += b.enabled; // the enabled ones come first
        }
        return reached;
    }
    int presetCount() const { return 1 << m_quest.conditions; }

    // The game after the actions, a fresh one for them; what it ran goes into result. A turn
    // cut short leaves the state as it stood, which the reader may play on from.
    Reached replay(const std::vector<Action>& path, Play& result)
    {
        RecordingHost host;
        host.onSaveDialog = [&] { host.savePaths += u"saved"_s; };
        Game game(host, 1, &m_saves);
        PlayTracer tracer(m_quest, m_path);
        game.setTracer(&tracer);
        RunLimits limits;
        limits.linesRun = linesPerTurn;
        game.setLimits(limits, LimitScope::PerTurn);
        bool cut = false;
        const auto turn = [&](auto&& start) {
            tracer.turnStarts();
            start();
            cut = cut || game.lastStop() != RunStop::None;
        };
        for (const Action& action : path) {
            const bool conditions = m_quest.conditions > 0;
            switch (action.kind) {
            case Action::Start:
                if (conditions) {
                    game.startUp(m_presets[action.preset]);
                    turn([&] { game.loadQuest(m_path); });
                } else {
                    turn([&] { game.startUp(m_path); });
                }
                break;
            case Action::Press:
                if (conditions)
                    game.loadGame(m_presets[action.preset]);
                turn([&] { game.pressButton(action.button); });
                break;
            case Action::Load:
                turn([&] { game.loadGame(action.saved); });
                break;
            }
            if (game.state().buttons[buttonCount - 1].enabled)
                result.knowable = false;
        }
        result.reached.insert(tracer.reached.begin(), tracer.reached.end());
        if (cut || tracer.ifRunTwice)
            result.knowable = false;
        return reachedOf(game.state());
    }

    const Quest& m_quest;
    QString m_path;
    QStringList m_presets;
    SavedGames m_saves;
};

std::string shown(const Quest& quest)
{
    return quest.lines.join(u" | "_s).toStdString();
}

std::string shown(const Sections& sections)
{
    std::string out;
    for (size_t s : sections)
        out += (out.empty() ? "" : ",") + std::to_string(s);
    return '{' + out + '}';
}

} // namespace

TEST(Agreement, ReadersAndPlayerAgreeOnRandomQuests)
{
    constexpr int quests = 400;
    QuestMaker maker(20240611);
    int knowable = 0, unreachedSome = 0, bareLabelReached = 0;
    for (int i = 0; i < quests; ++i) {
        const Quest quest = maker.make();
        SCOPED_TRACE("quest " + std::to_string(i) + ": " + shown(quest));
        QuestDir dir;
        const QString path = dir.write(u"q.qst"_s, quest.lines);
        const Unreached unreached = unreachedOf(quest, path);
        EXPECT_EQ(shown(unreached.map), shown(unreached.checker));
        EXPECT_EQ(shown(unreached.server), shown(unreached.checker));
        const Play play = BreadthFirstPlay(quest, dir, path).play();
        Sections calledWrongly;
        std::ranges::set_intersection(play.reached, unreached.checker,
                                      std::inserter(calledWrongly, calledWrongly.end()));
        EXPECT_EQ(shown(calledWrongly), "{}") << "reached in play: " << shown(play.reached);
        if (play.knowable) {
            ++knowable;
            Sections missed;
            for (size_t s = 0; s < quest.sectionCount(); ++s)
                if (!unreached.checker.contains(s) && !play.reached.contains(s))
                    missed.insert(s);
            EXPECT_EQ(shown(missed), "{}") << "reached in play: " << shown(play.reached);
        }
        unreachedSome += !unreached.checker.empty();
        for (size_t s = 1; s < quest.sectionCount(); ++s)
            if (quest.lines[quest.labelLines[s - 1] - 1] == u":"_s && play.reached.contains(s))
                ++bareLabelReached;
    }
    // The quests hold what the agreement is about, and most can be played through.
    EXPECT_GT(knowable, quests / 2);
    EXPECT_GT(unreachedSome, quests / 10);
    EXPECT_GT(bareLabelReached, quests / 20);
}

namespace {

const QString errorWithoutTag =
    u"btn without a label: \"Nowhere\" gives a button whose press finds no label line \":\" "
    u"and leaves the screen empty, without a button"_s;

QStringList diagnosticsOf(const QString& text)
{
    Session session;
    session.open(text);
    QStringList found;
    for (const QJsonObject& published : session.idle())
        for (const QJsonValue& d : published[u"diagnostics"_s].toArray())
            found += span(d[u"range"_s]) + u' ' + d[u"message"_s].toString();
    return found;
}

// The player's state after the quest's start and a press of its first button.
GameState afterFirstPress(const QString& path)
{
    RecordingHost host;
    Game game(host, 1);
    EXPECT_TRUE(game.startUp(path));
    game.pressButton(0);
    return game.state();
}

} // namespace

TEST(Agreement, AButtonWithoutATagLeadsToTheLabelLineThatIsAColonAlone)
{
    const QStringList lines = {
        u"pln Start"_s, u"btn Nowhere"_s, u"End"_s, u":"_s, u"pln Empty label section"_s, u"End"_s};
    QuestDir dir;
    const QString path = dir.write(u"q.qst"_s, lines);
    EXPECT_EQ(afterFirstPress(path).screenText, u"Empty label section \r\n"_s);

    const Result<QuestCheck> check = checkQuest(path);
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->findings.empty());
    const Result<QuestMap> map = mapQuest(path);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->sections.size(), 2u);
    EXPECT_TRUE(map->sections[1].reached);
    EXPECT_EQ(map->ways, (std::vector<MapWay>{{0, 1, WayKind::Button, u"Nowhere"_s}}));
    EXPECT_EQ(diagnosticsOf(lines.join(u'\n')), QStringList());
}

TEST(Agreement, AButtonWithoutATagInAQuestWithoutThatLabelLineLeadsToAnEmptyScreen)
{
    // What the player does is what the finding says.
    const QStringList lines = {u"pln Start"_s, u"btn Nowhere"_s, u"End"_s,
                               u":Room"_s,     u"pln Room"_s,    u"End"_s};
    QuestDir dir;
    const QString path = dir.write(u"q.qst"_s, lines);
    const GameState pressed = afterFirstPress(path);
    EXPECT_EQ(pressed.screenText, QString());
    EXPECT_FALSE(pressed.buttons[0].enabled);

    const Result<QuestCheck> check = checkQuest(path);
    ASSERT_TRUE(check);
    const QString unreached = u"section \":Room\" is never reached: no goto, proc or btn names "
                              u"it, and no run goes on into it from the section before"_s;
    EXPECT_EQ(check->findings, (std::vector<Finding>{{2, Severity::Error, errorWithoutTag},
                                                     {4, Severity::Warning, unreached}}));
    EXPECT_EQ(diagnosticsOf(lines.join(u'\n')),
              (QStringList{u"2:4-11 "_s + errorWithoutTag, u"4:0-5 "_s + unreached}));
}

TEST(Agreement, ASaveNamesItsLabelForCompletionDefinitionAndReferences)
{
    Session session;
    session.open(u"pln Начало\nsave Room1\nbtn Room1,Войти\nEnd\n:Room1\nEnd\nsave Ro"_s);
    QStringList offered;
    for (const QJsonValue& item :
         session.result(u"textDocument/completion"_s, at(6, 7))[u"items"_s].toArray())
        offered += item[u"label"_s].toString();
    EXPECT_EQ(offered, QStringList{u"Room1"_s}); // the labels, as after "goto Ro"
    EXPECT_EQ(span(session.result(u"textDocument/definition"_s, at(1, 6))[u"range"_s]), u"5:1-6"_s);
    QJsonObject references = at(4, 2);
    references[u"context"_s] = QJsonObject{{u"includeDeclaration"_s, true}};
    EXPECT_EQ(spansOf(session.result(u"textDocument/references"_s, references)),
              (QStringList{u"2:5-10"_s, u"3:4-9"_s, u"5:1-6"_s}));
}

TEST(Agreement, RenamingTheEmptyLabelGivesEveryStatementThatNamesIt)
{
    // The label line that is a colon alone is named by a btn without a comma and by a goto
    // without an argument; renamed, each names the new label as the player reads it.
    Session session;
    session.open(u"btn Войти\ngoto\nif x>1 then goto\nbtn\n:\nEnd"_s);
    QJsonObject params = at(4, 0);
    params[u"newName"_s] = u"Зал"_s;
    QStringList edits;
    for (const QJsonValue& edit :
         session.result(u"textDocument/rename"_s, params)[u"changes"_s][uri].toArray())
        edits += span(edit[u"range"_s]) + u" \""_s + edit[u"newText"_s].toString() + u'"';
    EXPECT_EQ(edits, (QStringList{u"1:4-4 \"Зал,\""_s, u"2:4-4 \" Зал\""_s, u"3:16-16 \" Зал\""_s,
                                  u"4:3-3 \" Зал,\""_s, u"5:1-1 \"Зал\""_s}));
}
