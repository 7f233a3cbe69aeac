// SPDX-License-Identifier: GPL-3.0-or-later
// player_windows.h: the login, game and About windows and the ways between them. The
// intro leads to the login window once; from then on only these windows take turns.
#pragma once

#include "intro_about/about_window.h"
#include "desktop/desktop.h"
#include "game_window/game_window.h"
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
    // GameSession::setSavesFolders); given to the game window when it is made.
    void setGameFolders(const QString& resume, const QString& questSaves,
                        const QString& accountSaves);
    // Made when it is first needed (a login): the start-up builds the login window alone.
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
    void giveFolders();
    void connectGame();

    Desktop& m_desktop;
    UserStore& m_users;
    QString m_dataDir;
    quint32 m_seed;
    QString m_resumeFolder;
    QString m_questSaves;
    QString m_accountSaves;
    std::optional<QString> m_startQuest;
    std::unique_ptr<GameWindow> m_game;
    LoginWindow m_login;
    std::unique_ptr<AboutWindow> m_about;
    bool m_gameLoaded = false;
};

} // namespace tarnwick
