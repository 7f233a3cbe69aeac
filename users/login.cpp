// SPDX-License-Identifier: GPL-3.0-or-later
// login.cpp: the login rules.
#include "users/login.h"

#include <QDir>

#include <algorithm>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// Stored, listed and never deletable, whichever user logs in.
const QString defaultUser = u"Default"_s;
const QString askPasswordPrompt = u"Введите пароль для данного имени"_s;
const QString askPasswordTitle = u"Пароль"_s;

// All message boxes of the login windows have an empty title.
MessageBoxRequest plain(const QString& prompt)
{
    return {prompt, QString()};
}

} // namespace

// Makes sure the store holds an open "Default", ignoring a failed write; if the list still lacks
// it, it is put first as an open user with no hash.
QList<User> Login::users()
{
    // A store that cannot be written still offers "Default" below, so the reader can play.
    const std::optional<User> stored = m_store.find(defaultUser);
    // A missing, locked or password-protected "Default" is overwritten with an empty value, so it
    // opens without a password after each call.
    if (!stored || stored->access != Access::Open)
        static_cast<void>(m_store.write(defaultUser, QString()));
    QList<User> users = m_store.users();
    // A case-insensitive match, so a stored "DEFAULT" counts and no second entry is added.
    const bool hasDefault = std::any_of(users.begin(), users.end(), [](const User& user) {
        return user.name.compare(defaultUser, Qt::CaseInsensitive) == 0;
    });
    if (!hasDefault)
        users.prepend({defaultUser, Access::Open, QString()});
    return users;
}

MessageBoxRequest Login::lockedMessage(const QString& name, const QString& refused) const
{
    // %1 is the name, %2 the store's file path with native separators, %3 the refused action; the
    // box uses an exclamation icon and an OK button.
    return {u"Запись имени «%1» в списке пользователей (%2) повреждена или неоднозначна, "
            u"поэтому %3. Список не изменён."_s.arg(
                name, QDir::toNativeSeparators(m_store.fileName()), refused),
            QString(), MessageButtons::Ok, MessageIcon::Exclamation};
}

bool Login::mayLogIn(const User& user, LoginPrompts& prompts)
{
    if (user.access == Access::Locked) {
        prompts.message(lockedMessage(user.name, u"вход под этим именем невозможен"_s));
        return false;
    }
    if (user.access == Access::Open)
        return true;
    if (!passwordMatches(user.hash, prompts.askPassword(askPasswordPrompt, askPasswordTitle))) {
        prompts.message(plain(u"Пароль неверен"_s));
        return false;
    }
    prompts.message(plain(u"Пароль верен"_s));
    return true;
}

bool Login::deleteUser(const QString& name, LoginPrompts& prompts)
{
    if (name == defaultUser) {
        prompts.message({u"Имя Default нельзя удалить"_s, QString(), MessageButtons::Ok,
                         MessageIcon::Information});
        return false;
    }
    // The store's own value, not what the list showed.
    const User user = m_store.find(name).value_or(User{name, Access::Open, QString()});
    if (user.access == Access::Locked) {
        prompts.message(lockedMessage(name, u"это имя нельзя удалить"_s));
        return true;
    }
    if (user.access == Access::Password) {
        const QString typed = prompts.askPassword(askPasswordPrompt, askPasswordTitle);
        if (!passwordMatches(user.hash, typed)) {
            prompts.message(plain(u"Пароль неверен.\r\nУдаление невозможно"_s));
            return true;
        }
    } else if (prompts.message({u"Вы уверены в том чтобы удалить это имя?"_s, QString(),
                                MessageButtons::YesNo, MessageIcon::Question, MessageAnswer::No}) !=
               MessageAnswer::Yes) {
        // Any answer other than Yes keeps the name.
        return true;
    }
    // A failure shows the store's reason; success is announced only for names that had a password.
    if (const Result<void> removed = m_store.remove(name); !removed)
        prompts.message(plain(u"Имя не удалено: %1."_s.arg(removed.reason())));
    else if (user.access == Access::Password)
        prompts.message(plain(u"Имя удалено"_s));
    return true;
}

bool Login::mayCreate(const QString& name, const QString& password, const QString& again) const
{
    // All four are looked at every time, as the window's rule has it.
    const bool nameGiven = !name.isEmpty();
    const bool passwordsAgree = again == password;
    const bool notOneBlank = password != u" "_s;
    // A stored value is empty or a hash, never a single blank, so getting the " " default back
    // means no entry has this name in any case.
    const bool nameIsNew = m_store.read(name, u" "_s) == u" "_s;
    return nameGiven && passwordsAgree && notOneBlank && nameIsNew;
}

Result<User> Login::create(const QString& name, const QString& password)
{
    // An empty password gives an empty hash, which makes the new user open.
    const Result<QString> hash = hashPassword(password);
    if (!hash)
        return Failure{hash.reason()};
    if (const Result<void> written = m_store.write(name, *hash); !written)
        return Failure{written.reason()};
    return User{name, hash->isEmpty() ? Access::Open : Access::Password, *hash};
}

QString Login::lastUser() const
{
    // The remembered name is looked up again, so the stored spelling is returned; a name no longer
    // stored falls back to "Default".
    if (const std::optional<QString> last = m_store.lastLogin())
        if (const std::optional<User> user = m_store.find(*last))
            return user->name;
    return defaultUser;
}

void Login::rememberLogin(const QString& name)
{
    static_cast<void>(m_store.setLastLogin(name));
}

void Login::tellIfSettingsUnkept(LoginPrompts& prompts)
{
    if (const std::optional<MessageBoxRequest> notice = m_store.unkeptNotice())
        prompts.message(*notice);
}

} // namespace tarnwick
