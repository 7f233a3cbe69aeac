// SPDX-License-Identifier: GPL-3.0-or-later
// login_window.cpp: the login window.
#include "users/login_window.h"

#include "users/new_user_window.h"
#include "desktop/screen_reader.h"
#include "desktop/title_bar.h"
#include "desktop/twips.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringListModel>
#include <QStyle>

#include <algorithm>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const int windowWidth = px(4485);
const int windowHeight = px(1110);
const int leftMargin = px(120);
const int rightMargin = px(4485) - px(4335);
const int buttonGap = px(840) - px(735);

// The width at which a button shows its whole caption, with the style's margins around it.
int captionWidth(const QPushButton& button)
{
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    return button.fontMetrics().horizontalAdvance(button.text()) + 2 * margin;
}

} // namespace

LoginWindow::LoginWindow(UserStore& store, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_login(store), m_desktop(desktop)
{
    leaveOutUnoffered(this); // the list of password hashes is never read out
    setObjectName(u"loginWindow"_s);
    setWindowTitle(u"Идентификация имени пользователя"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no boxes

    buildNameList();
    buildButtons();
    fitToCaptionsAndTitle();
    m_hashes = new QListWidget(this);
    m_hashes->setObjectName(u"passwordHashes"_s);
    m_hashes->setGeometry(twipRect(120, 720, 255, 255));
    m_hashes->hide();
    offerToScreenReader(m_hashes, false);

    m_newUserWindow = new NewUserWindow(m_login, desktop, *this);
}

void LoginWindow::buildNameList()
{
    m_userList = new QComboBox(this);
    m_userList->setObjectName(u"userList"_s);
    m_userList->setGeometry(twipRect(120, 120, 4215, 315));
    // A list of any length: its rows are set at once, its width is the window's, and a name
    // is found by typing part of it, in any letter case; what is typed never becomes a row.
    m_names = new QStringListModel(m_userList);
    m_userList->setModel(m_names);
    m_userList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_userList->setEditable(true);
    m_userList->setInsertPolicy(QComboBox::NoInsert);
    auto* search = new QCompleter(m_names, m_userList);
    search->setCaseSensitivity(Qt::CaseInsensitive);
    search->setFilterMode(Qt::MatchContains);
    search->setCompletionMode(QCompleter::PopupCompletion);
    m_userList->setCompleter(search);
    // Qt reads a drop-down list by the label that names it, not by its own accessible name;
    // the window has no room for one, so the label is read and never shown.
    auto* label = new QLabel(u"Имя пользователя"_s, this);
    label->setObjectName(u"userListLabel"_s);
    label->setBuddy(m_userList);
    label->hide();
    offerToScreenReader(label, false); // read through the list it names
    m_userList->setAccessibleName(label->text());
    m_userList->lineEdit()->setAccessibleName(label->text());
    connect(m_userList, &QComboBox::currentIndexChanged, this, &LoginWindow::noteChosen);
}

void LoginWindow::noteChosen(int row)
{
    // The name chosen: a screen reader finds it as the row selected in the list that drops
    // down, which Qt selects only while that list is shown; and says it on coming to the list
    // only as its description (there it says the label, not the value).
    m_userList->view()->selectionModel()->setCurrentIndex(m_userList->model()->index(row, 0),
                                                          QItemSelectionModel::ClearAndSelect);
    m_userList->setAccessibleDescription(m_userList->itemText(row));
}

void LoginWindow::buildButtons()
{
    const auto button = [this](const QString& name, const QString& text, QRect geometry,
                               void (LoginWindow::*slot)(), const QString& description) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAccessibleDescription(description);
        b->setGeometry(geometry);
        connect(b, &QPushButton::clicked, this, slot);
        m_buttons.append(b);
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

// The window as laid out, grown where the interface font asks for more: each button as wide
// as its caption, the window as wide as its title. The buttons share what the title adds,
// so that they still fill the row under the list.
void LoginWindow::fitToCaptionsAndTitle()
{
    const int count = int(m_buttons.size());
    QList<int> widths;
    int row = buttonGap * (count - 1);
    for (const QPushButton* b : std::as_const(m_buttons)) {
        widths.append(std::max(b->width(), captionWidth(*b)));
        row += widths.last();
    }
    const int width =
        std::max({windowWidth, leftMargin + row + rightMargin, titleBarWidth(windowTitle())});
    const int spare = width - leftMargin - row - rightMargin;
    int x = leftMargin;
    for (int i = 0; i < count; ++i) {
        QPushButton* b = m_buttons[i];
        const int w = widths[i] + spare / count + (i < spare % count ? 1 : 0);
        b->setGeometry(x, b->y(), w, b->height());
        x += w + buttonGap;
    }
    m_userList->resize(width - leftMargin - rightMargin, m_userList->height());
    setFixedSize(width, windowHeight);
}

LoginWindow::~LoginWindow()
{
    delete m_newUserWindow;
}

void LoginWindow::reloadUsers()
{
    m_users = m_login.users();
    QStringList names;
    QStringList hashes;
    names.reserve(m_users.size());
    hashes.reserve(m_users.size());
    for (const User& user : std::as_const(m_users)) {
        names.append(user.name);
        hashes.append(user.hash);
    }
    m_names->setStringList(names);
    m_hashes->clear();
    m_hashes->addItems(hashes);
    m_userList->setCurrentIndex(0);
    noteChosen(0);
    m_login.tellIfSettingsUnkept(*this);
}

void LoginWindow::selectLastUser()
{
    const QString last = m_login.lastUser();
    for (int i = 0; i < m_users.size(); ++i)
        if (m_users[i].name.compare(last, Qt::CaseInsensitive) == 0) {
            m_userList->setCurrentIndex(i);
            return; // one row per name
        }
}

void LoginWindow::appendUser(const User& user)
{
    addRow(user);
    m_userList->setCurrentIndex(int(m_users.size() - 1)); // the name just made is the one wanted
}

void LoginWindow::addRow(const User& user)
{
    m_userList->addItem(user.name);
    m_hashes->addItem(user.hash);
    m_users.append(user);
}

std::optional<int> LoginWindow::chosenRow()
{
    const QString typed = m_userList->currentText();
    int row = m_userList->currentIndex();
    if (row < 0 || row >= m_users.size() || m_users[row].name != typed)
        row = m_userList->findText(typed, Qt::MatchFixedString); // in any letter case
    if (row >= 0 && row < m_users.size())
        return row;
    if (!typed.isEmpty())
        message({u"Имени «%1» нет в списке. Выберите имя из списка или создайте новое кнопкой "
                 u"«Новое имя»."_s.arg(typed),
                 QString()});
    return std::nullopt;
}

void LoginWindow::logIn()
{
    const std::optional<int> row = chosenRow();
    if (!row || m_users[*row].name.isEmpty())
        return;
    m_userList->setCurrentIndex(*row);
    const User user = m_users[*row];
    if (!m_login.mayLogIn(user, *this))
        return; // the window stays as it is
    m_login.rememberLogin(user.name);
    m_login.tellIfSettingsUnkept(*this);
    hide();
    emit loggedIn(user.name);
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
    const std::optional<int> row = chosenRow();
    if (row && m_login.deleteUser(m_users[*row].name, *this))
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
