// The user store: letter case, every name a person can type, broken files, two writers,
// and passwords kept only as hashes.
#include "quest_files.h"
#include "user_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

using Users = QList<QPair<QString, QString>>;

class UserStoreTest : public ::testing::Test
{
protected:
    QString file() const { return dir.filePath(u"users.ini"_s); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(UserStoreTest, NamesAreFoundWithoutRegardToLetterCase)
{
    // Values a name can hold and keep: none, or a hash.
    const QString two = u"$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$"
                        u"MTIzNDU2Nzg5MDEyMzQ1Njc4OTAxMjM0NTY3ODkwMTI"_s;
    UserStore store(file());
    ASSERT_TRUE(store.write(u"Alice"_s, QString()));
    ASSERT_TRUE(store.write(u"ALICE"_s, two));
    ASSERT_TRUE(store.write(u"Иван"_s, QString()));
    EXPECT_EQ(store.list(), (Users{{u"Alice"_s, two}, {u"Иван"_s, u""_s}}));
    EXPECT_EQ(store.read(u"aLiCe"_s), two);
    EXPECT_EQ(store.read(u"ИВАН"_s, u" "_s), u""_s);
    EXPECT_EQ(store.read(u"Пётр"_s, u" "_s), u" "_s);
    ASSERT_TRUE(store.remove(u"иван"_s));
    EXPECT_EQ(store.list(), (Users{{u"Alice"_s, two}}));
}

TEST_F(UserStoreTest, EveryNameAPersonCanTypeComesBackAsItWas)
{
    const QStringList names = {u"a/b"_s,      u"a\\b"_s,     u"a=b"_s,       u"a;b"_s,
                               u"#hash"_s,    u"100%"_s,     u"%2F"_s,       u"\"quoted\""_s,
                               u"'single'"_s, u" blanks "_s, u"[General]"_s, u"Ёжик в тумане"_s,
                               u"x/y\\z=w"_s, u"😀"_s,        u"."_s,         u"a,b"_s};
    {
        UserStore store(file());
        for (qsizetype i = 0; i < names.size(); ++i)
            ASSERT_TRUE(store.write(names[i], QString::number(i)));
    }
    UserStore reopened(file());
    const Users users = reopened.list();
    ASSERT_EQ(users.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(reopened.read(names[i]), QString::number(i));
        EXPECT_TRUE(users.contains({names[i], QString::number(i)}));
    }
}

TEST_F(UserStoreTest, TwoCopiesWritingAtOnceLoseNoUser)
{
    UserStore first(file());
    UserStore second(file());
    ASSERT_TRUE(first.write(u"a1"_s, QString()));
    ASSERT_TRUE(second.write(u"b1"_s, QString()));
    ASSERT_TRUE(first.write(u"a2"_s, QString()));
    ASSERT_TRUE(second.write(u"b2"_s, QString()));
    ASSERT_TRUE(first.remove(u"a1"_s));
    EXPECT_EQ(UserStore(file()).list(),
              (Users{{u"a2"_s, u""_s}, {u"b1"_s, u""_s}, {u"b2"_s, u""_s}}));
}

TEST_F(UserStoreTest, BrokenFilesNeitherCrashNorStopWriting)
{
    QFile junk(file());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    static const char bytes[] = "[Users\n\x01\x02=\xff\xfe\n=\n[[[\n";
    junk.write(bytes, sizeof bytes - 1);
    junk.close();
    UserStore store(file());
    store.list();
    EXPECT_TRUE(store.write(u"Default"_s, QString()));
    EXPECT_EQ(store.read(u"Default"_s, u" "_s), u""_s);
    // A store that cannot be written at all (its file is a folder) says so, and still
    // holds what was written for as long as the program runs.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.ini"_s));
    UserStore unusable(dir.filePath(u"folder.ini"_s));
    EXPECT_FALSE(unusable.write(u"Default"_s, QString()));
    EXPECT_EQ(unusable.list(), (Users{{u"Default"_s, u""_s}}));
}

TEST_F(UserStoreTest, PasswordsAreKeptOnlyAsSaltedHashes)
{
    const Result<QString> hash = hashPassword(u"пароль 1"_s);
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->startsWith(u"$argon2id$"_s));
    EXPECT_NE(*hash, *hashPassword(u"пароль 1"_s)); // salted
    EXPECT_TRUE(passwordMatches(*hash, u"пароль 1"_s));
    EXPECT_FALSE(passwordMatches(*hash, u"Пароль 1"_s));
    EXPECT_FALSE(passwordMatches(*hash, u""_s));
    EXPECT_EQ(*hashPassword(QString()), QString());
    EXPECT_TRUE(passwordMatches(QString(), QString()));
    EXPECT_FALSE(passwordMatches(QString(), u"x"_s));
    EXPECT_FALSE(passwordMatches(u"plain text"_s, u"plain text"_s));
    UserStore store(file());
    ASSERT_TRUE(store.write(u"Ivan"_s, *hash));
    QFile ini(file());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(ini.readAll()).contains(u"пароль"_s));
    EXPECT_TRUE(passwordMatches(store.read(u"ivan"_s), u"пароль 1"_s));
}

TEST_F(UserStoreTest, TheFolderAndTheFileAreTheOwnersAlone)
{
    const QString folder = dir.filePath(u"config/Tarnwick"_s);
    const QString ini = folder + u"/Tarnwick.ini"_s;
    UserStore store(ini);
    ASSERT_TRUE(store.write(u"Default"_s, QString()));
    ASSERT_TRUE(store.write(u"Иван"_s, QString())); // a rewrite keeps the permissions
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A file made before by others' rules is made private at the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0644), 0);
    ASSERT_TRUE(store.remove(u"Иван"_s));
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(StoredHash, OnlyWellFormedArgon2idWithSaneCostsCounts)
{
    const QString good = u"$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$"
                         u"MTIzNDU2Nzg5MDEyMzQ1Njc4OTAxMjM0NTY3ODkwMTI"_s;
    EXPECT_TRUE(isWellFormedHash(good));
    EXPECT_TRUE(isWellFormedHash(*hashPassword(u"x"_s)));
    for (const QString& bad : {
             QString(good).replace(u"m=65536"_s, u"m=1048577"_s), // over 1 GiB
             QString(good).replace(u"m=65536"_s, u"m=4"_s),
             QString(good).replace(u"t=2"_s, u"t=11"_s),
             QString(good).replace(u"t=2"_s, u"t=0"_s),
             QString(good).replace(u"p=1"_s, u"p=2"_s),
             QString(good).replace(u"argon2id"_s, u"argon2i"_s),
             QString(good).replace(u"v=19"_s, u"v=16"_s),
             good + u"$"_s,
             good.left(good.lastIndexOf(u'$')),
             u"plain text"_s,
         }) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(isWellFormedHash(bad));
        EXPECT_FALSE(passwordMatches(bad, u"x"_s));
    }
    EXPECT_TRUE(isWellFormedHash(QString(good).replace(u"m=65536"_s, u"m=1048576"_s)));
    EXPECT_TRUE(isWellFormedHash(QString(good).replace(u"t=2"_s, u"t=10"_s)));
}

TEST_F(UserStoreTest, PreferencesAreEachUsersOwnAndGoWithTheName)
{
    UserStore store(file());
    ASSERT_TRUE(store.write(u"Иван"_s, QString()));
    ASSERT_TRUE(store.write(u"a/b"_s, QString()));
    ASSERT_TRUE(store.setPreference(u"Иван"_s, u"zoom"_s, 150));
    ASSERT_TRUE(store.setPreference(u"a/b"_s, u"zoom"_s, 200));
    EXPECT_EQ(UserStore(file()).preference(u"иван"_s, u"zoom"_s).toInt(), 150);
    EXPECT_EQ(store.preference(u"A/B"_s, u"zoom"_s).toInt(), 200);
    EXPECT_FALSE(store.preference(u"Пётр"_s, u"zoom"_s).isValid());
    // Preferences are not users: the list of names does not change.
    EXPECT_EQ(store.users().size(), 2);
    ASSERT_TRUE(store.remove(u"ИВАН"_s));
    EXPECT_FALSE(store.preference(u"Иван"_s, u"zoom"_s).isValid());
    EXPECT_EQ(store.preference(u"a/b"_s, u"zoom"_s).toInt(), 200);
}
