// SPDX-License-Identifier: GPL-3.0-or-later
// player_windows.h: the reader's game, and the login, game and About windows and the ways
// between them. The intro leads to the login window once; from then on only these windows
// take turns. The game is the program's, here: the game window is a view handed it.
#pragma once

#include "desktop/desktop.h"
#include "game_window/game_window.h"
#include "intro_about/about_window.h"
#include "session/game_session.h"
#include "users/login_window.h"
#include "users/user_store.h"

#include <memory>
#include <optional>

namespace tarnwick {

void centreOnScreen(QWidget& window);

class PlayerWindows : private LockWait
{
public:
    PlayerWindows(Desktop& desktop, UserStore& users, const QString& dataDir, quint32 seed);
    ~PlayerWindows() override;

    // A quest named on the command line: the first login opens it instead of asking.
    void setStartQuest(const std::optional<QString>& path) { m_startQuest = path; }
    // What leaving the intro does: the login window, its lists built from the store, the
    // name that logged in last selected.
    void openLogin();

    // Where the game keeps its resume files, and where its saves go (see
    // GameSession::setSavesFolders).
    void setGameFolders(const QString& resume, const QString& questSaves,
                        const QString& accountSaves);
    // The reader's game: made with the program, its generator seeded once.
    GameSession& session() { return m_session; }
    // The view of it, made when it is first needed (a login): the start-up builds the login
    // window alone.
    GameWindow& game();
    // Before the program ends: the game's files written that are still being written.
    void finishWriting();
    LoginWindow& login() { return m_login; }
    // Made when it is first needed, from the game window's menu.
    AboutWindow& about();

private:
    // While another copy holds the settings file: the desktop's wait, over the window the
    // reader is in.
    bool waitWhile(const std::function<bool()>& stillHeld) override;
    void loggedIn(const QString& name);
    void connectGame();

    Desktop& m_desktop;
    UserStore& m_users;
    QString m_dataDir;
    std::optional<QString> m_startQuest;
    GameSession m_session; // outlives its window
    std::unique_ptr<GameWindow> m_game;
    LoginWindow m_login;
    std::unique_ptr<AboutWindow> m_about;
    bool m_gameLoaded = false;
};

} // namespace tarnwick
