// SPDX-License-Identifier: GPL-3.0-or-later
// game_session.cpp: the rules of a reader's game that every front end shares: opening a
// quest, going on from a resume file, a turn stopped as stuck, and the texts of it all.
#include "session/game_session.h"

#include "session/reader_messages.h"
#include "saves/saved_game.h"

#include <QDateTime>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// Where no front end is: the answer Escape gives to every box, no file, nothing drawn.
class NobodyThere final : public SessionFrontEnd
{
public:
    MessageAnswer showMessage(const MessageBoxRequest& box) override { return box.onEscape; }
    std::optional<QString> askSavePath(const FileDialogRequest&) override { return std::nullopt; }
    void stateChanged() override {}
    void turnEnded(const TurnReport&) override {}
};

SessionFrontEnd& nobodyThere()
{
    static NobodyThere nobody;
    return nobody;
}

} // namespace

GameSession::GameSession(quint32 seed) : GameSession(nobodyThere(), seed) {}

void GameSession::setFrontEnd(SessionFrontEnd* frontEnd)
{
    m_frontEnd = frontEnd ? frontEnd : &nobodyThere();
}

GameSession::GameSession(SessionFrontEnd& frontEnd, quint32 seed)
    : m_frontEnd(&frontEnd), m_userName(u"Default"_s), m_resume(QString()),
      m_game(static_cast<Host&>(*this), seed, static_cast<SaveWriter*>(this)),
      m_shown(ShownState::of(m_game.state()))
{
    m_game.setWatcher(this);
}

quint32 GameSession::clockSeed()
{
    return quint32(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFFu);
}

void GameSession::setLimits(const RunLimits& limits, LimitScope scope)
{
    m_game.setLimits(limits, scope);
    m_resume.setMaxFileBytes(resumeFileBound(limits.stateBytes));
}

void GameSession::setUserName(const QString& name)
{
    m_userName = name;
}

void GameSession::setResumeFolder(const QString& folder)
{
    m_resume.setFolder(folder);
}

void GameSession::setResumeEnabled(bool on)
{
    m_resume.setEnabled(on); // off: the files kept so far stay, and are not offered
    if (on && m_started)
        m_resume.keep(m_game.state(), m_userName); // where the reader stands now
}

bool GameSession::start(const std::optional<QString>& first,
                        const std::function<std::optional<QString>()>& askForQuest)
{
    std::optional<QString> path = first ? first : askForQuest();
    for (;; path = askForQuest()) {
        if (!path) {
            if (m_frontEnd->showMessage(noQuestChosen()) == MessageAnswer::Retry)
                continue;
            return false;
        }
        if (openQuest(*path))
            return true;
        // A name typed into the dialog for a file that is not there, or cannot be read.
        m_frontEnd->showMessage(unreadableQuestAtStart(*path));
    }
}

bool GameSession::openQuest(const QString& path)
{
    if (busy())
        return false;
    // Load quest says itself why a quest cannot be read; at start-up the caller does.
    const std::optional<QString> resumeFrom = resumeFile(path);
    m_start = resumeFrom ? TurnStart::Resumed : TurnStart::QuestOpened;
    const bool opened =
        m_started ? m_game.loadQuest(path, resumeFrom) : m_game.startUp(path, resumeFrom);
    m_started = m_started || opened;
    return opened;
}

bool GameSession::loadQuest(const QString& path)
{
    if (busy())
        return false;
    m_start = TurnStart::QuestOpened;
    return m_game.loadQuest(path);
}

bool GameSession::pressChoice(int index)
{
    if (busy())
        return false;
    m_start = TurnStart::Choice;
    return m_game.pressButton(index);
}

bool GameSession::newGame()
{
    if (busy())
        return false;
    m_start = TurnStart::NewGame;
    return m_game.newGame();
}

// The reader's resume file for the quest, when there is one and they choose to go on from it.
std::optional<QString> GameSession::resumeFile(const QString& questPath)
{
    flushResume(); // the quest may be the one just left, its file still being written
    const std::optional<QString> file = m_resume.usableFile(questPath, m_userName);
    if (!file || !m_askToResume)
        return file;
    const MessageAnswer answer = m_frontEnd->showMessage(resumeQuestion(questPath));
    return answer == MessageAnswer::Yes ? file : std::nullopt;
}

bool GameSession::loadGame(const QString& path)
{
    if (busy())
        return false;
    m_start = TurnStart::GameLoaded;
    if (!m_game.loadGame(path))
        return false;
    m_savesFolder.used(path);
    return true;
}

void GameSession::setSavesFolders(const QString& quests, const QString& account)
{
    m_savesFolder.setFallbacks(quests, account);
}

FileDialogRequest GameSession::loadGameDialog() const
{
    return tarnwick::loadGameDialog(savesFolder(), m_userName);
}

void GameSession::report(const GameEvent& event)
{
    m_pace.pause(); // the turn waits for the reader
    m_frontEnd->showMessage(readerMessage(event));
    m_game.setHeldElsewhere(m_frontEnd->heldBytes());
    m_pace.resume();
}

std::optional<QString> GameSession::askSavePath(const QString& suggested)
{
    m_pace.pause();
    std::optional<QString> path =
        m_frontEnd->askSavePath(saveGameDialog(suggested, m_userName, savesFolder()));
    m_pace.resume();
    return path;
}

bool GameSession::goOn(qint64 linesRun)
{
    return !m_pace.due() || m_frontEnd->turnGoesOn(linesRun);
}

Result<QString> GameSession::write(const QString& chosenName, const GameState& state,
                                   QStringView label)
{
    const Result<QString> written = writeSavedGame(chosenName, m_userName, state, label);
    if (written)
        m_savesFolder.used(*written);
    return written;
}

void GameSession::tellResumeFailure()
{
    if (busy())
        return; // the end of the turn tells it
    if (const std::optional<QString> why = m_resume.failureToTell())
        m_frontEnd->showMessage(resumeNotKept(*why));
}

void GameSession::stateChanged()
{
    if (m_game.running()) {
        m_frontEnd->stateChanged();
        return;
    }
    // The end of a turn: its state is the resume file's. An event outside a turn (a quest
    // that cannot be opened) changed nothing to keep.
    if (m_turnRan)
        m_resume.keep(m_game.state(), m_userName);
    m_frontEnd->turnEnded(turnReport());
}

TurnReport GameSession::turnReport()
{
    TurnReport report = compareTurn(m_shown, m_game.state());
    report.start = m_start;
    m_shown = ShownState::of(m_game.state());
    // An event outside a turn (a quest or a save that cannot be read or written) stopped
    // nothing: the stop of the turn before it was told already.
    report.stop = m_turnRan ? m_game.lastStop() : RunStop::None;
    m_turnRan = false;
    report.linesRun = m_game.linesRun();
    report.linesRead = m_game.linesRead();
    if (report.stuck())
        report.notices.append(stoppedTurnMessage(report.stop, report.linesRun, report.linesRead));
    if (const std::optional<QString> why = m_resume.failureToTell())
        report.notices.append(resumeNotKept(*why));
    return report;
}

} // namespace tarnwick
