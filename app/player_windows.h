// SPDX-License-Identifier: GPL-3.0-or-later
// player_windows.h: the login, game and About windows and the ways between them. The
// intro leads to the login window once; from then on only these windows take turns.
#pragma once

#include "about_window.h"
#include "desktop.h"
#include "game_window.h"
#include "login_window.h"
#include "user_store.h"

#include <optional>

namespace tarnwick {

void centreOnScreen(QWidget& window);

class PlayerWindows
{
public:
    PlayerWindows(Desktop& desktop, UserStore& users, const QString& dataDir, quint32 seed);

    // A quest named on the command line: the first login opens it instead of asking.
    void setStartQuest(const std::optional<QString>& path) { m_startQuest = path; }
    // What leaving the intro does: the login window, its lists built from the store, the
    // name that logged in last selected.
    void openLogin();

    GameWindow& game() { return m_game; }
    LoginWindow& login() { return m_login; }
    AboutWindow& about() { return m_about; }

private:
    void loggedIn(const QString& name);

    Desktop& m_desktop;
    UserStore& m_users;
    std::optional<QString> m_startQuest;
    GameWindow m_game;
    LoginWindow m_login;
    AboutWindow m_about;
    bool m_gameLoaded = false;
};

} // namespace tarnwick
