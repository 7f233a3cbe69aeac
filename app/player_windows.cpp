// player_windows.cpp: which window follows which.
#include "player_windows.h"

#include "new_nik.h"

#include <QScreen>

namespace tarnwick {

void centreOnScreen(QWidget& window)
{
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

PlayerWindows::PlayerWindows(Desktop& desktop, UserStore& users, const QString& programDir,
                             quint32 seed)
    : m_game(desktop, programDir, seed), m_login(users, desktop)
{
    QObject::connect(&m_login, &frmNik::loggedIn, &m_login,
                     [this](const QString& name) { loggedIn(name); });
    QObject::connect(&m_login, &frmNik::backToGame, &m_game, &QWidget::show);
    QObject::connect(&m_game, &frmMain::otherUserRequested, &m_login, &QWidget::show);
    QObject::connect(&m_game, &frmMain::aboutRequested, &m_about, &QWidget::show);
    QObject::connect(&m_about, &frmAbout::back, &m_game, &QWidget::show);
}

void PlayerWindows::openLogin()
{
    m_login.Form_Load();
    centreOnScreen(m_login);
    centreOnScreen(m_login.newUserWindow());
    m_login.show();
}

void PlayerWindows::loggedIn(const QString& name)
{
    m_game.setUserName(name);
    if (!m_gameLoaded) {
        // The load event asks for the quest and runs it before the window shows.
        m_gameLoaded = true;
        m_game.Form_Load();
        centreOnScreen(m_game);
        // From now on leaving the login window without "Выход" goes back to this game.
        m_login.setGameToGoBackTo(true);
    }
    m_game.show();
}

} // namespace tarnwick
