// game.h: one game: its state, its script streams, and every way a run starts.
// The window and the headless runner call the same functions; no quest logic lives above.
#pragma once

#include "game_state.h"
#include "host.h"
#include "save_writer.h"
#include "streams.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <limits>
#include <optional>
#include <random>

namespace tarnwick {

// The message for a quest file that cannot be read; outcome says what happens next.
MessageBoxRequest unreadableQuestMessage(const QString& path, const QString& outcome);

// Why the current run was stopped before its natural end.
enum class RunStop { None, Error, LineBudget, ReadBudget };

// How much a run may do before it counts as stuck; negative: no limit. Counted across every
// run and nested run from the moment the limits are set.
struct RunLimits
{
    qint64 linesRun = -1;  // lines executed
    qint64 linesRead = -1; // lines read, the lines a label search reads included
    qint64 bytesRead = -1; // the characters of those lines, one more for each line end
};

class Game
{
public:
    // seed: the clock's at start-up in the window, --seed in the runner. Without a writer
    // the "save" statement writes nothing, as if its dialog were cancelled.
    Game(Host& host, quint32 seed, SaveWriter* saveWriter = nullptr);

    const GameState& state() const { return m_state; }
    QList<int> openStreams() const { return m_streams.openNumbers(); }

    // The load event from the point where the quest is chosen: QuestPath set, stream 1
    // opened, ClearScreen, inventory reset, RunNext(1). False, with nothing run, when the
    // quest cannot be opened.
    bool startUp(const QString& questPath);
    // File, New game. False, with nothing changed, when the quest cannot be opened.
    bool newGame();
    // File, Load quest with a chosen path; the variables stay. False, with nothing changed,
    // when the quest cannot be opened.
    bool loadQuest(const QString& questPath);
    // A choice button: "Common" first, then the section its tag names. The caller checks
    // that the button is enabled.
    void pressButton(int index);
    // File, Load game with a chosen saved game: it runs as a script on a stream of its own,
    // nothing reset first. False, with a message and nothing changed, when it cannot be read.
    bool loadGame(const QString& path);

    // From now on a run stops (RunStop::LineBudget for executed lines, ReadBudget for the
    // rest) once a limit is used up; the counts start again at 0.
    void setLimits(const RunLimits& limits);
    void setLineBudget(qint64 lines) { setLimits({lines}); }
    qint64 linesRun() const { return m_linesRun; }
    qint64 linesRead() const { return m_linesRead; }
    RunStop lastStop() const { return m_stop; }

    // The resets of the game window, also run by statements.
    void ClearScreen();
    void ClearInventory();
    void ClearVars();

    // The interpreter's own operations, public so that tests can drive them one by one.
    struct RunResult
    {
        int stream = 0; // the stream whose next line continues the run; 0: the run stops
    };
    void RunNext(int n);
    void SeekLabel(QStringView label, int n);
    void CallProc(QStringView label);
    RunResult Execute(QString text, bool continuation, int stream);

    // What a "print", "println" and "btn" statement do with their argument.
    void PrintText(QStringView text);
    void PrintLine(QStringView text);
    void AddButton(QStringView text);

    // The assignment (the whole padded statement, upper-cased) and arithmetic. Calc adds
    // every name it meets that is not in the table yet.
    void Assign(const QString& statement);
    float Calc(QStringView expression);

    // What "inv+", "inv-" and "invkill" do with their argument.
    void GainItem(const QString& text);
    void LoseItem(const QString& text);
    void LoseAll(const QString& text);

    // "if": DoIf takes the statement from its blank after "if" and gives the index in it
    // where the consequent to run begins, or nothing; Vern evaluates a condition.
    std::optional<qsizetype> DoIf(QStringView text);
    bool Vern(const QString& condition);

private:
    void run(const std::function<void()>& start);
    RunResult runStatement(QStringView statement, bool continuation, int stream);
    void ifStatement(QStringView argument);
    bool loadQuestKeeping(const QString& questPath, bool keepVariables);
    bool openQuest(int n);
    std::optional<QString> readLine(int n);  // nothing at the end or once reading must stop
    void fail(const MessageBoxRequest& box); // stops the run with this message
    void message(const MessageBoxRequest& box);
    bool stopped() const { return m_stop != RunStop::None; }

    int variableSlot(const QString& name);
    float operand(QStringView text);
    float randomFloat();
    int findRow(const QString& key, qint32 atLeast = std::numeric_limits<qint32>::min()) const;
    void removeItemRows();
    bool holdsItems(QStringView part) const;
    bool compare(QStringView part);

    void SaveGame(const QString& label);

    Host& m_host;
    SaveWriter* m_saveWriter;
    QString m_saveFileName; // what the save dialog offers: the name chosen at the last save
    GameState m_state;
    ScriptStreams m_streams;
    std::mt19937 m_random;
    RunLimits m_limits;
    qint64 m_linesRun = 0;
    qint64 m_linesRead = 0;
    qint64 m_bytesRead = 0;
    RunStop m_stop = RunStop::None;
    QHash<QString, int> m_varSlots; // name -> slot; names in Vars are unique
    // Where in its statement the consequent of the "if" just found true begins. Execute
    // runs it once the "if" line's own statement tests are done, in a loop, not nested.
    std::optional<qsizetype> m_consequentAt;
};

} // namespace tarnwick
