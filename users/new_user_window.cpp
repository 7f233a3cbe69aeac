// SPDX-License-Identifier: GPL-3.0-or-later
// new_user_window.cpp: the new-user window.
#include "users/new_user_window.h"

#include "users/login_window.h"
#include "desktop/twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

// Has no parent, so it is a separate top-level window; the rules, desktop and login window are
// held by reference and must outlive it. LoginWindow makes it and deletes it in its destructor.
NewUserWindow::NewUserWindow(Login& rules, Desktop& desktop, LoginWindow& login)
    : QDialog(nullptr), m_rules(rules), m_desktop(desktop), m_login(login)
{
    setObjectName(u"newUserWindow"_s);
    setWindowTitle(u"Новое имя пользователя"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no boxes
    // A fixed size, as all children sit at fixed twip positions.
    setFixedSize(px(5925), px(2070));

    buildFields();
    setTabOrder(m_name, m_password);
    setTabOrder(m_password, m_passwordAgain);
    // buildButtons links Ok to cancel itself and returns Ok, closing the focus chain from the last
    // password field.
    setTabOrder(m_passwordAgain, buildButtons());
}

void NewUserWindow::buildFields()
{
    const auto label = [this](const QString& name, const QString& text, QRect geometry,
                              QLineEdit* field) {
        auto* l = new QLabel(text, this);
        l->setBuddy(field);
        // A field is named to screen readers by its label's text, so the label is built after the
        // field it names.
        field->setAccessibleName(text); // the field is read by its label
        l->setObjectName(name);
        l->setGeometry(geometry);
        l->setWordWrap(true); // "Повторение пароля" takes two lines, as laid out
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    const auto field = [this](const QString& name, QRect geometry, bool password) {
        auto* f = new QLineEdit(this);
        f->setObjectName(name);
        f->setGeometry(geometry);
        if (password)
            f->setEchoMode(QLineEdit::Password); // every character a "*": the program's style
        f->installEventFilter(this);             // the window sees every key release first
        // textChanged covers pasted or cleared text, which brings no key release.
        connect(f, &QLineEdit::textChanged, this, &NewUserWindow::checkInput);
        return f;
    };
    m_name = field(u"name"_s, twipRect(1560, 120, 4215, 285), false);
    m_password = field(u"password"_s, twipRect(1560, 600, 4215, 285), true);
    m_passwordAgain = field(u"passwordAgain"_s, twipRect(1560, 1080, 4215, 285), true);
    label(u"nameLabel"_s, u"Имя"_s, twipRect(120, 120, 1335, 255), m_name);
    label(u"passwordLabel"_s, u"Пароль"_s, twipRect(120, 600, 1335, 255), m_password);
    label(u"passwordAgainLabel"_s, u"Повторение пароля"_s, twipRect(120, 1080, 1335, 375),
          m_passwordAgain);
    m_passwordAgain->setAccessibleDescription(u"Пароль ещё раз, как в поле «Пароль»"_s);
}

QPushButton* NewUserWindow::buildButtons()
{
    m_ok = new QPushButton(u"Ок"_s, this);
    m_ok->setObjectName(u"ok"_s);
    m_ok->setGeometry(twipRect(120, 1560, 2775, 375));
    // Starts disabled; only checkInput enables it, from the rules' answer.
    m_ok->setEnabled(false);
    m_ok->setAccessibleDescription(
        u"Создать имя; доступно, когда имя новое и оба пароля совпадают"_s);
    m_ok->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &NewUserWindow::createUser);
    auto* back = new QPushButton(u"Отмена"_s, this);
    back->setObjectName(u"cancel"_s);
    back->setGeometry(twipRect(3000, 1560, 2775, 375));
    back->setAccessibleDescription(u"Вернуться к выбору имени"_s);
    back->installEventFilter(this);
    connect(back, &QPushButton::clicked, this, &NewUserWindow::cancel);
    setTabOrder(m_ok, back);
    return m_ok; // the first of them in the focus order
}

bool NewUserWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Any key release on a watched field or button rechecks Ok; the event itself is passed on to
    // the base class.
    if (event->type() == QEvent::KeyRelease)
        checkInput();
    return QDialog::eventFilter(watched, event);
}

void NewUserWindow::checkInput()
{
    // Also run on every change of the three texts: text pasted with the mouse must not
    // leave Ok enabled for two different passwords.
    m_ok->setEnabled(
        m_rules.mayCreate(m_name->text(), m_password->text(), m_passwordAgain->text()));
}

void NewUserWindow::createUser()
{
    checkInput(); // the store may have changed since the last key
    if (!m_ok->isEnabled())
        return;
    // create writes the name with its password hash; on failure its reason is shown and the input
    // kept for another try.
    const Result<User> made = m_rules.create(m_name->text(), m_password->text());
    if (!made) {
        m_desktop.message(this, {u"Не удалось сохранить имя: %1."_s.arg(made.reason()), QString(),
                                 MessageButtons::Ok, MessageIcon::Exclamation});
        return;
    }
    // The login window adds and selects the new row before it reappears; clearing the fields runs
    // checkInput through textChanged.
    m_login.appendUser(*made);
    m_name->clear();
    m_password->clear();
    m_passwordAgain->clear();
    m_ok->setEnabled(false);
    hide();
    m_login.show();
}

void NewUserWindow::cancel()
{
    // The typed text is kept for the next time the window is shown.
    hide();
    m_login.show();
}

void NewUserWindow::reject()
{
    // Escape does not end the dialog with a rejected result; it hides this window and shows the
    // login window.
    cancel();
}

void NewUserWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_name->setFocus(); // the first field of the focus order
}

void NewUserWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the close keeps the window alive to be shown again; cancel then hides it and shows
    // the login window.
    event->ignore();
    cancel();
}

} // namespace tarnwick
