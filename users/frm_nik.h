// frm_nik.h: frmNik, the login window: pick a user (with the password, if it has one),
// make a new one, delete one, or leave the program.
#pragma once

#include "desktop.h"
#include "user_store.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QListWidget;
class QPushButton;

namespace tarnwick {

class NewNik;

class frmNik : public QDialog
{
    Q_OBJECT
public:
    frmNik(UserStore& store, Desktop& desktop, QWidget* parent = nullptr);
    ~frmNik() override;

    // Rebuilds both lists from the store, "Default" written first; row 0 selected.
    void Form_Load();
    // Called with the chosen name once the login window is hidden: shows the game window.
    std::function<void(const QString& name)> onLogin;
    // Set once there is a game to go back to (the login window came from the Users menu):
    // Escape, Alt+F4 and the close box then hide the login window and call this, and the
    // game goes on unchanged. Unset, at start-up, they mean "Выход". The button "Выход"
    // always ends the program.
    std::function<void()> onBack;

    // A name made in the new-user window: a new last row, not selected.
    void appendUser(const User& user);
    NewNik& newUserWindow() { return *m_newNik; }

public slots:
    void Ok_Click();
    void New_Click();
    void Deln_Click();
    void Quit_Click();

protected:
    void reject() override; // Escape, or the window manager's close (Alt+F4, the close box)
    void closeEvent(QCloseEvent* event) override;

private:
    // The refusal for a name whose stored value is damaged or ambiguous.
    void sayLocked(const QString& name, const QString& refused);

    UserStore& m_store;
    Desktop& m_desktop;
    QComboBox* cNik;
    QListWidget* Pass;   // never visible: row i holds the password hash of cNik's row i
    QList<User> m_users; // row i is the user of cNik's row i
    NewNik* m_newNik;
};

} // namespace tarnwick
