// SPDX-License-Identifier: GPL-3.0-or-later
// player_windows.cpp: which window follows which.
#include "player_windows.h"

#include "new_user_window.h"
#include "reader_preferences.h"

#include <QScreen>

namespace tarnwick {

void centreOnScreen(QWidget& window)
{
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

namespace {

// The window the reader's step leads to takes the keyboard. A window manager may not give it
// by itself when the step came without a key or a click of its own (a screen reader pressing
// the button), and the reader would be left with no window to type in.
void showActive(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

PlayerWindows::PlayerWindows(Desktop& desktop, UserStore& users, const QString& dataDir,
                             quint32 seed)
    : m_desktop(desktop), m_users(users), m_game(desktop, dataDir, seed), m_login(users, desktop)
{
    QObject::connect(&m_login, &LoginWindow::loggedIn, &m_login,
                     [this](const QString& name) { loggedIn(name); });
    QObject::connect(&m_login, &LoginWindow::backToGame, &m_game, [this] { showActive(m_game); });
    QObject::connect(&m_game, &GameWindow::otherUserRequested, &m_login,
                     [this] { showActive(m_login); });
    QObject::connect(&m_game, &GameWindow::aboutRequested, &m_about,
                     [this] { showActive(m_about); });
    QObject::connect(&m_about, &AboutWindow::back, &m_game, [this] { showActive(m_game); });
    QObject::connect(&m_game, &GameWindow::settingsChanged, &m_game, [this] {
        // Not kept (a store that cannot be written) is no reason to stop the reader, who
        // is told so once.
        if (!saveReaderSettings(m_users, m_game.session().userName(), m_game.settings()))
            if (const std::optional<MessageBoxRequest> notice = m_users.unkeptNotice())
                m_desktop.message(&m_game, *notice);
    });
}

void PlayerWindows::openLogin()
{
    m_login.reloadUsers();
    m_login.selectLastUser();
    centreOnScreen(m_login);
    centreOnScreen(m_login.newUserWindow());
    m_login.show();
}

void PlayerWindows::loggedIn(const QString& name)
{
    // The game window as this reader left it: zoom, colours, place, recent quests.
    m_game.session().setUserName(name);
    m_game.applySettings(loadReaderSettings(m_users, name));
    if (!m_gameLoaded) {
        // The load event asks for the quest and runs it before the window shows.
        m_gameLoaded = true;
        m_game.start(m_startQuest);
        // From now on leaving the login window without "Выход" goes back to this game.
        m_login.setGameToGoBackTo(true);
    }
    m_game.placeOnScreen();
    showActive(m_game);
}

} // namespace tarnwick
