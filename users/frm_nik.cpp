// frm_nik.cpp: the login window.
#include "frm_nik.h"

#include "new_nik.h"
#include "twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString defaultUser = u"Default"_s;
const QString askPasswordPrompt = u"Введите пароль для данного имени"_s;
const QString askPasswordTitle = u"Пароль"_s;

} // namespace

frmNik::frmNik(UserStore& store, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_store(store), m_desktop(desktop)
{
    setObjectName(u"frmNik"_s);
    setWindowTitle(u"Идентификация имени пользователя"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no boxes
    setFixedSize(px(4485), px(1110));

    cNik = new QComboBox(this); // pick a row; nothing can be typed
    cNik->setObjectName(u"cNik"_s);
    cNik->setGeometry(twipRect(120, 120, 4215, 315));
    const auto button = [this](const QString& name, const QString& text, QRect geometry,
                               void (frmNik::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setStyleSheet(u"padding: 0px 1px"_s); // the captions fill their narrow buttons
        b->setGeometry(geometry);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    QPushButton* ok = button(u"Ok"_s, u"Ок"_s, twipRect(120, 600, 615, 375), &frmNik::Ok_Click);
    ok->setDefault(true); // Enter logs in
    button(u"New"_s, u"Новое имя"_s, twipRect(840, 600, 1095, 375), &frmNik::New_Click);
    button(u"Deln"_s, u"Удаление имени"_s, twipRect(2040, 600, 1455, 375), &frmNik::Deln_Click);
    button(u"Quit"_s, u"Выход"_s, twipRect(3600, 600, 735, 375), &frmNik::Quit_Click);
    Pass = new QListWidget(this);
    Pass->setObjectName(u"Pass"_s);
    Pass->setGeometry(twipRect(120, 720, 255, 255));
    Pass->hide();

    m_newNik = new NewNik(store, desktop, *this);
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
    // "Default" always exists without a password. A store that holds it so already is left
    // as it is, and a locked "Default" is not rewritten.
    const std::optional<User> stored = m_store.find(defaultUser);
    // A store that cannot be written still offers "Default" below, so the reader can play.
    if (!stored || stored->access != Access::Open)
        static_cast<void>(m_store.write(defaultUser, QString()));
    QList<User> users = m_store.users();
    // A store that cannot be written or read still offers "Default", so the reader can play.
    const bool hasDefault = std::any_of(users.begin(), users.end(), [](const User& user) {
        return user.name.compare(defaultUser, Qt::CaseInsensitive) == 0;
    });
    if (!hasDefault)
        users.prepend({defaultUser, Access::Open, QString()});
    for (const User& user : users)
        appendUser(user);
    cNik->setCurrentIndex(0);
}

void frmNik::appendUser(const User& user)
{
    cNik->addItem(user.name);
    Pass->addItem(user.hash);
    m_users.append(user);
}

void frmNik::sayLocked(const QString& name, const QString& refused)
{
    m_desktop.message(this, {u"Запись имени «%1» в списке пользователей (%2) повреждена или "
                             u"неоднозначна, поэтому %3. Список не изменён."_s.arg(
                                 name, QDir::toNativeSeparators(m_store.fileName()), refused),
                             QString(), MessageButtons::Ok, MessageIcon::Exclamation});
}

void frmNik::Ok_Click()
{
    const int i = cNik->currentIndex();
    if (i < 0 || i >= m_users.size() || cNik->itemText(i).isEmpty())
        return;
    if (m_users[i].access == Access::Locked) {
        sayLocked(cNik->itemText(i), u"вход под этим именем невозможен"_s);
        return;
    }
    const QString hash = Pass->item(i)->text();
    if (!hash.isEmpty()) {
        const QString typed = m_desktop.askPassword(this, askPasswordPrompt, askPasswordTitle);
        if (!passwordMatches(hash, typed)) {
            m_desktop.message(this, {u"Пароль неверен"_s, QString()});
            return;
        }
        m_desktop.message(this, {u"Пароль верен"_s, QString()});
    }
    const QString name = cNik->itemText(i);
    hide();
    if (onLogin)
        onLogin(name);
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
    const QString name = cNik->currentText();
    if (name == defaultUser) {
        m_desktop.message(this, {u"Имя Default нельзя удалить"_s, QString(), MessageButtons::Ok,
                                 MessageIcon::Information});
        return;
    }
    // From the store, not from the list.
    const User user = m_store.find(name).value_or(User{name, Access::Open, QString()});
    const QString& hash = user.hash;
    if (user.access == Access::Locked) {
        sayLocked(name, u"это имя нельзя удалить"_s);
    } else if (!hash.isEmpty()) {
        const QString typed = m_desktop.askPassword(this, askPasswordPrompt, askPasswordTitle);
        if (!passwordMatches(hash, typed)) {
            m_desktop.message(this, {u"Пароль неверен.\r\nУдаление невозможно"_s, QString()});
        } else if (const Result<void> removed = m_store.remove(name)) {
            m_desktop.message(this, {u"Имя удалено"_s, QString()});
        } else {
            m_desktop.message(this, {u"Имя не удалено: %1."_s.arg(removed.reason()), QString()});
        }
    } else if (m_desktop.message(this, {u"Вы уверены в том чтобы удалить это имя?"_s, QString(),
                                        MessageButtons::YesNo, MessageIcon::Question,
                                        MessageAnswer::No}) == MessageAnswer::Yes) {
        if (const Result<void> removed = m_store.remove(name); !removed)
            m_desktop.message(this, {u"Имя не удалено: %1."_s.arg(removed.reason()), QString()});
    }
    Form_Load();
}

void frmNik::reject()
{
    if (!onBack) {
        Quit_Click(); // no game yet: there is nothing to go back to
        return;
    }
    hide();
    onBack();
}

void frmNik::closeEvent(QCloseEvent* event)
{
    event->ignore(); // the window is only ever hidden
    reject();
}

} // namespace tarnwick
