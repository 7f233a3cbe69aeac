// SPDX-License-Identifier: GPL-3.0-or-later
// player_windows.cpp: which window follows which.
#include "app/player_windows.h"

#include "game_window/reader_settings.h"
#include "users/new_user_window.h"

#include <QApplication>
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
    : m_desktop(desktop), m_users(users), m_dataDir(dataDir), m_session(seed),
      m_login(users, desktop)
{
    QObject::connect(&m_login, &LoginWindow::loggedIn, &m_login,
                     [this](const QString& name) { loggedIn(name); });
    QObject::connect(&m_login, &LoginWindow::backToGame, &m_login, [this] { showActive(game()); });
    m_users.setLockWait(this);
}

PlayerWindows::~PlayerWindows()
{
    m_users.setLockWait(nullptr);
}

bool PlayerWindows::waitWhile(const std::function<bool()>& stillHeld)
{
    QWidget* shown = QApplication::activeWindow();
    return m_desktop.waitForOtherCopy(shown ? shown : &m_login, stillHeld);
}

AboutWindow& PlayerWindows::about()
{
    if (!m_about) {
        m_about = std::make_unique<AboutWindow>();
        QObject::connect(m_about.get(), &AboutWindow::back, m_about.get(),
                         [this] { showActive(game()); });
    }
    return *m_about;
}

void PlayerWindows::setGameFolders(const QString& resume, const QString& questSaves,
                                   const QString& accountSaves)
{
    m_session.setResumeFolder(resume);
    if (!questSaves.isEmpty() || !accountSaves.isEmpty())
        m_session.setSavesFolders(questSaves, accountSaves);
}

GameWindow& PlayerWindows::game()
{
    if (!m_game) {
        m_game = std::make_unique<GameWindow>(m_desktop, m_session, m_dataDir);
        connectGame();
    }
    return *m_game;
}

void PlayerWindows::finishWriting()
{
    m_session.flushResume();
}

void PlayerWindows::connectGame()
{
    GameWindow* game = m_game.get();
    QObject::connect(game, &GameWindow::otherUserRequested, &m_login,
                     [this] { showActive(m_login); });
    QObject::connect(game, &GameWindow::aboutRequested, game, [this] { showActive(about()); });
    QObject::connect(game, &GameWindow::settingsChanged, game, [this, game] {
        // Not kept (a store that cannot be written) is no reason to stop the reader, who
        // is told so once.
        if (!m_users.setPreferences(m_session.userName(), keptValues(game->settings())))
            if (const std::optional<MessageBoxRequest> notice = m_users.unkeptNotice())
                m_desktop.message(game, *notice);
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
    m_session.setUserName(name);
    GameWindow& window = game();
    window.applySettings(readerSettingsFrom(
        [this, &name](const QString& key) { return m_users.preference(name, key); }));
    if (!m_gameLoaded) {
        // The load event asks for the quest and runs it before the window shows.
        m_gameLoaded = true;
        window.start(m_startQuest);
        // From now on leaving the login window without "Выход" goes back to this game.
        m_login.setGameToGoBackTo(true);
    }
    window.placeOnScreen();
    showActive(window);
}

} // namespace tarnwick
