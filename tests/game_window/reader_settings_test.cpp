// SPDX-License-Identifier: GPL-3.0-or-later
// Each reader's settings as the user store keeps them: what is kept comes back, per user, and a
// value that is missing or damaged reads as its default without a word.
#include "game_window/reader_settings.h"
#include "support/quest_files.h"
#include "users/user_store.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// As the program keeps them: each reader's under their name, in the store's file.
Result<void> saveReaderSettings(UserStore& store, const QString& name,
                                const ReaderSettings& settings)
{
    // Turns the settings into the values the store keeps and writes them all under this reader's
    // name.
    return store.setPreferences(name, keptValues(settings));
}

ReaderSettings loadReaderSettings(const UserStore& store, const QString& name)
{
    // The settings pull each key they need through the lookup; the store is only read while this
    // call runs.
    return readerSettingsFrom([&](const QString& key) { return store.preference(name, key); });
}

class PreferencesTest : public ::testing::Test
{
protected:
    // A file inside the test's own folder, so every test starts without stored users.
    QString file() const { return dir.path(u"users.ini"_s); }
    QuestDir dir;
};

} // namespace

TEST_F(PreferencesTest, WhatIsKeptComesBackForItsUserOnly)
{
    // A comma in the folder's name, and later a comma and an equals sign in file names, check that
    // paths come back whole from the store's file.
    ASSERT_TRUE(QDir(dir.path(u""_s)).mkdir(u"Квесты, мои"_s));
    QStringList eight;
    for (int i = 0; i < 8; ++i)
        eight << dir.path(u"квест %1, часть=2.qst"_s.arg(i));
    struct Case
    {
        const char* what;
        ReaderSettings settings;
    };
    const QList<Case> cases = {
        {"the defaults", ReaderSettings{}},
        {"all of them", ReaderSettings{250, Theme::Dark, QPoint(-20, 35),
                                       dir.path(u"Квесты, мои"_s), eight, false, QSize(120, 45)}},
        {"one recent quest", ReaderSettings{125, Theme::Light, QPoint(0, 0), QString(),
                                            QStringList{dir.path(u"a,b.qst"_s)}}},
        {"as the system", ReaderSettings{300, Theme::System, std::nullopt, QString(), {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            UserStore store(file());
            ASSERT_TRUE(saveReaderSettings(store, u"Иван Петров"_s, c.settings));
            // A second reader, whose defaults must not be disturbed by the first reader's values.
            ASSERT_TRUE(saveReaderSettings(store, u"Default"_s, ReaderSettings{}));
        }
        const UserStore reopened(file());
        // Saved as "Иван Петров" and read as "иван петров": the user's name is looked up without
        // regard to case.
        EXPECT_EQ(loadReaderSettings(reopened, u"иван петров"_s), c.settings);
        EXPECT_EQ(loadReaderSettings(reopened, u"Default"_s), ReaderSettings{});
        // A reader who never saved anything gets the defaults.
        EXPECT_EQ(loadReaderSettings(reopened, u"Пётр"_s), ReaderSettings{});
    }
}

TEST_F(PreferencesTest, ADamagedValueIsItsDefault)
{
    const QString quest = dir.path(u"q.qst"_s);
    struct Case
    {
        const char* key;
        QVariant stored;
    };
    // Each case stores one key with a wrong type, a value out of range or a path that cannot be
    // used.
    const QList<Case> cases = {
        {"zoom", u"abc"_s},
        {"zoom", 130}, // not a step
        {"zoom", -100},
        {"zoom", u"99999999999999"_s}, // beyond an int
        {"zoom", QStringList{u"150"_s, u"200"_s}},
        {"theme", u"purple"_s},
        {"theme", 2},
        {"theme", QStringList{u"dark"_s, u"light"_s}},
        {"position", u"garbage"_s},
        {"position", QSize(3, 4)},
        {"extraSize", QSize(-1, 40)},
        {"extraSize", QSize(40, 1 << 20)}, // larger than any screen
        {"extraSize", QPoint(3, 4)},
        {"extraSize", u"300x200"_s},
        {"questFolder", u"relative/folder"_s},
        {"questFolder", dir.path(u"gone"_s)},
        {"questFolder", quest}, // a file, not a folder
        {"questFolder", QStringList{u"/"_s, u"/tmp"_s}},
        {"recentQuests", QPoint(1, 2)},
        {"recentQuests", u"relative.qst"_s},
        {"resume", u"no"_s},
        {"resume", QStringList{u"false"_s, u"false"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored.toString().toStdString());
        // Each case starts with an empty file, so only the one damaged key is ever stored.
        QFile::remove(file());
        {
            UserStore store(file());
            ASSERT_TRUE(store.setPreferences(u"Иван"_s, {{QString::fromLatin1(c.key), c.stored}}));
        }
        // The whole result must equal the defaults: the damaged key falls back, and every other
        // key is simply absent.
        EXPECT_EQ(loadReaderSettings(UserStore(file()), u"Иван"_s), ReaderSettings{});
    }
}

TEST_F(PreferencesTest, TheRecentListIsCleanedAsItIsRead)
{
    const QString a = dir.path(u"a.qst"_s), b = dir.path(u"b.qst"_s);
    // Holds an empty entry, a relative path and a second a, then ten more valid paths.
    QStringList stored{a, u""_s, u"relative.qst"_s, b, a};
    for (int i = 0; i < 10; ++i)
        stored << dir.path(u"%1.qst"_s.arg(i));
    {
        UserStore store(file());
        ASSERT_TRUE(store.setPreferences(u"Иван"_s, {{u"recentQuests"_s, stored}}));
    }
    const QStringList read = loadReaderSettings(UserStore(file()), u"Иван"_s).recentQuests;
    // Even after the unusable entries are dropped, more are left than the list may hold, so it
    // stops at maxRecentQuests.
    EXPECT_EQ(read.size(), maxRecentQuests);
    // The empty and relative entries are dropped, and the repeated a keeps only its first place;
    // so a, b and then 0.qst come first.
    EXPECT_EQ(read.mid(0, 3), (QStringList{a, b, dir.path(u"0.qst"_s)}));
}

TEST(RecentQuests, TheLatestComesFirstOnceAndTheListStopsAtEight)
{
    struct Case
    {
        const char* what;
        QStringList before;
        QString opened;
        QStringList after;
    };
    const QStringList eight{u"/1"_s, u"/2"_s, u"/3"_s, u"/4"_s, u"/5"_s, u"/6"_s, u"/7"_s, u"/8"_s};
    for (const Case& c : {
             // A quest already listed moves to the front without being repeated; a ninth pushes
             // the oldest out, while reopening the eighth only reorders the list.
             Case{"the first", {}, u"/a"_s, {u"/a"_s}},
             Case{"a new one", {u"/a"_s}, u"/b"_s, {u"/b"_s, u"/a"_s}},
             Case{"one listed", {u"/a"_s, u"/b"_s, u"/c"_s}, u"/b"_s, {u"/b"_s, u"/a"_s, u"/c"_s}},
             Case{"the ninth",
                  eight,
                  u"/9"_s,
                  {u"/9"_s, u"/1"_s, u"/2"_s, u"/3"_s, u"/4"_s, u"/5"_s, u"/6"_s, u"/7"_s}},
             Case{"the last of eight",
                  eight,
                  u"/8"_s,
                  {u"/8"_s, u"/1"_s, u"/2"_s, u"/3"_s, u"/4"_s, u"/5"_s, u"/6"_s, u"/7"_s}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withRecentQuest(c.before, c.opened), c.after);
    }
}
