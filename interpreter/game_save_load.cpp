// SPDX-License-Identifier: GPL-3.0-or-later
// game_save_load.cpp: the "save" statement (and the menu's save, which writes the same) and
// the Load game command. A saved game is itself a script: loading runs it on a stream of its
// own, and its "GoTo " line moves that stream into the current quest.
#include "game.h"

#include "regular_file.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

void Game::saveGame(const QString& label)
{
    if (!m_saveWriter)
        return;
    m_host.stateChanged(); // the reader sees what is saved
    askAndWrite(label);
}

void Game::saveBetweenTurns()
{
    if (!m_saveWriter || m_running)
        return;
    askAndWrite(QString()); // the screen as the last turn left it is drawn already
}

void Game::askAndWrite(const QString& label)
{
    const std::optional<QString> chosen = m_host.askSavePath(m_saveFileName);
    if (!chosen)
        return; // cancelled: the dialog keeps the name it had
    m_saveFileName = *chosen;
    if (chosen->isEmpty())
        return;
    noteQuestEncoding(); // the save is written in it
    const Result<QString> written = m_saveWriter->write(*chosen, m_state, label);
    if (!written)
        tell({GameEvent::Kind::SaveNotWritten, {}, written.reason()});
}

bool Game::loadGame(const QString& path)
{
    if (!isReadableRegularFile(path)) {
        tell({GameEvent::Kind::SavedGameUnreadable, {}, path});
        return false;
    }
    run([this, &path] { runFile(path); });
    return true;
}

void Game::runFile(const QString& path)
{
    const int n = m_streams.lowestFree();
    if (n == 0 || !m_streams.open(n, path))
        return;
    runFrom(n);
    m_streams.close(n); // whatever file it holds by then
}

} // namespace tarnwick
