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

#include <array>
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
    // What the state may hold (GameState::heldBytes), with what its front end holds of the
    // game (Game::setHeldElsewhere); a turn that grows it past this stops rather than take
    // the machine's memory. The quest's lines kept compiled take half as much again at most.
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

    // What the front end holds of the game beside its state (the runner keeps every message
    // box for its report): counted with the state against RunLimits::stateBytes.
    void setHeldElsewhere(qint64 bytes)
    {
        m_heldElsewhere = bytes;
        setStateRoom(m_resumeRoom);
    }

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
    // What the state may grow to now: the bound, with a resume's room, less what is held
    // elsewhere. Worked out when one of them changes.
    qint64 stateRoom() const { return m_stateRoom; }
    void setStateRoom(qint64 resumeRoom)
    {
        m_resumeRoom = resumeRoom;
        m_stateRoom = m_limits.stateBytes + m_resumeRoom - m_heldElsewhere;
    }
    // game_runs.cpp: streams and labels.
    // False, and the run stopped, once a read limit is used up or the watcher stops the turn.
    bool mayRead()
    {
        const auto usedUp = [](qint64 limit, qint64 count) { return limit >= 0 && count >= limit; };
        if (usedUp(m_limits.linesRead, m_linesRead) || usedUp(m_limits.bytesRead, m_bytesRead)) {
            m_stop = RunStop::ReadBudget;
            return false;
        }
        return watched();
    }
    bool watched()
    {
        // Every line run is read first, and so is every line a search passes: a turn that
        // runs, or searches, for long is told of either way.
        return !m_watcher || --m_untilWatched > 0 || askWatcher();
    }
    bool askWatcher();
    bool fitsReadLimits(qint64 lines, qint64 bytes) const;
    // The next line of n, counted as read (the rest of a long line, passed unkept, counts
    // toward the bytes): as text for a search, compiled to run. Nothing at the end of the
    // stream or once reading must stop, also inside a long line.
    std::optional<LineView> readLine(int n); // valid until n next reads or moves
    // readLine once n is known not to be at its end and the read limits allow a line.
    std::optional<LineView> readAllowedLine(int n);
    // Whether n reads the quest file as QuestFile knows it now.
    bool readsQuest(int n)
    {
        // What an opening of a stream reads stays the same, and so does the quest file
        // within a generation of what is kept of it: they are compared once.
        const quint64 opened = m_streams.openedAs(n);
        const QuestStream& known = m_questStreams[size_t(opened == 0 ? 0 : n)];
        if (opened != 0 && known.opened == opened && known.generation == m_questFile.generation())
            return known.quest;
        return compareWithQuest(n);
    }
    bool compareWithQuest(int n); // readsQuest, the streams compared
    void takeKeptLine(int n, const QuestFile::Line& kept); // read, as far as the counts go
    // Kept lines run one after another on n, as runFrom runs them, from first (which n stands
    // on, and which may be read and run) while they are lines that do nothing, assignments
    // alone and "if" lines whose condition does not hold, and the run may go on without
    // reading the file: each counted as read and run, n moved past them. The "if" line whose
    // condition held, if the run stopped at one: its consequent is what runs next.
    const QuestFile::Line* runStraight(int n, const QuestFile::Line& first);
    // After a line with result: the state looked at; whether the run goes on.
    bool goOnAfter(RunResult result)
    {
        // A line grows the state by no more than its own length, so looking after each one
        // stops a growing turn close to the bound.
        if (m_state.heldBytes() > stateRoom() && !stopped())
            m_stop = RunStop::StateTooLarge;
        return result.stream != 0 && !stopped();
    }
    // The next line of n, which stands at place, read and compiled; kept when the
    // stream reads the quest, whose lines run again as they were compiled. For runFrom,
    // once it has found n not at its end and the read limits not reached.
    // *keptIn: the generation of QuestFile it was kept in; *work: what running it takes, as
    // it was kept (LineWork::Any when it was not); *held: the line, when its run may let go
    // of what is kept or it is not kept. Nothing when no line is read.
    const CompiledLine* compileNextLine(int n, LinePlace place, bool quest, quint64* keptIn,
                                        LineWork* work, std::shared_ptr<const CompiledLine>* held);
    void tellLongLine(int n); // the line just read from n was cut; said once per quest opened
    void noteQuestEncoding(); // the quest's, read on as far as deciding it takes
    void runFrom(int n);
    // from: the statement that searches, of the line that runs (none for a button). When
    // that line is kept, where the search ends is kept with it for the next time.
    void seekLabel(QStringView label, int n, const CompiledStatement* from = nullptr);
    // Whether the label line was found; nothing when the index cannot be used or trusted:
    // the search then reads the file. *jump: where it ended, when the index told.
    std::optional<bool> seekThroughIndex(const QString& wanted, int n, QuestFile::Jump* jump);
    // The search that ended at jump before, made again: counted and moved as it was.
    bool takeJump(const QuestFile::Jump& jump, int n);
    // The quest file as it is now: looked at once a turn and again after each box or
    // dialog, which may pause the turn while the file is edited; so a jump makes no system
    // call. Nothing when it cannot be looked at.
    const std::optional<FileIdentity>& questAsNow();
    // The label index of the quest as it is now, its scan counted as read when it is made
    // now; nothing when it cannot be made, or not within the read limits.
    const LabelIndex* scannedLabels();
    void callSection(QStringView label, const CompiledStatement* from = nullptr);
    void traceLine(int n, QStringView text); // the line just read from n
    void traceSearch(int n, QStringView label, bool found);
    // game_statements.cpp: a line and its statements.
    RunResult execute(const CompiledLine& line, bool continuation, int stream)
    {
        return runGroups(line, 0, continuation, stream, std::nullopt);
    }
    // Of a line, its groups of statements from group on; lineResult: the line's own result,
    // when its statements before have given it.
    RunResult runGroups(const CompiledLine& line, size_t group, bool continuation, int stream,
                        std::optional<RunResult> lineResult);
    // A line of one statement, an "if", that runs on stream with its continuation.
    RunResult runCondition(const CompiledLine& line, int stream);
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
    // Before the streams, so that it goes after them: the kept lines' many small blocks are
    // then given back to malloc after the streams' large buffers, which would otherwise make
    // it sort them all.
    QuestFile m_questFile;
    ScriptStreams m_streams;
    RunLimits m_limits;
    LimitScope m_limitScope = LimitScope::PerTurn;
    qint64 m_linesRun = 0;
    qint64 m_linesRead = 0;
    qint64 m_bytesRead = 0;
    qint64 m_heldElsewhere = 0;
    qint64 m_resumeRoom = 0; // what a resume file's lines may hold beyond the bound
    qint64 m_stateRoom = m_limits.stateBytes;
    RunStop m_stop = RunStop::None;
    bool m_running = false;
    bool m_quiet = false; // nothing is told: a resume file rebuilds a state, no more
    bool m_toldLongLine = false;
    bool m_lookedAhead = false; // at the quest opened last, for its encoding
    bool m_scanRefused = false;   // this turn, the label scan would pass the read limits
    bool m_questLookedAt = false; // this turn, since the last box or dialog
    // The generation of QuestFile in which the line that runs was kept; 0: not kept.
    quint64 m_runningKept = 0;
    // Of each stream number, the opening found reading the quest, and the generation of
    // QuestFile it was found in (readsQuest).
    struct QuestStream
    {
        quint64 opened = 0;
        quint64 generation = 0;
        bool quest = false;
    };
    std::array<QuestStream, lastStream + 1> m_questStreams{};
};

} // namespace tarnwick
