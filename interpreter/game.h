// SPDX-License-Identifier: GPL-3.0-or-later
// game.h: one game: its state, its script streams, and every way a run starts.
// The window and the headless runner call the same functions; no quest logic lives above.
#pragma once

#include "compiled_line.h"
#include "game_state.h"
#include "host.h"
#include "quest_file.h"
#include "resume_keeper.h"
#include "run_tracer.h"
#include "run_watcher.h"
#include "save_writer.h"
#include "statement_table.h"
#include "streams.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace tarnwick {

// Why the last run was stopped before its natural end.
enum class RunStop {
    None,
    Error,
    LineBudget,
    ReadBudget,
    StateTooLarge, // the screen, the inventory and the variables outgrew RunLimits::stateBytes
    Interrupted,   // the watcher stopped it (the reader did)
};

// Whether a turn that stopped so was cut short by a limit or by its watcher, rather than
// ended by the quest or by an error.
inline bool cutShort(RunStop stop)
{
    return stop == RunStop::LineBudget || stop == RunStop::ReadBudget ||
           stop == RunStop::StateTooLarge || stop == RunStop::Interrupted;
}

// How much a run may do before it counts as stuck; negative: no limit.
struct RunLimits
{
    qint64 linesRun = -1;  // lines executed
    qint64 linesRead = -1; // lines read: each line run, each line a reading search passes,
                           // each label line a jump lands on, each line the label scan passes
    qint64 bytesRead = -1; // the bytes of those lines, their line ends included
    // What the state may hold (GameState::heldBytes); a turn that grows it past this stops
    // rather than take the machine's memory.
    qint64 stateBytes = qint64(256) << 20;
};

// How many lines are read between two calls of the watcher: a fraction of a millisecond
// of the quickest lines, a few milliseconds of long searches.
inline constexpr int watchEvery = 256;

// Whether the counts start again at every turn (the window, terminal play) or run on over
// every turn of the game (the runner's --max-lines).
enum class LimitScope { PerTurn, Whole };

class Game
{
public:
    // seed: the clock's at start-up in the window, --seed in the runner. Without a writer
    // the "save" statement writes nothing, as if its dialog were cancelled.
    Game(Host& host, quint32 seed, SaveWriter* saveWriter = nullptr);

    const GameState& state() const { return m_state; }
    QList<int> openStreams() const { return m_streams.openNumbers(); }

    // The ways a turn starts; each is the whole turn, run under the limits.
    // The load event from the point where the quest is chosen: questPath set, stream 1
    // opened, clearScreen, inventory reset, runFrom(1). False, with nothing run, when the
    // quest cannot be opened. With resumeFrom, the quest does not run from its first line:
    // that file, kept by a ResumeKeeper, runs instead, as Load game runs a saved game but
    // without the messages its inventory lines would show, and the reader is back where
    // they left the quest.
    bool startUp(const QString& questPath, const std::optional<QString>& resumeFrom = {});
    // File, New game. False, with a message and nothing changed, when the quest cannot be
    // opened.
    bool newGame();
    // File, Load quest with a chosen path; the variables stay. False, with a message and
    // nothing changed, when the quest cannot be opened. resumeFrom as for startUp.
    bool loadQuest(const QString& questPath, const std::optional<QString>& resumeFrom = {});
    // A choice button: "Common" first, then the section its tag names. False, with nothing
    // run, for a button that is not enabled.
    bool pressButton(int index);
    // File, Load game with a chosen saved game: it runs as a script on a stream of its own,
    // nothing reset first. False, with a message and nothing changed, when it cannot be read.
    bool loadGame(const QString& path);
    // File, "Сохранить игру…", between turns: the save dialog and the file of a "save"
    // without a label, byte for byte. Nothing while a turn runs, or without a writer.
    void saveBetweenTurns();

    // Given what the reader sees at the end of every turn; none: nothing is kept.
    void setResumeKeeper(ResumeKeeper* keeper) { m_resumeKeeper = keeper; }

    // From now on a run stops (RunStop::LineBudget for executed lines, ReadBudget for the
    // lines and bytes read, StateTooLarge for the state) once a limit is used up. The counts
    // start at 0 now, and again at every turn when scope is PerTurn.
    void setLimits(const RunLimits& limits, LimitScope scope = LimitScope::PerTurn);
    qint64 linesRun() const { return m_linesRun; }
    qint64 linesRead() const { return m_linesRead; }
    // Why the turn of the last start (startUp, a press, New game, Load quest or Load game)
    // stopped early; None also when that start ran nothing.
    RunStop lastStop() const { return m_stop; }
    // True while a turn runs: a host told that the state changed knows whether the turn is
    // over.
    bool running() const { return m_running; }

    // From now on every line run and every label search is reported to tracer (none: not).
    void setTracer(RunTracer* tracer) { m_tracer = tracer; }
    // From now on every turn is told to watcher as it runs (none: not).
    void setWatcher(RunWatcher* watcher) { m_watcher = watcher; }

private:
    struct RunResult
    {
        int stream = 0; // the stream whose next line continues the run; 0: the run stops
    };
    // game.cpp: the starts.
    void run(const std::function<void()>& start);
    bool loadQuestKeeping(const QString& questPath, bool keepVariables,
                          const std::optional<QString>& resumeFrom);
    // The first run of a quest just opened: from its first line, or from a resume file.
    void begin(const std::optional<QString>& resumeFrom);
    void runFile(const QString& path); // a saved game's lines, on a stream of their own
    // runFrom(n) for a saved game's stream: the item and variable lines as the writer makes
    // them are carried out directly; any other line, and the quest, run as runFrom runs them.
    void runSavedGame(int n);
    // Whether the line is an item or a variable line as the writer makes it, which it then
    // carries out as its compiled form would.
    bool ranAsWritten(QStringView line);
    bool openQuest(int n);
    void fail(const GameEvent& event); // stops the run, telling why
    void tell(const GameEvent& event);
    bool stopped() const { return m_stop != RunStop::None; }
    // game_runs.cpp: streams and labels.
    // False, and the run stopped, once a read limit is used up or the watcher stops the turn.
    bool mayRead();
    bool watched();
    bool fitsReadLimits(qint64 lines, qint64 bytes) const;
    // The next line of n, counted as read (the rest of a long line, passed unkept, counts
    // toward the bytes): as text for a search, compiled to run. Nothing at the end of the
    // stream or once reading must stop, also inside a long line.
    std::optional<LineView> readLine(int n); // valid until n next reads or moves
    std::shared_ptr<const CompiledLine> nextLine(int n);
    // The next line of n, which stands at place, read and compiled; kept when the
    // stream reads the quest, whose lines run again as they were compiled.
    std::shared_ptr<const CompiledLine> compileNextLine(int n, LinePlace place, bool quest);
    void tellLongLine(int n); // the line just read from n was cut; said once per quest opened
    void noteQuestEncoding(); // as the streams decided it so far
    void runFrom(int n);
    void seekLabel(QStringView label, int n);
    // Whether the label line was found; nothing when the index cannot be used or trusted:
    // the search then reads the file.
    std::optional<bool> seekThroughIndex(const QString& wanted, int n);
    // The quest file as it is now: looked at once a turn and again after each box or
    // dialog, which may pause the turn while the file is edited; so a jump makes no system
    // call. Nothing when it cannot be looked at.
    std::optional<FileIdentity> questAsNow();
    // The label index of the quest as it is now, its scan counted as read when it is made
    // now; nothing when it cannot be made, or not within the read limits.
    const LabelIndex* scannedLabels();
    void callSection(QStringView label);
    void traceLine(int n, QStringView text); // the line just read from n
    void traceSearch(int n, QStringView label, bool found);
    // game_statements.cpp: a line and its statements.
    RunResult execute(const CompiledLine& line, bool continuation, int stream);
    // The statement tests that hold, in their order; an "if" whose condition holds sets
    // *consequent.
    RunResult runStatement(const CompiledStatement& statement, bool continuation, int stream,
                           bool* consequent);
    template <Rule> friend struct RuleHandler; // the table's handlers run statements on the game
    // game_save_load.cpp: the "save" statement, and its dialog and writing.
    void saveGame(const QString& label);
    void askAndWrite(const QString& label);

    Host& m_host;
    SaveWriter* m_saveWriter;
    ResumeKeeper* m_resumeKeeper = nullptr;
    RunTracer* m_tracer = nullptr;
    RunWatcher* m_watcher = nullptr;
    int m_untilWatched = 0; // lines read before the watcher is told again
    QString m_saveFileName; // what the save dialog offers: the name chosen at the last save
    GameState m_state;
    ScriptStreams m_streams;
    QuestFile m_questFile;
    RunLimits m_limits;
    LimitScope m_limitScope = LimitScope::PerTurn;
    qint64 m_linesRun = 0;
    qint64 m_linesRead = 0;
    qint64 m_bytesRead = 0;
    RunStop m_stop = RunStop::None;
    bool m_running = false;
    bool m_quiet = false; // nothing is told: a resume file rebuilds a state, no more
    bool m_toldLongLine = false;
    bool m_scanRefused = false;   // this turn, the label scan would pass the read limits
    bool m_questLookedAt = false; // this turn, since the last box or dialog
};

} // namespace tarnwick
