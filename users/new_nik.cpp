// new_nik.cpp: the new-user window.
#include "new_nik.h"

#include "frm_nik.h"
#include "twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

// Made without a parent, as a window of its own; the rules, desktop and login window it refers to
// must outlive it.
NewNik::NewNik(Login& rules, Desktop& desktop, frmNik& login)
    : QDialog(nullptr), m_rules(rules), m_desktop(desktop), m_login(login)
{
    setObjectName(u"NewNik"_s);
    setWindowTitle(u"Новое имя пользователя"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no boxes
    // Fixed in size, since every field, label and button is placed at a fixed twip position within
    // it.
    setFixedSize(px(5925), px(2070));

    buildFields();
    setTabOrder(m_name, m_password);
    setTabOrder(m_password, m_passwordAgain);
    // The chain runs name, password, repeat, then Ok; buildButtons links Ok to Отмена and hands
    // back Ok so the chain continues from it.
    setTabOrder(m_passwordAgain, buildButtons());
}

void NewNik::buildFields()
{
    // Each label is the buddy of its field and gives the field its accessible name, so the field
    // must exist before its label is made.
    const auto label = [this](const QString& name, const QString& text, QRect geometry,
                              QLineEdit* field) {
        auto* l = new QLabel(text, this);
        l->setBuddy(field);
        field->setAccessibleName(text); // the field is read by its label
        l->setObjectName(name);
        l->setGeometry(geometry);
        l->setWordWrap(true); // "Повторение пароля" takes two lines, as laid out
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    // Every field is watched for key releases and for text changes, so Ok's state follows typing,
    // pasting and clearing alike.
    const auto field = [this](const QString& name, QRect geometry, bool password) {
        auto* f = new QLineEdit(this);
        f->setObjectName(name);
        f->setGeometry(geometry);
        if (password) {
            f->setEchoMode(QLineEdit::Password);
            f->setStyleSheet(u"lineedit-password-character: 42"_s); // every character a "*"
        }
        f->installEventFilter(this); // the window sees every key release first
        connect(f, &QLineEdit::textChanged, this, &NewNik::Form_KeyUp);
        return f;
    };
    m_name = field(u"Text1"_s, twipRect(1560, 120, 4215, 285), false);
    m_password = field(u"Text2"_s, twipRect(1560, 600, 4215, 285), true);
    m_passwordAgain = field(u"Text3"_s, twipRect(1560, 1080, 4215, 285), true);
    label(u"Label1"_s, u"Имя"_s, twipRect(120, 120, 1335, 255), m_name);
    label(u"Label2"_s, u"Пароль"_s, twipRect(120, 600, 1335, 255), m_password);
    label(u"Label3"_s, u"Повторение пароля"_s, twipRect(120, 1080, 1335, 375), m_passwordAgain);
    m_passwordAgain->setAccessibleDescription(u"Пароль ещё раз, как в поле «Пароль»"_s);
}

QPushButton* NewNik::buildButtons()
{
    m_ok = new QPushButton(u"Ок"_s, this);
    m_ok->setObjectName(u"Ok"_s);
    m_ok->setGeometry(twipRect(120, 1560, 2775, 375));
    m_ok->setEnabled(false);
    m_ok->setAccessibleDescription(
        u"Создать имя; доступно, когда имя новое и оба пароля совпадают"_s);
    m_ok->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &NewNik::Ok_Click);
    auto* canc = new QPushButton(u"Отмена"_s, this);
    canc->setObjectName(u"Canc"_s);
    canc->setGeometry(twipRect(3000, 1560, 2775, 375));
    canc->setAccessibleDescription(u"Вернуться к выбору имени"_s);
    canc->installEventFilter(this);
    connect(canc, &QPushButton::clicked, this, &NewNik::Canc_Click);
    setTabOrder(m_ok, canc);
    return m_ok; // the first of them in the focus order
}

bool NewNik::eventFilter(QObject* watched, QEvent* event)
{
    // Rechecks Ok on every key release from a watched widget, then leaves the event to the base
    // class.
    if (event->type() == QEvent::KeyRelease)
        Form_KeyUp();
    return QDialog::eventFilter(watched, event);
}

void NewNik::Form_KeyUp()
{
    // Also run on every change of the three texts: text pasted with the mouse must not
    // leave Ok enabled for two different passwords.
    m_ok->setEnabled(
        m_rules.mayCreate(m_name->text(), m_password->text(), m_passwordAgain->text()));
}

void NewNik::Ok_Click()
{
    // Ok may have been enabled for a state that no longer holds, so the rules are asked once more;
    // if the name is refused now, nothing happens.
    Form_KeyUp(); // the store may have changed since the last key
    if (!m_ok->isEnabled())
        return;
    const Result<User> made = m_rules.create(m_name->text(), m_password->text());
    // On a failed write the reason is shown and the window stays open with what was typed.
    if (!made) {
        m_desktop.message(this, {u"Не удалось сохранить имя: %1."_s.arg(made.reason()), QString(),
                                 MessageButtons::Ok, MessageIcon::Exclamation});
        return;
    }
    // The login window gets the new row, selected, before it reappears; the emptied fields make
    // the next visit start blank.
    m_login.appendUser(*made);
    m_name->clear();
    m_password->clear();
    m_passwordAgain->clear();
    m_ok->setEnabled(false);
    hide();
    m_login.show();
}

void NewNik::Canc_Click()
{
    // Leaves the typed text in the fields, so reopening the window shows it again.
    hide();
    m_login.show();
}

void NewNik::reject()
{
    Canc_Click();
}

void NewNik::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set after the base handler, so every showing starts on the name field.
    m_name->setFocus(); // the first field of the focus order
}

void NewNik::closeEvent(QCloseEvent* event)
{
    // Ignored so the window is only hidden, by the same path as Отмена.
    event->ignore();
    Canc_Click();
}

} // namespace tarnwick
