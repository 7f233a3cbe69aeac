// SPDX-License-Identifier: GPL-3.0-or-later
// game.h: one game: its state, its script streams, and every way a run starts.
// The window and the headless runner call the same functions; no quest logic lives above.
#pragma once

#include "interpreter/game_state.h"
#include "interpreter/host.h"
#include "interpreter/run_meter.h"
#include "interpreter/run_tracer.h"
#include "interpreter/run_watcher.h"
#include "interpreter/save_writer.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace tarnwick {

// What a game reads and keeps of its files, and the kinds of what it keeps (game_private.h,
// quest_file.h, streams.h, compiled_line.h): the interpreter's own files see them.
struct GameFiles;
class QuestFile;
class ScriptStreams;
class LineReader;
class LabelIndex;
class CompiledLine;
class Assignment;
struct CompiledStatement;
struct KeptLine;
struct KeptJump;
struct LinePlace;
struct LineView;
struct FileIdentity;
enum class LineWork : quint8;
enum class Rule;

class Game
{
public:
    // seed: the clock's at start-up in the window, --seed in the runner. Without a writer
    // the "save" statement writes nothing, as if its dialog were cancelled.
    Game(Host& host, quint32 seed, SaveWriter* saveWriter = nullptr);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    const GameState& state() const { return m_state; }
    QList<int> openStreams() const;

    // The ways a turn starts; each is the whole turn, run under the limits.
    // The load event from the point where the quest is chosen: questPath set, stream 1
    // opened, clearScreen, inventory reset, runFrom(1). False, with nothing run, when the
    // quest cannot be opened. With resumeFrom, the quest does not run from its first line:
    // that file (a resume file, kept above the interpreter at the end of every turn) runs
    // instead, as Load game runs a saved game but without the messages its inventory lines
    // would show, and the reader is back where they left the quest.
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

    // From now on a run stops (RunStop::LineBudget for executed lines, ReadBudget for the
    // lines and bytes read, StateTooLarge for the state) once a limit is used up. The counts
    // start at 0 now, and again at every turn when scope is PerTurn.
    void setLimits(const RunLimits& limits, LimitScope scope = LimitScope::PerTurn);
    qint64 linesRun() const { return m_meter.linesRun(); }
    qint64 linesRead() const { return m_meter.linesRead(); }
    qint64 bytesRead() const { return m_meter.bytesRead(); }
    // Why the turn of the last start (startUp, a press, New game, Load quest or Load game)
    // stopped early; None also when that start ran nothing.
    RunStop lastStop() const { return m_meter.stop(); }
    // True while a turn runs: a host told that the state changed knows whether the turn is
    // over.
    bool running() const { return m_running; }

    // What the front end holds of the game beside its state (the runner keeps every message
    // box for its report): counted with the state against RunLimits::stateBytes.
    void setHeldElsewhere(qint64 bytes) { m_meter.setHeldElsewhere(bytes); }

    // From now on every line run and every label search is reported to tracer (none: not).
    void setTracer(RunTracer* tracer)
    {
        m_tracer = tracer;
        m_oneByOne = m_tracer || !m_straightRuns;
    }
    // From now on every turn is told to watcher as it runs (none: not).
    void setWatcher(RunWatcher* watcher) { m_meter.setWatcher(watcher); }
    // Whether kept lines that only count, assign or test run straight on, one after the
    // next (as they do unless told otherwise), or each is taken on its own as any line is.
    // Either way the game is the same, to the last count: tests play both and compare.
    void setStraightRuns(bool on)
    {
        m_straightRuns = on;
        m_oneByOne = m_tracer || !m_straightRuns;
    }

private:
    // game_private.h: what is made in m_files.
    inline GameFiles& files();
    inline const GameFiles& files() const;
    inline QuestFile& questFile();
    inline ScriptStreams& streams();

    struct RunResult
    {
        int stream = 0; // the stream whose next line continues the run; 0: the run stops
    };
    struct StraightRun; // game_runs.cpp: where a straight run stands and what it took
    // game.cpp: the starts.
    void run(const std::function<void()>& start);
    bool loadQuestKeeping(const QString& questPath, bool keepVariables,
                          const std::optional<QString>& resumeFrom);
    // The first run of a quest just opened: from its first line, or from a resume file.
    void begin(const std::optional<QString>& resumeFrom);
    void runFile(const QString& path); // a saved game's lines, on a stream of their own
    // Whether the line is an item or a variable line as the writer makes it, which it then
    // carries out as its compiled form would.
    bool ranAsWritten(QStringView line);
    bool openQuest(int n);
    void fail(const GameEvent& event); // stops the run, telling why
    void tell(const GameEvent& event);
    bool stopped() const { return m_meter.stopped(); }

    // game_runs.cpp: the run loop, streams and labels.
    void runFrom(int n);
    // The next line of n, counted as read (the rest of a long line, passed unkept, counts
    // toward the bytes): as text for a search. Nothing at the end of the stream or once
    // reading must stop, also inside a long line.
    std::optional<LineView> readLine(int n); // valid until n next reads or moves
    // readLine once n, which reader reads, is known not to be at its end and the read limits
    // allow a line.
    std::optional<LineView> readAllowedLine(LineReader& reader);
    // Whether n reads the quest file as QuestFile knows it now.
    bool readsQuest(int n);
    bool compareWithQuest(int n); // readsQuest, the streams compared
    // The kept line at n taken, read as far as the counts go, and run.
    RunResult runKeptLine(int n, LineReader& reader, const KeptLine& kept);
    // The next line of n, which reads the quest and stands at place, read, compiled, kept
    // and run. When no line can be read, the run has stopped.
    RunResult runNewQuestLine(int n, LineReader& reader, LinePlace place);
    // The next line of n, of a file that is not the quest, read and run, as runNewQuestLine.
    RunResult runOtherLine(int n, LineReader& reader);
    // A compiled line of n run as its work says. keptIn: the generation of QuestFile it was
    // kept in, 0 when it was not.
    RunResult runLine(const CompiledLine& line, LineWork work, int n, quint64 keptIn);
    // A line that only counts, assigns or tests (work Nothing to Condition) run as far as it
    // goes within itself: its assignment, or its "if" and a consequent that is one
    // assignment. True when the consequent of an "if" that held is anything else: it is
    // *consequent, left to run next.
    bool runPlainLine(const CompiledLine& line, LineWork work,
                      std::span<const CompiledStatement>* consequent);
    // The consequent of line's "if", which held, run: n is the stream the line ran on, keptIn
    // as for runLine.
    RunResult runConsequent(const CompiledLine& line, int n, quint64 keptIn);
    inline void assign(const CompiledStatement& statement); // every assignment runs here
    // Kept lines run one after another on n, as runFrom runs them, from first (which n stands
    // on, and which the meter let through) while they are lines that do nothing,
    // assignments alone and "if" lines whose condition does not hold, and the run may go on
    // without reading the file; n moved past them and the meter told. The "if" line whose
    // condition held, if the run stopped at one: its consequent is what runs next.
    const KeptLine* runStraight(int n, const KeptLine& first);
    // Of a straight run at a line whose "if" held: the kept jump its consequent makes, when
    // the run may take it.
    const KeptJump* straightJump(int n, std::span<const CompiledStatement> consequent,
                                 const StraightRun& run);
    void takeStraightJump(int n, const KeptJump& jump, StraightRun& run);
    // After a line with result: the state looked at; whether the run goes on.
    bool goOnAfter(RunResult result);
    void tellLongLine(int n); // the line just read from n was cut; said once per quest opened
    void noteQuestEncoding(); // the quest's, read on as far as deciding it takes
    // from: the statement that searches, of the line that runs (none for a button). When
    // that line is kept, where the search ends is kept with it for the next time.
    void seekLabel(QStringView label, int n, const CompiledStatement* from = nullptr);
    // Whether the label line was found; nothing when the index cannot be used or trusted:
    // the search then reads the file. *jump: where it ended, when the index told.
    std::optional<bool> seekThroughIndex(const QString& wanted, int n, KeptJump* jump);
    // The search that ended at jump before, made again: counted and moved as it was.
    bool takeJump(const KeptJump& jump, int n);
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
    RunTracer* m_tracer = nullptr;
    QString m_saveFileName; // what the save dialog offers: the name chosen at the last save
    GameState m_state;
    // What the game reads and keeps of its files (game_private.h), made in place: a line
    // reaches it with no pointer between. Room for it on any platform, as game.cpp checks.
    static constexpr size_t filesRoom = 16 * 1024;
    alignas(std::max_align_t) std::byte m_files[filesRoom];
    RunMeter m_meter;
    bool m_running = false;
    bool m_quiet = false; // nothing is told: a resume file rebuilds a state, no more
    bool m_straightRuns = true;
    bool m_oneByOne = false; // every line is taken on its own: traced, or no straight runs
    bool m_toldLongLine = false;
    bool m_lookedAhead = false;   // at the quest opened last, for its encoding
    bool m_scanRefused = false;   // this turn, the label scan would pass the read limits
    bool m_questLookedAt = false; // this turn, since the last box or dialog
    // The generation of QuestFile in which the line that runs was kept; 0: not kept.
    quint64 m_runningKept = 0;
};

} // namespace tarnwick
