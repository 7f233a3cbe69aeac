// SPDX-License-Identifier: GPL-3.0-or-later
// login.h: the rules of the login and new-user windows, without the windows: which names
// are offered, who gets in and with what password, what deleting a name asks and does, and
// which new names may be made. The windows gather the reader's choices and call these.
#pragma once

#include "common/message_box.h"
#include "common/result.h"
#include "users/user_store.h"

#include <QList>
#include <QString>

namespace tarnwick {

// What a rule asks of the reader while it runs.
class LoginPrompts
{
public:
    virtual ~LoginPrompts() = default;
    // A masked input box; the empty text when it is cancelled.
    virtual QString askPassword(const QString& prompt, const QString& title) = 0;
    virtual MessageAnswer message(const MessageBoxRequest& box) = 0;
};

class Login
{
public:
    explicit Login(UserStore& store) : m_store(store) {}

    // The names the login window lists, in the store's order, "Default" among them: it is
    // written first, without a password, unless the store holds it so already (or holds
    // it locked). A store that cannot be used still offers "Default".
    QList<User> users();
    // Whether user may log in: a locked name is refused with a message; a password is
    // asked for and checked, and the reader told whether it was right.
    bool mayLogIn(const User& user, LoginPrompts& prompts);
    // Deletes name when the reader may: never "Default" or a locked name, a name with a
    // password only with it, one without only after a question. Says what happened.
    // False for "Default", the one case in which the window's lists stay as they are.
    bool deleteUser(const QString& name, LoginPrompts& prompts);
    // Whether the new-user window may make this name: not empty, new in any letter case,
    // the two passwords the same and not a single blank.
    bool mayCreate(const QString& name, const QString& password, const QString& again) const;
    // Makes the name with the password's hash.
    Result<User> create(const QString& name, const QString& password);
    // The name the login window offers at start: the one that logged in last, while the
    // store still holds it; otherwise "Default".
    QString lastUser() const;
    // Keeps name as the one that logged in last. A store that cannot be written keeps the
    // one before (tellIfSettingsUnkept says so, once).
    void rememberLogin(const QString& name);
    // Tells the reader, after the first change of the store that could not be written, that
    // the settings are not kept this time. Once; the login goes on either way.
    void tellIfSettingsUnkept(LoginPrompts& prompts);

private:
    MessageBoxRequest lockedMessage(const QString& name, const QString& refused) const;

    UserStore& m_store;
};

} // namespace tarnwick
