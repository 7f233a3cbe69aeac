// SPDX-License-Identifier: GPL-3.0-or-later
// game_session.h: GameSession, one reader's game as every front end drives it: the game, its
// saved games and resume files, its limits and its seed, and the reader's name, held here
// alone. It is the game's host: it words what the game reports, asks its front end what
// the reader answers, and after every turn tells the front end what changed.
#pragma once

#include "common/file_dialog_request.h"
#include "interpreter/game.h"
#include "common/message_box.h"
#include "saves/resume_store.h"
#include "session/resume_writer.h"
#include "session/saves_folder.h"
#include "session/turn_pace.h"
#include "session/turn_report.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarnwick {

// What the front end of a session does: the game window, the runner, terminal play.
class SessionFrontEnd
{
public:
    virtual ~SessionFrontEnd() = default;
    // Modal: the run waits for the answer. The state is drawn (stateChanged) before.
    virtual MessageAnswer showMessage(const MessageBoxRequest& box) = 0;
    // The save dialog, modal like a message box; nothing on cancel.
    virtual std::optional<QString> askSavePath(const FileDialogRequest& dialog) = 0;
    // In the middle of a turn, before a message box or the save dialog: the state as it is.
    virtual void stateChanged() = 0;
    // The end of a turn: what it changed since the end of the turn before.
    virtual void turnEnded(const TurnReport& report) = 0;
    // A turn that runs long: called once it has run for two seconds, then every 50 ms until
    // it ends, with the lines it has run. The front end may show that it runs and let the
    // reader act meanwhile; false stops the turn with the state as it stands.
    virtual bool turnGoesOn(qint64 linesRun)
    {
        Q_UNUSED(linesRun);
        return true;
    }
    // What it keeps of the game beside the state, in bytes (the runner keeps every message
    // box for its report): counted with the state against the game's memory bound.
    virtual qint64 heldBytes() const { return 0; }
};

class GameSession : private Host, private SaveWriter, private ResumeKeeper, private RunWatcher
{
public:
    // seed: the clock's in the window and in play without --seed (clockSeed), else --seed.
    GameSession(SessionFrontEnd& frontEnd, quint32 seed);
    // Hands the writer what it has not yet been given; the writer's end writes it.
    ~GameSession() override;

    static quint32 clockSeed();

    const Game& game() const { return m_game; }
    const GameState& state() const { return m_game.state(); }
    // True once a quest has opened: later quests are Load quest.
    bool started() const { return m_started; }

    // The reader's name: their saved games and resume files are named for it. "Default"
    // until a user logs in.
    const QString& userName() const { return m_userName; }
    void setUserName(const QString& name);

    // Where the resume files are kept; none (the default): nothing is kept or offered.
    void setResumeFolder(const QString& folder);
    // Off: nothing is written or offered; on again, where the reader stands now is kept.
    void setResumeEnabled(bool on);
    // The resume file is written on a thread of its own, only when it would change. flush:
    // returns once all of it is on the disk (before the program ends). written: called on
    // that thread after each write; a front end with an event loop then calls resumeWritten
    // on its own thread, between turns. The turns that end while a file is being written
    // take no copy of their state when the front end calls back so, or never waits between
    // turns (setNoPausesBetweenTurns: the runner): the writer is handed the state when it is
    // done, at the next turn's end, or at the session's end. Otherwise every turn hands its
    // own, lest the last of them wait unwritten while the reader pauses.
    void flushResume();
    void setResumeWritten(std::function<void()> written);
    void setNoPausesBetweenTurns() { m_noPauses = true; }
    // Keeps the latest turn's state, when the writer was busy at its end, and tells the
    // reader why the file could not be written (once, as the report at the end of a turn
    // would).
    void resumeWritten();
    void tellResumeFailure();
    // Why the last resume file could not be written, while none has been since.
    std::optional<QString> resumeFailure() const { return m_resume.failure(); }
    void setResumeOutput(FileOutput& output) { m_resume.setOutput(output); }
    // Whether the reader is asked before a quest goes on from its resume file; without the
    // question (the runner's --resume-dir) it always does.
    void setAskToResume(bool ask) { m_askToResume = ask; }

    // Every turn of a reader stops once it runs or reads this much; the runner counts over
    // all its actions. By default a turn runs as long as it needs (the reader may stop it,
    // turnGoesOn) and only the state's size is bounded.
    void setLimits(const RunLimits& limits, LimitScope scope = LimitScope::PerTurn);
    // The clock a turn's time is taken from (milliseconds, never going back); tests run a
    // long turn on one of their own.
    void setTurnClock(TurnPace::Clock clock) { m_pace = TurnPace(std::move(clock)); }
    void setTracer(RunTracer* tracer) { m_game.setTracer(tracer); }

    // The first quest: first (from the command line) or the one askForQuest gives, until one
    // opens; a quest that cannot be read is said so and another asked for. False when the
    // reader gives up: no quest chosen, and Cancel to the question that follows.
    bool start(const std::optional<QString>& first,
               const std::function<std::optional<QString>()>& askForQuest);
    // A quest chosen by the reader: the first run (at start-up), later Load quest; from its
    // resume file when there is one the reader goes on from. False when it cannot be read
    // (at start-up without a word: the caller says it).
    bool openQuest(const QString& path);
    // File, Load quest of path, never from a resume file (the runner's --load-quest).
    bool loadQuest(const QString& path);
    bool pressChoice(int index); // false: not enabled
    bool newGame();
    bool loadGame(const QString& path);
    // File, "Сохранить игру…", between turns: what "save" without a label writes, through
    // its dialog.
    void saveGame() { m_game.saveBetweenTurns(); }

    // Where the save and load dialogs start before a saved game is made or loaded: quests
    // (the Quests folder beside the program) when it may be written, else account (the
    // account's own folder for saves). Afterwards, where the last one was.
    void setSavesFolders(const QString& quests, const QString& account);
    QString savesFolder() const { return m_savesFolder.current(); }
    // File, Load game: the dialog lists the reader's own saved games, in savesFolder().
    FileDialogRequest loadGameDialog() const;

private:
    bool busy() const { return m_game.running(); }
    void report(const GameEvent& event) override;
    std::optional<QString> askSavePath(const QString& suggested) override;
    void stateChanged() override;
    Result<QString> write(const QString& chosenName, const GameState& state,
                          QStringView label) override;
    void keep(const GameState& state) override;
    void turnStarts() override
    {
        m_pace.start();
        m_turnRan = true;
    }
    bool goOn(qint64 linesRun) override;
    std::optional<QString> resumeFile(const QString& questPath);
    // The state left to keep later handed to the writer now: before anything that names its
    // file (the user, the folder, the quest) changes.
    void keepWaiting();
    void handToWriter(const GameState& state);
    TurnReport turnReport();

    SessionFrontEnd& m_frontEnd;
    QString m_userName;
    ResumeStore m_resume;
    ResumeWriter m_resumeWriter{m_resume};
    std::shared_ptr<const ResumeFile> m_lastKept; // the last file handed to the writer
    bool m_writtenCallsBack = false;              // a front end calls resumeWritten
    bool m_noPauses = false;                      // setNoPausesBetweenTurns
    bool m_keepLater = false;                     // the last turn ended while the writer was busy
    SavesFolder m_savesFolder;
    Game m_game;
    ShownState m_shown;                         // what the end of the last turn left
    TurnStart m_start = TurnStart::QuestOpened; // of the turn under way, or the last
    TurnPace m_pace;
    bool m_turnRan = false; // since the last report: its stop is that turn's
    bool m_started = false;
    bool m_askToResume = true;
};

} // namespace tarnwick
