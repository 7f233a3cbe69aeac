// SPDX-License-Identifier: GPL-3.0-or-later
// The login and new-user windows on the offscreen platform, dialogs answered by the test.
#include "support/accessible_tree.h"
#include "users/login_window.h"
#include "new_name_cases.h"
#include "users/new_user_window.h"
#include "support/quest_files.h"
#include "support/scripted_desktop.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sodium.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A password stored as the program stores one, at the least cost the store accepts: the
// login checks it at the cost it names, so the checks here take next to no time.
QString quickHash(const QString& password)
{
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // sodium_init returns 0 on the first call and 1 after that, and fails below 0, so ">= 0"
    // accepts a repeated call; crypto_pwhash_str returns 0 once it has written the hash.
    const bool made =
        sodium_init() >= 0 &&
        crypto_pwhash_str(hash, bytes.constData(), quint64(bytes.size()),
                          crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) == 0;
    EXPECT_TRUE(made);
    // libsodium writes a NUL-terminated ASCII string, read as Latin-1; if hashing fails the test
    // is marked failed and the empty string comes back.
    return made ? QString::fromLatin1(hash) : QString();
}

class LoginTest : public ::testing::Test
{
protected:
    // Member order matters: dir, store and desktop must exist before login, which is built over
    // store and desktop.
    LoginTest() : store(dir.filePath(u"users.ini"_s)), login(store, desktop)
    {
        // Every name the window's loggedIn signal carries is appended, so a test can tell a login
        // that never happened from one that did.
        QObject::connect(&login, &LoginWindow::loggedIn,
                         [this](const QString& name) { loggedIn << name; });
    }
    // Found by object name; the helpers below dereference it unchecked, so every test relies on
    // the list being named "userList".
    QComboBox* names() const { return login.findChild<QComboBox*>(u"userList"_s); }
    QStringList rows() const
    {
        QStringList r;
        for (int i = 0; i < names()->count(); ++i)
            r << names()->itemText(i);
        return r;
    }
    // findText gives -1 for a name not in the list, and setCurrentIndex(-1) then leaves nothing
    // selected.
    void select(const QString& name) const { names()->setCurrentIndex(names()->findText(name)); }
    // A request with this prompt and an empty title, every other field left at its default;
    // comparisons with desktop.messages count on those defaults.
    MessageBoxRequest plain(const QString& prompt) const { return {prompt, QString()}; }
    NewUserWindow& newUserWindow() { return login.newUserWindow(); }
    QLineEdit* field(const char* name)
    {
        return newUserWindow().findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // The new-user window's fields and Ok button are reached by object name, as the tests below
    // use them.
    QPushButton* newOk() { return newUserWindow().findChild<QPushButton*>(u"ok"_s); }

    QTemporaryDir dir;
    UserStore store;
    ScriptedDesktop desktop;
    LoginWindow login;
    QStringList loggedIn;
};

// A login window over the store in the file ini, its dialogs answered by the test, the names
// it logs in noted.
struct LoginOver
{
    // Built like the LoginTest fixture but over a given file, so several windows can open one file
    // in turn, as successive program starts would.
    explicit LoginOver(const QString& ini) : store(ini), login(store, desktop)
    {
        QObject::connect(&login, &LoginWindow::loggedIn,
                         [this](const QString& name) { loggedIn << name; });
    }
    UserStore store;
    ScriptedDesktop desktop;
    LoginWindow login;
    QStringList loggedIn;
};

} // namespace

TEST_F(LoginTest, AnEmptyStoreGivesDefaultWhichLogsInWithoutAPassword)
{
    login.reloadUsers();
    // Reloading an empty store writes Default to it with an empty value, as store.list shows
    // afterwards.
    EXPECT_EQ(store.list(), (QList<QPair<QString, QString>>{{u"Default"_s, u""_s}}));
    EXPECT_EQ(rows(), QStringList{u"Default"_s});
    EXPECT_EQ(names()->currentIndex(), 0);
    // A name without a password logs in with no box and no message at all.
    login.logIn();
    EXPECT_EQ(loggedIn, QStringList{u"Default"_s});
    EXPECT_TRUE(desktop.passwordPrompts.isEmpty());
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(LoginTest, APasswordIsAskedMaskedAndCheckedAsOftenAsNeeded)
{
    ASSERT_TRUE(store.write(u"Иван"_s, quickHash(u"тайна"_s)));
    login.reloadUsers();
    select(u"Иван"_s);
    // One queued password for each of the three logIn calls that follow: a wrong one, an empty
    // one, then the right one.
    desktop.passwords = {u"wrong"_s, u""_s, u"тайна"_s};
    login.logIn();
    login.logIn(); // a cancelled box gives the empty text
    EXPECT_TRUE(loggedIn.isEmpty());
    // Failed attempts leave the selection on Иван, so trying again needs no new choice.
    EXPECT_EQ(names()->currentText(), u"Иван"_s);
    login.logIn();
    EXPECT_EQ(loggedIn, QStringList{u"Иван"_s});
    // Each of the three attempts shows the same password box once.
    EXPECT_EQ(desktop.passwordPrompts,
              QStringList(3, u"Пароль|Введите пароль для данного имени"_s));
    // Every attempt reports its result, including the one that succeeds.
    EXPECT_EQ(desktop.messages,
              (QList<MessageBoxRequest>{plain(u"Пароль неверен"_s), plain(u"Пароль неверен"_s),
                                        plain(u"Пароль верен"_s)}));
}

TEST_F(LoginTest, DeletingNamesAsksWhatItMust)
{
    ASSERT_TRUE(store.write(u"Secret"_s, quickHash(u"pw"_s)));
    ASSERT_TRUE(store.write(u"Open"_s, QString()));
    login.reloadUsers();
    // The rows before any deletion, to compare with after each refused one.
    const QStringList all = rows();

    select(u"Default"_s);
    login.deleteUser();
    // Refusing to delete Default uses an Ok box with the information icon, not a plain one.
    EXPECT_EQ(desktop.messages.last(),
              (MessageBoxRequest{u"Имя Default нельзя удалить"_s, QString(), MessageButtons::Ok,
                                 MessageIcon::Information}));
    select(u"Secret"_s);
    desktop.passwords = {u"nope"_s};
    login.deleteUser();
    EXPECT_EQ(desktop.messages.last(), plain(u"Пароль неверен.\r\nУдаление невозможно"_s));
    EXPECT_EQ(rows(), all);
    // Even a refused deletion rebuilds the list and selects row 0, which is why each later
    // deletion selects its name again.
    EXPECT_EQ(names()->currentIndex(), 0); // rebuilt, row 0 selected

    select(u"Open"_s);
    desktop.answers = {MessageAnswer::No};
    login.deleteUser();
    // The question offers Yes and No, with No as the answer on Escape, so escaping the box keeps
    // the name.
    EXPECT_EQ(desktop.messages.last(),
              (MessageBoxRequest{u"Вы уверены в том чтобы удалить это имя?"_s, QString(),
                                 MessageButtons::YesNo, MessageIcon::Question, MessageAnswer::No}));
    EXPECT_EQ(rows(), all);
    EXPECT_EQ(names()->currentIndex(), 0);
    select(u"Open"_s);
    desktop.answers = {MessageAnswer::Yes};
    // Yes deletes Open; then Secret goes with its right password, leaving only Default.
    login.deleteUser();
    select(u"Secret"_s);
    desktop.passwords = {u"pw"_s};
    login.deleteUser();
    EXPECT_EQ(desktop.messages.last(), plain(u"Имя удалено"_s));
    EXPECT_EQ(rows(), QStringList{u"Default"_s});
}

TEST_F(LoginTest, TheNewUserOkFollowsTheRuleOnEveryChange)
{
    ASSERT_TRUE(store.write(u"Иван"_s, QString()));
    login.reloadUsers();
    QList<NewNameCase> cases(std::begin(newNameCases), std::end(newNameCases));
    // Default here is the row reloadUsers added; both extra names clash with existing ones only in
    // letter case.
    cases << NewNameCase{u"default"_s, u""_s, u""_s, false}
          << NewNameCase{u"ИВАН"_s, u""_s, u""_s, false};
    for (const NewNameCase& c : cases) {
        SCOPED_TRACE((c.name + u'|' + c.password + u'|' + c.again).toStdString());
        // setText sends no key release, so these checks show that the Ok rule also runs on every
        // change of text.
        field("name")->setText(c.name); // as pasted: no key is released
        field("password")->setText(c.password);
        field("passwordAgain")->setText(c.again);
        EXPECT_EQ(newOk()->isEnabled(), c.may);
    }
    // A key release anywhere in the window runs the rule too.
    field("name")->setText(u"Пётр"_s);
    field("password")->setText(u"x"_s);
    field("passwordAgain")->setText(u"x"_s);
    // The name is taken in the store behind the window's back; Ok turns off at the next key
    // release though no field changed, so the rule consults the store each time it runs.
    ASSERT_TRUE(store.write(u"пётр"_s, QString())); // another copy of the program took it
    // The release goes to the second password field, not to the name, showing that any field in
    // the window triggers the rule.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, u"a"_s);
    QCoreApplication::sendEvent(field("passwordAgain"), &release);
    EXPECT_FALSE(newOk()->isEnabled());
    for (const char* name : {"password", "passwordAgain"}) {
        EXPECT_EQ(field(name)->echoMode(), QLineEdit::Password);
        // One typed "x" shows as a single "*", in both password fields.
        EXPECT_EQ(field(name)->displayText(), u"*"_s); // "x", shown as a "*"
    }
}

TEST_F(LoginTest, ANewNameIsStoredHashedAppendedAndSelected)
{
    ASSERT_TRUE(store.write(u"Иван"_s, QString()));
    login.reloadUsers();
    // newUser opens the new-user window over the login window.
    login.newUser();
    field("name")->setText(u"Мария"_s);
    field("password")->setText(u"ключ"_s);
    field("passwordAgain")->setText(u"ключ"_s);
    ASSERT_TRUE(newOk()->isEnabled());
    // Ok stores the name, adds its row last, selects it, clears the fields and hides the new-user
    // window.
    newOk()->click();
    EXPECT_EQ(rows(), (QStringList{u"Default"_s, u"Иван"_s, u"Мария"_s}));
    EXPECT_EQ(names()->currentText(), u"Мария"_s);
    // The stored value is checked with passwordMatches rather than compared with a hash made here.
    EXPECT_TRUE(passwordMatches(store.read(u"Мария"_s), u"ключ"_s));
    EXPECT_EQ(field("name")->text(), u""_s);
    EXPECT_FALSE(newOk()->isEnabled());
    EXPECT_TRUE(login.isVisible());
    EXPECT_FALSE(newUserWindow().isVisible());
    desktop.passwords = {u"ключ"_s};
    // Logging in straight away uses the selection Ok left, so the new name needs only its
    // password.
    login.logIn(); // Enter, at once: the name just made is the one wanted
    EXPECT_EQ(loggedIn, QStringList{u"Мария"_s});
}

// Three LoginOver windows over one file, each destroyed at the end of its block before the next is
// made, stand for three starts of the program.
TEST(LoginStart, TheNameThatLoggedInLastIsSelectedWhileItIsThere)
{
    QuestDir dir;
    const QString ini = dir.path(u"users.ini"_s);
    const auto start = [](LoginOver& w) {
        w.login.reloadUsers();
        // start reloads and then selects the last user, in the order a program start does.
        w.login.selectLastUser();
        return w.login.findChild<QComboBox*>(u"userList"_s)->currentText();
    };
    {
        LoginOver first(ini);
        ASSERT_TRUE(first.store.write(u"Иван"_s, QString()));
        ASSERT_TRUE(first.store.write(u"Alice"_s, QString())); // row 0, before "Default"
        // Alice is row 0, yet Default is selected, so with no recorded login the selection is made
        // by name and not by row.
        EXPECT_EQ(start(first), u"Default"_s);                 // nobody has logged in yet
        auto* names = first.login.findChild<QComboBox*>(u"userList"_s);
        names->setCurrentIndex(names->findText(u"Иван"_s));
        // This login is recorded in the file, which the next window reads.
        first.login.logIn();
        ASSERT_EQ(first.loggedIn, QStringList{u"Иван"_s});
    }
    {
        LoginOver next(ini); // the next start of the program
        EXPECT_EQ(start(next), u"Иван"_s);
        next.desktop.answers = {MessageAnswer::Yes};
        // Иван has no password, so the queued Yes alone deletes him.
        next.login.deleteUser(); // Иван, as selected
        ASSERT_FALSE(next.store.find(u"Иван"_s).has_value());
    }
    LoginOver after(ini);
    // The recorded name is gone, so the selection falls back to Default.
    EXPECT_EQ(start(after), u"Default"_s);
}

TEST_F(LoginTest, TheTitleAndEveryCaptionShowWhole)
{
    login.reloadUsers();
    // The title is measured in a bold copy of the window font, and room is left for the title
    // bar's icon and buttons.
    QFont bold = login.font();
    bold.setBold(true);
    // Openbox's window icon, its three buttons and their padding take about 80 pixels.
    EXPECT_GE(login.width(), QFontMetrics(bold).horizontalAdvance(login.windowTitle()) + 80);
    int right = 0; // where the button before ends
    for (const char* name : {"logIn", "newUser", "deleteUser", "quit"}) {
        SCOPED_TRACE(name);
        auto* button = login.findChild<QPushButton*>(QString::fromLatin1(name));
        // The style's frame width is taken off both sides before the caption's width is compared
        // with what is left.
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        EXPECT_GE(button->width() - 2 * frame,
                  button->fontMetrics().horizontalAdvance(button->text()));
        // right starts at 0, so the first button must also start to the right of x 0.
        EXPECT_GT(button->x(), right); // in a row, none over another
        right = button->geometry().right();
    }
    EXPECT_LT(right, login.width());
    // The list's right edge must equal the last button's, so the list spans the whole row of
    // buttons.
    EXPECT_EQ(names()->geometry().right(), right); // the list above the row, as wide
}

TEST_F(LoginTest, ClosingTheWindowsAnywayMeansQuitAndCancel)
{
    login.reloadUsers();
    login.show();
    // Closing the login window sends one quit request; the window stays open, as checked below.
    login.close();
    EXPECT_EQ(desktop.quits, 1);
    login.newUser();
    field("name")->setText(u"kept"_s);
    // Closing the new-user window works as Cancel: it hides and the login window stays shown.
    newUserWindow().close();
    EXPECT_FALSE(newUserWindow().isVisible());
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(field("name")->text(), u"kept"_s); // Cancel keeps the texts for next time
    // With " " as the fallback, read returns " " only when no key for "kept" exists, so Cancel
    // stored nothing.
    EXPECT_TRUE(store.read(u"kept"_s, u" "_s) == u" "_s);
}

TEST_F(LoginTest, TheWindowsAreReadByNameAndThePasswordHashesNever)
{
    login.reloadUsers();
    struct Case
    {
        QWidget* window;
        QString name;
        QAccessible::Role role;
        QString description;
        // Whether the field must report the passwordEdit state to accessibility tools.
        bool masked; // a password field
    };
    for (const Case& c : {
             Case{&login, u"logIn"_s, QAccessible::Button, u"Войти под выбранным именем"_s, false},
             Case{&login, u"newUser"_s, QAccessible::Button, u"Создать нового пользователя"_s,
                  false},
             Case{&login, u"deleteUser"_s, QAccessible::Button, u"Удалить выбранное имя"_s, false},
             Case{&login, u"quit"_s, QAccessible::Button, u"Завершить программу"_s, false},
             Case{&newUserWindow(), u"name"_s, QAccessible::EditableText, QString(), false},
             Case{&newUserWindow(), u"password"_s, QAccessible::EditableText, QString(), true},
             Case{&newUserWindow(), u"passwordAgain"_s, QAccessible::EditableText,
                  u"Пароль ещё раз, как в поле «Пароль»"_s, true},
             Case{&newUserWindow(), u"cancel"_s, QAccessible::Button, u"Вернуться к выбору имени"_s,
                  false},
         }) {
        SCOPED_TRACE(c.name.toStdString());
        // Widgets are found by object name in the window the case names, since the two windows'
        // fields live apart.
        auto* widget = c.window->findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        EXPECT_EQ(node->role(), c.role);
        // Compared exactly: the fields without a description must report the empty text, not
        // merely lack the expected one.
        EXPECT_EQ(node->text(QAccessible::Description), c.description);
        EXPECT_EQ(node->state().passwordEdit, c.masked);
        // The widget must also be reachable in the accessible tree from its window, not only have
        // an interface of its own.
        EXPECT_TRUE(contains(accessibleTree(c.window), widget));
    }
    // The fields are named by their labels.
    EXPECT_EQ(namesOf(accessibleTree(&newUserWindow()), QAccessible::EditableText),
              (QStringList{u"Имя"_s, u"Пароль"_s, u"Повторение пароля"_s}));
    // The list of names is read by its label, which is never shown.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(names());
    // The list has exactly one Label relation, a label that is never shown but still names the
    // list.
    const auto labels = list->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().first->text(QAccessible::Name), u"Имя пользователя"_s);
    // The name chosen is the one row selected in the list that drops down, where a screen
    // reader looks for it, before the list was ever shown.
    QAccessibleTableInterface* dropDown = list->child(0)->tableInterface();
    ASSERT_NE(dropDown, nullptr);
    const QList<QAccessibleInterface*> chosen = dropDown->selectedCells();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first()->text(QAccessible::Name), names()->currentText());
    // The list's description repeats the chosen name as well, so it is read without opening the
    // list.
    EXPECT_EQ(list->text(QAccessible::Description), names()->currentText());

    // The hidden list of password hashes is nowhere a screen reader looks.
    const QList<Accessible> tree = accessibleTree(&login);
    // Both the hidden hash list and the unshown label must stay out of the tree, though the label
    // still names the list through the relation checked above.
    EXPECT_FALSE(contains(tree, login.findChild<QListWidget*>(u"passwordHashes"_s)));
    EXPECT_FALSE(contains(tree, login.findChild<QLabel*>(u"userListLabel"_s)));
    // The buttons are read in the order of the row, by their captions.
    EXPECT_EQ(namesOf(tree, QAccessible::Button),
              (QStringList{u"Ок"_s, u"Новое имя"_s, u"Удаление имени"_s, u"Выход"_s}));
}

TEST(LoginStore, AStoreThatCannotBeWrittenSaysSoOnceAndTheLoginGoesOn)
{
    struct Case
    {
        const char* what;
        bool link; // else the file is a folder
        QStringList rows;
    };
    // The two cases differ in what the link lets through: a folder gives nothing to read, a link
    // is read but never written through.
    for (const Case& c : {Case{"the file is a folder", false, {u"Default"_s}},
                          Case{"the file is a link, read but never written through",
                               true,
                               {u"Default"_s, u"alice"_s}}}) {
        SCOPED_TRACE(c.what);
        QuestDir dir;
        const QString ini = dir.path(u"users.ini"_s);
        const QString other = dir.write(u"elsewhere.ini"_s, QByteArray("[Users]\nalice=\n"));
        // A link makes ini point to elsewhere.ini; otherwise a folder stands at the path, so the
        // file can be neither read nor written.
        ASSERT_TRUE(c.link ? QFile::link(other, ini) : QDir().mkdir(ini));
        LoginOver w(ini);
        w.login.reloadUsers();
        auto* names = w.login.findChild<QComboBox*>(u"userList"_s);
        QStringList rows;
        for (int i = 0; i < names->count(); ++i)
            rows << names->itemText(i);
        // Through the link alice is read from elsewhere.ini; with a folder only Default is listed.
        EXPECT_EQ(rows, c.rows);
        // Exactly one message, identified by its title and part of its text.
        ASSERT_EQ(w.desktop.messages.size(), 1);
        EXPECT_EQ(w.desktop.messages[0].title, u"Настройки не сохраняются"_s);
        EXPECT_TRUE(
            w.desktop.messages[0].prompt.contains(u"На этот раз настройки не будут сохранены"_s));
        // The login still goes on: Default logs in though nothing can be stored.
        w.login.logIn();
        EXPECT_EQ(w.loggedIn, QStringList{u"Default"_s});
        // A second reload adds no second message.
        w.login.reloadUsers(); // it is said once
        EXPECT_EQ(w.desktop.messages.size(), 1);
        // The file behind the link is unchanged byte for byte after reloading, logging in and
        // reloading again.
        EXPECT_EQ(readFile(other), QByteArray("[Users]\nalice=\n"));
    }
}

TEST(LoginStore, EveryStoredValueEitherKeepsItsPasswordOrLocksTheName)
{
    // What the file holds for alice → whether she gets in, and with what.
    const QString hash = *hashPassword(u"secret"_s);
    // NoPassword logs in without a box; WithPassword after one box; Locked neither logs in nor
    // asks.
    enum class Outcome { NoPassword, WithPassword, Locked };
    struct Case
    {
        const char* what;
        QString lines; // of the section [Users], besides Default
        Outcome outcome;
    };
    // QSettings reads an unquoted value with commas as a list, so the hash is stored quoted to
    // come back as one string, as the "hash without its quotes" case shows.
    const QString quoted = u"\""_s + hash + u"\""_s;
    for (const Case& c : {
             Case{"empty", u"alice="_s, Outcome::NoPassword},
             Case{"empty in quotes", u"alice=\"\""_s, Outcome::NoPassword},
             Case{"hash", u"alice="_s + quoted, Outcome::WithPassword},
             Case{"hash without its quotes (a list)", u"alice="_s + hash, Outcome::Locked},
             Case{"list", u"alice=a, b"_s, Outcome::Locked},
             Case{"invalid", u"alice=@Invalid()"_s, Outcome::Locked},
             Case{"empty byte array", u"alice=@ByteArray()"_s, Outcome::Locked},
             Case{"byte array", u"alice=@ByteArray(secret)"_s, Outcome::Locked},
             Case{"plain password", u"alice=secret"_s, Outcome::Locked},
             Case{"hash and another case", u"alice="_s + quoted + u"\nALICE="_s, Outcome::Locked},
             Case{"hash and another encoding", u"alice="_s + quoted + u"\n%2561lice="_s,
                  Outcome::Locked},
             Case{"two empty values", u"alice=\nALICE="_s, Outcome::NoPassword},
             Case{"memory over 1 GiB",
                  u"alice=\""_s + QString(hash).replace(u"m=65536"_s, u"m=4194304"_s) + u"\""_s,
                  Outcome::Locked},
             Case{"eleven passes",
                  u"alice=\""_s + QString(hash).replace(u"t=2"_s, u"t=11"_s) + u"\""_s,
                  Outcome::Locked},
         }) {
        SCOPED_TRACE(c.what);
        QuestDir dir;
        // Each file holds Default plus the case's lines, in UTF-8, and those bytes are compared
        // with the file afterwards.
        const QByteArray bytes = (u"[Users]\nDefault=\n"_s + c.lines + u"\n"_s).toUtf8();
        const QString ini = dir.write(u"users.ini"_s, bytes);
        LoginOver w(ini);
        // The binding follows LoginOver's member order: store, desktop, login, loggedIn.
        auto& [store, desktop, login, loggedIn] = w;
        login.reloadUsers();
        auto* names = login.findChild<QComboBox*>(u"userList"_s);
        // Two rows, Default and alice, however many keys alice has in any letter case.
        ASSERT_EQ(names->count(), 2); // one row however many keys the name has
        // Qt::MatchFixedString matches without regard to letter case, so the row is found whether
        // it reads alice or ALICE.
        names->setCurrentIndex(names->findText(u"alice"_s, Qt::MatchFixedString));
        ASSERT_GE(names->currentIndex(), 0);
        // The right password is queued in every case; in the NoPassword case it is never taken.
        desktop.passwords = {u"secret"_s};
        login.logIn();
        switch (c.outcome) {
        case Outcome::NoPassword:
            EXPECT_EQ(loggedIn.size(), 1);
            EXPECT_TRUE(desktop.passwordPrompts.isEmpty());
            break;
        case Outcome::WithPassword:
            EXPECT_EQ(loggedIn.size(), 1);
            EXPECT_EQ(desktop.passwordPrompts.size(), 1);
            break;
        case Outcome::Locked: {
            EXPECT_TRUE(loggedIn.isEmpty());
            EXPECT_TRUE(desktop.passwordPrompts.isEmpty());
            ASSERT_EQ(desktop.messages.size(), 1);
            EXPECT_TRUE(desktop.messages[0].prompt.contains(u"повреждена"_s));
            // Neither deleting nor logging in again nor making the name anew rewrites it.
            desktop.answers = {MessageAnswer::Yes};
            // Deleting with Yes queued and writing through the store both leave the file exactly
            // as it was written.
            login.deleteUser();
            EXPECT_FALSE(store.write(u"alice"_s, QString()));
            EXPECT_EQ(readFile(ini), bytes);
            break;
        }
        }
    }
}

TEST_F(LoginTest, ANameIsFoundByTypingPartOfItInAnyLetterCase)
{
    for (const QString& name : {u"Иван"_s, u"Мария"_s, u"Иванна"_s})
        ASSERT_TRUE(store.write(name, QString()));
    login.reloadUsers();
    // What is typed is searched for anywhere in the names, in any letter case.
    QCompleter* search = names()->completer();
    ASSERT_NE(search, nullptr);
    // "ВАН" in capitals matches inside both Иван and Иванна, so the search is by substring and
    // ignores letter case.
    search->setCompletionPrefix(u"ВАН"_s);
    QStringList found;
    // setCurrentRow returns false past the last completion, which ends the loop.
    for (bool more = search->setCurrentRow(0); more;
         more = search->setCurrentRow(search->currentRow() + 1))
        found << search->currentCompletion();
    EXPECT_EQ(found, (QStringList{u"Иван"_s, u"Иванна"_s}));
    // A whole name typed in another letter case logs in as the name stored; what is typed
    // never becomes a row of the list.
    names()->lineEdit()->setText(u"мАРИЯ"_s);
    login.logIn();
    EXPECT_EQ(loggedIn, QStringList{u"Мария"_s});
    // Default plus the three names: the typed text was not added as a row.
    EXPECT_EQ(names()->count(), 4);
    // A name the list does not hold is said so, and nobody logs in or is deleted.
    names()->lineEdit()->setText(u"Пётр"_s);
    login.logIn();
    login.deleteUser();
    EXPECT_EQ(loggedIn, QStringList{u"Мария"_s});
    // Two equal messages, one from logIn and one from deleteUser, each for the name the list
    // lacks.
    EXPECT_EQ(desktop.messages, QList<MessageBoxRequest>(
                                    2, plain(u"Имени «Пётр» нет в списке. Выберите имя из "
                                             u"списка или создайте новое кнопкой «Новое имя»."_s)));
    EXPECT_EQ(rows(), (QStringList{u"Default"_s, u"Иван"_s, u"Иванна"_s, u"Мария"_s}));
}
