// new_nik.h: NewNik, the new-user window: a name and a password typed twice.
#pragma once

#include "desktop.h"
#include "login.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tarnwick {

class frmNik;

class NewNik : public QDialog
{
    Q_OBJECT
public:
    NewNik(Login& rules, Desktop& desktop, frmNik& login);

    // Enables Ok when the name is new and not empty and the two passwords agree and are
    // not a single blank.
    void Form_KeyUp();

public slots:
    void Ok_Click();
    void Canc_Click();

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
    frmNik& m_login;
    QLineEdit* m_name;          // "Text1"
    QLineEdit* m_password;      // "Text2"
    QLineEdit* m_passwordAgain; // "Text3"
    QPushButton* m_ok;          // "Ok"
};

} // namespace tarnwick
