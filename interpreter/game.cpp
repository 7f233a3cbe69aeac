// SPDX-License-Identifier: GPL-3.0-or-later
// game.cpp: the ways a run starts, the state resets, and how a run is stopped.
#include "interpreter/game.h"

#include "interpreter/game_private.h"
#include "interpreter/regular_file.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// How far past what the runs read the quest is read to learn its encoding: far enough for
// any quest a person writes, and a second at most for a file of gigabytes of ASCII, which is
// taken for Windows-1251 (a text that encoding cannot hold is saved in UTF-8 all the same).
constexpr qint64 encodingLookAhead = qint64(16) << 20;

} // namespace

Game::Game(Host& host, quint32 seed, SaveWriter* saveWriter)
    : m_host(host), m_saveWriter(saveWriter), m_state(seed)
{
    static_assert(sizeof(GameFiles) <= filesRoom &&
                  alignof(GameFiles) <= alignof(std::max_align_t));
    new (m_files) GameFiles;
}

Game::~Game()
{
    files().~GameFiles();
}

QList<int> Game::openStreams() const
{
    return files().streams.openNumbers();
}

void Game::run(const std::function<void()>& start)
{
    m_running = true;
    m_scanRefused = false;
    m_questLookedAt = false;
    m_meter.startTurn();
    start();
    m_running = false;
    noteQuestEncoding();
    m_host.stateChanged(); // the end of the turn: running() is false now
}

void Game::begin(const std::optional<QString>& resumeFrom)
{
    if (!resumeFrom) {
        run([this] { runFrom(mainStream); });
        return;
    }
    // The main stream stands at the quest's first line, as after any start; the next press
    // searches its labels anew, in the quest as it is now.
    run([this, &resumeFrom] {
        m_quiet = true;
        // The file was written from a state within the bound, which the lines rebuild, their
        // room grown another way: they have room to spare, so that none is left out.
        m_meter.setResumeRoom(m_meter.limits().stateBytes);
        runFile(*resumeFrom);
        m_meter.setResumeRoom(0);
        m_quiet = false;
    });
}

bool Game::startUp(const QString& questPath, const std::optional<QString>& resumeFrom)
{
    m_meter.stopFor(RunStop::None);
    if (!streams().open(mainStream, questPath))
        return false;
    questFile().refresh(questPath);
    m_state.questPath = questPath;
    m_toldLongLine = false;
    m_lookedAhead = false;
    clearScreen(m_state);
    clearInventory(m_state); // the list is empty: this gives its first blank row
    begin(resumeFrom);
    return true;
}

bool Game::newGame()
{
    return loadQuestKeeping(m_state.questPath, false, std::nullopt);
}

bool Game::loadQuest(const QString& questPath, const std::optional<QString>& resumeFrom)
{
    return loadQuestKeeping(questPath, true, resumeFrom);
}

bool Game::loadQuestKeeping(const QString& questPath, bool keepVariables,
                            const std::optional<QString>& resumeFrom)
{
    m_meter.stopFor(RunStop::None); // what the host is told of now belongs to this start
    // Checked before anything is closed, so that a quest that has gone costs no game.
    if (!isReadableRegularFile(questPath)) {
        tell({GameEvent::Kind::QuestUnreadable, {}, questPath});
        return false;
    }
    streams().closeAll();
    m_state.questPath = questPath;
    streams().open(mainStream, questPath);
    questFile().refresh(questPath);
    m_toldLongLine = false;
    m_lookedAhead = false;
    clearScreen(m_state);
    clearInventory(m_state);
    if (!keepVariables)
        m_state.clearVariables();
    begin(resumeFrom);
    return true;
}

bool Game::pressButton(int index)
{
    m_meter.stopFor(RunStop::None);
    if (index < 0 || index >= buttonCount || !m_state.buttons[index].enabled)
        return false;
    run([this, index] {
        seekLabel(commonLabel, mainStream);
        runFrom(mainStream);
        if (stopped())
            return;
        // Read only now: the "Common" section may have changed the buttons.
        const QString tag = m_state.buttons[index].tag;
        seekLabel(tag, mainStream);
        if (stopped())
            return;
        clearScreen(m_state);
        runFrom(mainStream);
    });
    return true;
}

void Game::setLimits(const RunLimits& limits, LimitScope scope)
{
    m_meter.setLimits(limits, scope);
    // The lines kept compiled take no more than half the state's bound beside it.
    questFile().boundKeptBytes(limits.stateBytes / 2);
}

bool Game::openQuest(int n)
{
    if (streams().open(n, m_state.questPath))
        return true;
    fail({GameEvent::Kind::QuestGoneMidTurn, {}, m_state.questPath});
    return false;
}

void Game::noteQuestEncoding()
{
    // Decided for the quest as it is now by any stream or the label scan; else by the main
    // stream, which reads on as far as it must to decide: a run that read no line of the
    // quest (a resume, a saved game loaded) or only its ASCII start holds text the quest's
    // encoding must keep, and a saved game is written in it.
    const std::optional<FileIdentity>& quest = questFile().identity();
    std::optional<DetectedEncoding> known =
        quest ? streams().encodings().find(*quest) : std::nullopt;
    if (!known && quest && streams().identity(mainStream) == quest &&
        !std::exchange(m_lookedAhead, true))
        known = streams().decidedEncoding(mainStream, encodingLookAhead);
    m_state.questEncoding = (known ? *known : streams().encoding(mainStream)).encoding;
}

void Game::tellLongLine(int n)
{
    if (m_toldLongLine || m_quiet)
        return;
    m_toldLongLine = true;
    // The stream stands on the line after it, whose number from 0 is the cut line's from 1.
    tell({GameEvent::Kind::LineCut, {}, {}, streams().lineNumber(n)});
}

void Game::fail(const GameEvent& event)
{
    m_meter.stopFor(RunStop::Error);
    tell(event);
}

void Game::tell(const GameEvent& event)
{
    if (m_quiet)
        return;
    m_host.stateChanged(); // the reader sees the text that led to the event
    m_host.report(event);
    m_questLookedAt = false;
}

} // namespace tarnwick
