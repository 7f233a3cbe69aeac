// SPDX-License-Identifier: GPL-3.0-or-later
// game_session.h: GameSession, one reader's game as every front end drives it: the game, its
// saved games and resume files, its limits and its seed, and the reader's name, held here
// alone. It is the game's host: it words what the game reports, asks its front end what
// the reader answers, and after every turn tells the front end what changed.
#pragma once

#include "common/file_dialog_request.h"
#include "common/message_box.h"
#include "interpreter/game.h"
#include "resume/resume_store.h"
#include "session/saves_folder.h"
#include "session/turn_pace.h"
#include "session/turn_report.h"

#include <QString>

#include <functional>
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

class GameSession : private Host, private SaveWriter, private RunWatcher
{
public:
    // seed: the clock's in the window and in play without --seed (clockSeed), else --seed.
    GameSession(SessionFrontEnd& frontEnd, quint32 seed);
    // A session whose front end comes later: the game window, made after the session it is
    // handed, takes the place itself (setFrontEnd). Meanwhile nobody is there: every question
    // takes the answer Escape gives, no file is chosen, and nothing is drawn.
    explicit GameSession(quint32 seed);
    // None: nobody, as above.
    void setFrontEnd(SessionFrontEnd* frontEnd);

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
    // Every turn hands its state to the resume files (ResumeStore::keep), which write it on a
    // thread of their own once the turns pause. flush: returns once all of it is on the disk
    // (before the program ends). written: called on that thread after each write; a front end
    // with an event loop then calls tellResumeFailure on its own thread, between turns, so that
    // a file the last turn left unwritten is told without waiting for the next turn's report.
    void flushResume() { m_resume.flush(); }
    void setResumeWritten(std::function<void()> written)
    {
        m_resume.setWritten(std::move(written));
    }
    // Why the resume file could not be written, told once, between turns.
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
    void turnStarts() override
    {
        m_pace.start();
        m_turnRan = true;
    }
    bool goOn(qint64 linesRun) override;
    std::optional<QString> resumeFile(const QString& questPath);
    TurnReport turnReport();

    SessionFrontEnd* m_frontEnd; // never null
    QString m_userName;
    ResumeStore m_resume;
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
