// SPDX-License-Identifier: GPL-3.0-or-later
// game.cpp: the ways a run starts, the state resets, and how a run is stopped.
#include "game.h"

#include "regular_file.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

Game::Game(Host& host, quint32 seed, SaveWriter* saveWriter)
    : m_host(host), m_saveWriter(saveWriter), m_state(seed)
{}

void Game::run(const std::function<void()>& start)
{
    m_stop = RunStop::None;
    if (m_limitScope == LimitScope::PerTurn)
        setLimits(m_limits, m_limitScope);
    m_running = true;
    m_untilWatched = watchEvery;
    m_scanRefused = false;
    m_questLookedAt = false;
    if (m_watcher)
        m_watcher->turnStarts();
    start();
    m_running = false;
    noteQuestEncoding();
    if (m_resumeKeeper)
        m_resumeKeeper->keep(m_state);
    m_host.stateChanged();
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
        setStateRoom(m_limits.stateBytes);
        runFile(*resumeFrom);
        setStateRoom(0);
        m_quiet = false;
    });
}

bool Game::startUp(const QString& questPath, const std::optional<QString>& resumeFrom)
{
    m_stop = RunStop::None;
    if (!m_streams.open(mainStream, questPath))
        return false;
    m_questFile.refresh(questPath);
    m_state.questPath = questPath;
    m_toldLongLine = false;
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
    m_stop = RunStop::None; // what the host is told of now belongs to this start
    // Checked before anything is closed, so that a quest that has gone costs no game.
    if (!isReadableRegularFile(questPath)) {
        tell({GameEvent::Kind::QuestUnreadable, {}, questPath});
        return false;
    }
    m_streams.closeAll();
    m_state.questPath = questPath;
    m_streams.open(mainStream, questPath);
    m_questFile.refresh(questPath);
    m_toldLongLine = false;
    clearScreen(m_state);
    clearInventory(m_state);
    if (!keepVariables)
        m_state.clearVariables();
    begin(resumeFrom);
    return true;
}

bool Game::pressButton(int index)
{
    m_stop = RunStop::None;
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
    m_limits = limits;
    m_limitScope = scope;
    setStateRoom(m_resumeRoom);
    // The lines kept compiled take no more than half the state's bound beside it.
    m_questFile.boundKeptBytes(limits.stateBytes / 2);
    m_linesRun = 0;
    m_linesRead = 0;
    m_bytesRead = 0;
}

bool Game::openQuest(int n)
{
    if (m_streams.open(n, m_state.questPath))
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
    const std::optional<FileIdentity>& quest = m_questFile.identity();
    std::optional<DetectedEncoding> known =
        quest ? m_streams.encodings().find(*quest) : std::nullopt;
    if (!known && quest && m_streams.identity(mainStream) == quest)
        known = m_streams.decidedEncoding(mainStream);
    m_state.questEncoding = (known ? *known : m_streams.encoding(mainStream)).encoding;
}

void Game::tellLongLine(int n)
{
    if (m_toldLongLine || m_quiet)
        return;
    m_toldLongLine = true;
    // The stream stands on the line after it, whose number from 0 is the cut line's from 1.
    tell({GameEvent::Kind::LineCut, {}, {}, m_streams.lineNumber(n)});
}

void Game::fail(const GameEvent& event)
{
    m_stop = RunStop::Error;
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
