// SPDX-License-Identifier: GPL-3.0-or-later
// login_window.h: LoginWindow, the login window: pick a user (with the password, if it has one),
// make a new one, delete one, or leave the program. The rules are Login's; the window
// gathers the choice and shows the outcome.
#pragma once

#include "desktop/desktop.h"
#include "users/login.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QListWidget;
class QPushButton;
class QStringListModel;

namespace tarnwick {

class NewUserWindow;

class LoginWindow : public QDialog, private LoginPrompts
{
    Q_OBJECT
public:
    LoginWindow(UserStore& store, Desktop& desktop, QWidget* parent = nullptr);
    ~LoginWindow() override;

    // Rebuilds both lists from the store, "Default" written first; row 0 selected. The name
    // list can be typed in: it offers the names that hold what is typed, in any letter case.
    void reloadUsers();
    // At start: the name that logged in last selected, or "Default" when it has gone.
    void selectLastUser();
    // Whether there is a game to go back to (the login window came from the Users menu):
    // Escape, Alt+F4 and the close box then hide the window and go back to it, the game
    // unchanged. Without one, at start-up, they mean "Выход", which always ends the program.
    void setGameToGoBackTo(bool exists) { m_gameExists = exists; }

    // A name made in the new-user window: a new last row, selected.
    void appendUser(const User& user);
    NewUserWindow& newUserWindow() { return *m_newUserWindow; }
    Login& rules() { return m_login; }

signals:
    void loggedIn(const QString& name); // the window is hidden: on to the game window
    void backToGame();                  // the window is hidden, the game goes on as it was

public slots:
    void logIn();
    void newUser();
    void deleteUser();
    void quit();

protected:
    void reject() override; // Escape, or the window manager's close (Alt+F4, the close box)
    void closeEvent(QCloseEvent* event) override;

private:
    QString askPassword(const QString& prompt, const QString& title) override;
    MessageAnswer message(const MessageBoxRequest& box) override;
    void buildNameList();
    void buildButtons();
    void fitToCaptionsAndTitle();
    void addRow(const User& user);
    void noteChosen(int row); // where a screen reader looks for the name chosen
    // The row of the name chosen or typed whole (in any letter case); none, and the reader
    // told so, for a name the list does not hold.
    std::optional<int> chosenRow();

    Login m_login;
    Desktop& m_desktop;
    QComboBox* m_userList;
    QStringListModel* m_names; // the rows of m_userList
    QListWidget* m_hashes;     // never visible: row i holds the password hash of m_userList's row i
    QList<User> m_users;       // row i is the user of m_userList's row i
    QList<QPushButton*> m_buttons; // left to right
    NewUserWindow* m_newUserWindow;
    bool m_gameExists = false;
};

} // namespace tarnwick
