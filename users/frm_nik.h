// frm_nik.h: frmNik, the login window: pick a user (with the password, if it has one),
// make a new one, delete one, or leave the program. The rules are Login's; the window
// gathers the choice and shows the outcome.
#pragma once

#include "desktop.h"
#include "login.h"

#include <QDialog>

class QComboBox;
class QListWidget;

namespace tarnwick {

class NewNik;

class frmNik : public QDialog, private LoginPrompts
{
    Q_OBJECT
public:
    frmNik(UserStore& store, Desktop& desktop, QWidget* parent = nullptr);
    ~frmNik() override;

    // Rebuilds both lists from the store, "Default" written first; row 0 selected.
    void Form_Load();
    // Whether there is a game to go back to (the login window came from the Users menu):
    // Escape, Alt+F4 and the close box then hide the window and go back to it, the game
    // unchanged. Without one, at start-up, they mean "Выход", which always ends the program.
    void setGameToGoBackTo(bool exists) { m_gameExists = exists; }

    // A name made in the new-user window: a new last row, not selected.
    void appendUser(const User& user);
    NewNik& newUserWindow() { return *m_newNik; }
    Login& rules() { return m_login; }

signals:
    void loggedIn(const QString& name); // the window is hidden: on to the game window
    void backToGame();                  // the window is hidden, the game goes on as it was

public slots:
    void Ok_Click();
    void New_Click();
    void Deln_Click();
    void Quit_Click();

protected:
    void reject() override; // Escape, or the window manager's close (Alt+F4, the close box)
    void closeEvent(QCloseEvent* event) override;

private:
    QString askPassword(const QString& prompt, const QString& title) override;
    MessageAnswer message(const MessageBoxRequest& box) override;
    void buildNameList();
    void buildButtons();

    Login m_login;
    Desktop& m_desktop;
    QComboBox* cNik;
    QListWidget* Pass;   // never visible: row i holds the password hash of cNik's row i
    QList<User> m_users; // row i is the user of cNik's row i
    NewNik* m_newNik;
    bool m_gameExists = false;
};

} // namespace tarnwick
