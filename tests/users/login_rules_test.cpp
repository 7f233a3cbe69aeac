// SPDX-License-Identifier: GPL-3.0-or-later
// The login rules without a window: who gets in, what deleting asks and does, which new
// names may be made.
#include "users/login.h"
#include "new_name_cases.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class AnsweringPrompts : public LoginPrompts
{
public:
    // Each password box takes the next queued password and is counted, so a case can check both
    // what was typed and how many boxes were shown.
    QString askPassword(const QString&, const QString&) override
    {
        ++passwordsAsked;
        // An empty queue acts as a cancelled box and gives the empty text, which the "box
        // cancelled" case expects to be judged a wrong password.
        return passwords.isEmpty() ? QString() : passwords.takeFirst();
    }
    MessageAnswer message(const MessageBoxRequest& box) override
    {
        prompts << box.prompt;
        // Each message prompt is noted; with no answer queued, the box is answered with the
        // request's own onEscape answer, as if Escape were pressed.
        return answers.isEmpty() ? box.onEscape : answers.takeFirst();
    }
    QStringList passwords;
    QList<MessageAnswer> answers;
    QStringList prompts;
    int passwordsAsked = 0;
};

class LoginRulesTest : public ::testing::Test
{
protected:
    // Member order matters: dir is declared before store so that its path exists when store opens
    // the file, and store comes before login, which is built over it.
    LoginRulesTest() : store(dir.filePath(u"users.ini"_s)), login(store)
    {
        // One name for each access kind the tests check: a real hash, an empty value for no
        // password, and a value that is no hash, which the store reports as Access::Locked.
        EXPECT_TRUE(store.write(u"Secret"_s, hash));
        EXPECT_TRUE(store.write(u"Open"_s, QString()));
        EXPECT_TRUE(store.write(u"Broken"_s, u"not a hash"_s));
    }
    // Dereferences find without a check, so it is only called with names the constructor wrote.
    User user(const QString& name) const { return *store.find(name); }

    QTemporaryDir dir;
    const QString hash = *hashPassword(u"pw"_s);
    UserStore store;
    Login login;
    AnsweringPrompts prompts;
};

} // namespace

TEST_F(LoginRulesTest, TheListHasDefaultFirstWrittenAndEveryName)
{
    QStringList names;
    for (const User& u : login.users())
        names << u.name;
    // Default is listed though the fixture never wrote it; the login supplies it.
    EXPECT_EQ(names, (QStringList{u"Broken"_s, u"Default"_s, u"Open"_s, u"Secret"_s}));
    // find ignores letter case: "default" finds the stored Default, which has no password.
    EXPECT_EQ(store.find(u"default"_s)->access, Access::Open);
}

TEST_F(LoginRulesTest, WhoGetsIn)
{
    struct Case
    {
        const char* what;
        QString name;
        QStringList typed;
        bool in;
        int asked;
        QStringList prompts;
    };
    for (const Case& c : {
             Case{"no password", u"Open"_s, {}, true, 0, {}},
             Case{"the right password", u"Secret"_s, {u"pw"_s}, true, 1, {u"Пароль верен"_s}},
             Case{"a wrong one", u"Secret"_s, {u"PW"_s}, false, 1, {u"Пароль неверен"_s}},
             Case{"the box cancelled", u"Secret"_s, {}, false, 1, {u"Пароль неверен"_s}},
             Case{"a locked name", u"Broken"_s, {u"not a hash"_s}, false, 0, {}},
         }) {
        SCOPED_TRACE(c.what);
        // A fresh AnsweringPrompts for each case, so the counts and prompts of one case never
        // carry into the next.
        AnsweringPrompts p;
        p.passwords = c.typed;
        EXPECT_EQ(login.mayLogIn(user(c.name), p), c.in);
        EXPECT_EQ(p.passwordsAsked, c.asked);
        // For a locked name only part of the message is matched, and no password box is shown even
        // though a password is queued.
        if (user(c.name).access == Access::Locked) {
            ASSERT_EQ(p.prompts.size(), 1);
            EXPECT_TRUE(p.prompts[0].contains(u"повреждена"_s));
        } else {
            EXPECT_EQ(p.prompts, c.prompts);
        }
    }
}

TEST_F(LoginRulesTest, WhatDeletingAsksAndDoes)
{
    struct Case
    {
        const char* what;
        QString name;
        QStringList typed;
        QList<MessageAnswer> answers;
        bool rebuild;
        bool gone;
        QString lastPrompt; // empty: none shown after the question
    };
    for (const Case& c : {
             Case{"Default", u"Default"_s, {}, {}, false, false, u"Имя Default нельзя удалить"_s},
             Case{"a password, wrong",
                  u"Secret"_s,
                  {u"x"_s},
                  {},
                  true,
                  false,
                  u"Пароль неверен.\r\nУдаление невозможно"_s},
             Case{"a password, right", u"Secret"_s, {u"pw"_s}, {}, true, true, u"Имя удалено"_s},
             Case{"none, answered No",
                  u"Open"_s,
                  {},
                  {MessageAnswer::No},
                  true,
                  false,
                  u"Вы уверены в том чтобы удалить это имя?"_s},
             Case{"none, answered Yes",
                  u"Open"_s,
                  {},
                  {MessageAnswer::Yes},
                  true,
                  true,
                  u"Вы уверены в том чтобы удалить это имя?"_s},
         }) {
        SCOPED_TRACE(c.what);
        // Each case deletes from its own new store, so one deletion never changes what the next
        // case finds; Default is written here explicitly.
        QTemporaryDir fresh;
        UserStore s(fresh.filePath(u"users.ini"_s));
        ASSERT_TRUE(s.write(u"Default"_s, QString()));
        ASSERT_TRUE(s.write(u"Secret"_s, hash));
        ASSERT_TRUE(s.write(u"Open"_s, QString()));
        Login rules(s);
        AnsweringPrompts p;
        p.passwords = c.typed;
        p.answers = c.answers;
        // deleteUser returns whether the list must be rebuilt; among these cases only the refusal
        // to delete Default returns false.
        EXPECT_EQ(rules.deleteUser(c.name, p), c.rebuild);
        EXPECT_EQ(!s.find(c.name).has_value(), c.gone);
        ASSERT_FALSE(p.prompts.isEmpty());
        // The last prompt is the outcome message for a password name, and the confirming question
        // itself for a name without one.
        EXPECT_EQ(p.prompts.last(), c.lastPrompt);
    }
    // A locked name stays, whatever is typed.
    prompts.passwords = {u"not a hash"_s};
    prompts.answers = {MessageAnswer::Yes};
    // A locked name still asks for the list to be rebuilt, but it is kept, no password is asked,
    // and the queued Yes changes nothing.
    EXPECT_TRUE(login.deleteUser(u"Broken"_s, prompts));
    EXPECT_TRUE(store.find(u"broken"_s).has_value());
    EXPECT_EQ(prompts.passwordsAsked, 0);
}

TEST_F(LoginRulesTest, WhichNewNamesMayBeMadeAndHowTheyAreKept)
{
    // The shared cases first, then two that clash in letter case only with names the fixture
    // wrote, so both must be refused.
    QList<NewNameCase> cases(std::begin(newNameCases), std::end(newNameCases));
    cases << NewNameCase{u"SECRET"_s, u""_s, u""_s, false}
          << NewNameCase{u"broken"_s, u""_s, u""_s, false};
    for (const NewNameCase& c : cases) {
        SCOPED_TRACE((c.name + u'|' + c.password + u'|' + c.again).toStdString());
        EXPECT_EQ(login.mayCreate(c.name, c.password, c.again), c.may);
    }
    // The stored hash is found by the lower-case name "мария" and checked with passwordMatches.
    const Result<User> made = login.create(u"Мария"_s, u"ключ"_s);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->access, Access::Password);
    EXPECT_TRUE(passwordMatches(store.find(u"мария"_s)->hash, u"ключ"_s));
    const Result<User> open = login.create(u"Пётр"_s, QString());
    ASSERT_TRUE(open);
    EXPECT_EQ(open->access, Access::Open);
    EXPECT_FALSE(login.create(u"broken"_s, QString())); // a locked name is not rewritten
}

TEST_F(LoginRulesTest, TheLastNameLoggedInIsOfferedAtTheNextStartWhileItIsThere)
{
    struct Case
    {
        const char* what;
        std::function<void(UserStore&, Login&)> before; // what happened before the next start
        QString offered;
    };
    // Appends a [Login] section to the file directly, as a hand edit would, without going through
    // the store.
    const auto writeLastUser = [this](const QByteArray& line) {
        QFile file(store.fileName());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n[Login]\n" + line + "\n");
    };
    for (const Case& c : {
             Case{"nobody yet", [](UserStore&, Login&) {}, u"Default"_s},
             Case{"a name", [](UserStore&, Login&l) { l.rememberLogin(u"Open"_s); }, u"Open"_s},
             Case{"in another letter case",
                  [](UserStore&s, Login&) { ASSERT_TRUE(s.setLastLogin(u"OPEN"_s)); }, u"Open"_s},
             Case{"a locked name, refused when logging in",
                  [](UserStore&, Login&l) { l.rememberLogin(u"Broken"_s); }, u"Broken"_s},
             Case{"removed since",
                  [](UserStore&s, Login&l) {
                      l.rememberLogin(u"Secret"_s);
                      ASSERT_TRUE(s.remove(u"secret"_s));
                  },
                  u"Default"_s},
             Case{"removed by hand", [&](UserStore&, Login&) { writeLastUser("lastUser=Gone"); },
                  u"Default"_s},
             Case{"no name but a list", [&](UserStore&, Login&) { writeLastUser("lastUser=a, b"); },
                  u"Default"_s},
         }) {
        SCOPED_TRACE(c.what);
        // The case runs on the fixture's store and login; a new UserStore over the same file then
        // stands for the next start of the program.
        c.before(store, login);
        UserStore reopened(store.fileName());
        // A name removed since, or a value that names no user, falls back to Default; a locked
        // name is still offered.
        EXPECT_EQ(Login(reopened).lastUser(), c.offered);
        // The file is removed and the three names are written again, so each case starts with no
        // last login recorded.
        ASSERT_TRUE(QFile::remove(store.fileName())); // the next case on a fresh file
        EXPECT_TRUE(store.write(u"Secret"_s, hash));
        EXPECT_TRUE(store.write(u"Open"_s, QString()));
        EXPECT_TRUE(store.write(u"Broken"_s, u"not a hash"_s));
    }
}
