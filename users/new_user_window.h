// SPDX-License-Identifier: GPL-3.0-or-later
// new_user_window.h: NewUserWindow, the new-user window: a name and a password typed twice.
#pragma once

#include "desktop/desktop.h"
#include "users/login.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tarnwick {

class LoginWindow;

class NewUserWindow : public QDialog
{
    Q_OBJECT
public:
    NewUserWindow(Login& rules, Desktop& desktop, LoginWindow& login);

    // Enables Ok when the name is new and not empty and the two passwords agree and are
    // not a single blank.
    void checkInput();

public slots:
    void createUser();
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override; // Escape, or the window manager's close: as "Отмена"
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildFields();
    QPushButton* buildButtons();

    Login& m_rules;
    Desktop& m_desktop;
    LoginWindow& m_login;
    QLineEdit* m_name;
    QLineEdit* m_password;
    QLineEdit* m_passwordAgain;
    QPushButton* m_ok;
};

} // namespace tarnwick
