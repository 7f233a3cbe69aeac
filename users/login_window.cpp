// SPDX-License-Identifier: GPL-3.0-or-later
// login_window.cpp: the login window.
#include "login_window.h"

#include "new_user_window.h"
#include "screen_reader.h"
#include "twips.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

LoginWindow::LoginWindow(UserStore& store, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_login(store), m_desktop(desktop)
{
    leaveOutUnoffered(this); // the list of password hashes is never read out
    setObjectName(u"loginWindow"_s);
    setWindowTitle(u"Идентификация имени пользователя"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no boxes
    setFixedSize(px(4485), px(1110));

    buildNameList();
    buildButtons();
    m_hashes = new QListWidget(this);
    m_hashes->setObjectName(u"passwordHashes"_s);
    m_hashes->setGeometry(twipRect(120, 720, 255, 255));
    m_hashes->hide();
    offerToScreenReader(m_hashes, false);

    m_newUserWindow = new NewUserWindow(m_login, desktop, *this);
}

void LoginWindow::buildNameList()
{
    m_userList = new QComboBox(this); // pick a row; nothing can be typed
    m_userList->setObjectName(u"userList"_s);
    m_userList->setGeometry(twipRect(120, 120, 4215, 315));
    // Qt reads a drop-down list by the label that names it, not by its own accessible name;
    // the window has no room for one, so the label is read and never shown.
    auto* label = new QLabel(u"Имя пользователя"_s, this);
    label->setObjectName(u"userListLabel"_s);
    label->setBuddy(m_userList);
    label->hide();
    offerToScreenReader(label, false); // read through the list it names
    m_userList->setAccessibleName(label->text());
    // The name chosen: a screen reader finds it as the row selected in the list that drops
    // down, which Qt selects only while that list is shown; and says it on coming to the list
    // only as its description (there it says the label, not the value).
    connect(m_userList, &QComboBox::currentIndexChanged, this, [this](int row) {
        m_userList->view()->selectionModel()->setCurrentIndex(m_userList->model()->index(row, 0),
                                                              QItemSelectionModel::ClearAndSelect);
        m_userList->setAccessibleDescription(m_userList->itemText(row));
    });
}

void LoginWindow::buildButtons()
{
    const auto button = [this](const QString& name, const QString& text, QRect geometry,
                               void (LoginWindow::*slot)(), const QString& description) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAccessibleDescription(description);
        b->setStyleSheet(u"padding: 0px 1px"_s); // the captions fill their narrow buttons
        b->setGeometry(geometry);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    QPushButton* ok = button(u"logIn"_s, u"Ок"_s, twipRect(120, 600, 615, 375), &LoginWindow::logIn,
                             u"Войти под выбранным именем"_s);
    ok->setDefault(true); // Enter logs in
    button(u"newUser"_s, u"Новое имя"_s, twipRect(840, 600, 1095, 375), &LoginWindow::newUser,
           u"Создать нового пользователя"_s);
    button(u"deleteUser"_s, u"Удаление имени"_s, twipRect(2040, 600, 1455, 375),
           &LoginWindow::deleteUser, u"Удалить выбранное имя"_s);
    button(u"quit"_s, u"Выход"_s, twipRect(3600, 600, 735, 375), &LoginWindow::quit,
           u"Завершить программу"_s);
}

LoginWindow::~LoginWindow()
{
    delete m_newUserWindow;
}

void LoginWindow::reloadUsers()
{
    m_userList->clear();
    m_hashes->clear();
    m_users.clear();
    for (const User& user : m_login.users())
        appendUser(user);
    m_userList->setCurrentIndex(0);
    m_login.tellIfSettingsUnkept(*this);
}

void LoginWindow::appendUser(const User& user)
{
    m_userList->addItem(user.name);
    m_hashes->addItem(user.hash);
    m_users.append(user);
}

void LoginWindow::logIn()
{
    const int i = m_userList->currentIndex();
    if (i < 0 || i >= m_users.size() || m_users[i].name.isEmpty())
        return;
    if (!m_login.mayLogIn(m_users[i], *this))
        return; // the window stays as it is
    hide();
    emit loggedIn(m_users[i].name);
}

void LoginWindow::newUser()
{
    hide();
    m_newUserWindow->show();
}

void LoginWindow::quit()
{
    m_desktop.quit();
}

void LoginWindow::deleteUser()
{
    if (m_login.deleteUser(m_userList->currentText(), *this))
        reloadUsers();
}

QString LoginWindow::askPassword(const QString& prompt, const QString& title)
{
    return m_desktop.askPassword(this, prompt, title);
}

MessageAnswer LoginWindow::message(const MessageBoxRequest& box)
{
    return m_desktop.message(this, box);
}

void LoginWindow::reject()
{
    if (!m_gameExists) {
        quit(); // no game yet: there is nothing to go back to
        return;
    }
    hide();
    emit backToGame();
}

void LoginWindow::closeEvent(QCloseEvent* event)
{
    event->ignore(); // the window is only ever hidden
    reject();
}

} // namespace tarnwick
