// frm_nik.cpp: the login window.
#include "frm_nik.h"

#include "new_nik.h"
#include "screen_reader.h"
#include "twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

frmNik::frmNik(UserStore& store, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_login(store), m_desktop(desktop)
{
    leaveOutUnoffered(this); // the list of password hashes is never read out
    setObjectName(u"frmNik"_s);
    setWindowTitle(u"Идентификация имени пользователя"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no boxes
    setFixedSize(px(4485), px(1110));

    buildNameList();
    buildButtons();
    Pass = new QListWidget(this);
    Pass->setObjectName(u"Pass"_s);
    Pass->setGeometry(twipRect(120, 720, 255, 255));
    Pass->hide();
    offerToScreenReader(Pass, false);

    m_newNik = new NewNik(m_login, desktop, *this);
}

void frmNik::buildNameList()
{
    cNik = new QComboBox(this); // pick a row; nothing can be typed
    cNik->setObjectName(u"cNik"_s);
    cNik->setGeometry(twipRect(120, 120, 4215, 315));
    // Qt reads a drop-down list by the label that names it, not by its own accessible name;
    // the window has no room for one, so the label is read and never shown.
    auto* cNikLabel = new QLabel(u"Имя пользователя"_s, this);
    cNikLabel->setObjectName(u"cNikLabel"_s);
    cNikLabel->setBuddy(cNik);
    cNikLabel->hide();
    offerToScreenReader(cNikLabel, false); // read through the list it names
    cNik->setAccessibleName(cNikLabel->text());
}

void frmNik::buildButtons()
{
    const auto button = [this](const QString& name, const QString& text, QRect geometry,
                               void (frmNik::*slot)(), const QString& description) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAccessibleDescription(description);
        b->setStyleSheet(u"padding: 0px 1px"_s); // the captions fill their narrow buttons
        b->setGeometry(geometry);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    QPushButton* ok = button(u"Ok"_s, u"Ок"_s, twipRect(120, 600, 615, 375), &frmNik::Ok_Click,
                             u"Войти под выбранным именем"_s);
    ok->setDefault(true); // Enter logs in
    button(u"New"_s, u"Новое имя"_s, twipRect(840, 600, 1095, 375), &frmNik::New_Click,
           u"Создать нового пользователя"_s);
    button(u"Deln"_s, u"Удаление имени"_s, twipRect(2040, 600, 1455, 375), &frmNik::Deln_Click,
           u"Удалить выбранное имя"_s);
    button(u"Quit"_s, u"Выход"_s, twipRect(3600, 600, 735, 375), &frmNik::Quit_Click,
           u"Завершить программу"_s);
}

frmNik::~frmNik()
{
    delete m_newNik;
}

void frmNik::Form_Load()
{
    cNik->clear();
    Pass->clear();
    m_users.clear();
    for (const User& user : m_login.users())
        appendUser(user);
    cNik->setCurrentIndex(0);
    m_login.tellIfSettingsUnkept(*this);
}

void frmNik::appendUser(const User& user)
{
    cNik->addItem(user.name);
    Pass->addItem(user.hash);
    m_users.append(user);
}

void frmNik::Ok_Click()
{
    const int i = cNik->currentIndex();
    if (i < 0 || i >= m_users.size() || m_users[i].name.isEmpty())
        return;
    if (!m_login.mayLogIn(m_users[i], *this))
        return; // the window stays as it is
    hide();
    emit loggedIn(m_users[i].name);
}

void frmNik::New_Click()
{
    hide();
    m_newNik->show();
}

void frmNik::Quit_Click()
{
    m_desktop.quit();
}

void frmNik::Deln_Click()
{
    if (m_login.deleteUser(cNik->currentText(), *this))
        Form_Load();
}

QString frmNik::askPassword(const QString& prompt, const QString& title)
{
    return m_desktop.askPassword(this, prompt, title);
}

MessageAnswer frmNik::message(const MessageBoxRequest& box)
{
    return m_desktop.message(this, box);
}

void frmNik::reject()
{
    if (!m_gameExists) {
        Quit_Click(); // no game yet: there is nothing to go back to
        return;
    }
    hide();
    emit backToGame();
}

void frmNik::closeEvent(QCloseEvent* event)
{
    event->ignore(); // the window is only ever hidden
    reject();
}

} // namespace tarnwick
