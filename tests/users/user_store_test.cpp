// SPDX-License-Identifier: GPL-3.0-or-later
// The user store: letter case, every name a person can type, broken files, two writers,
// and passwords kept only as hashes.
#include "support/failing_output.h"
#include "support/quest_files.h"
#include "support/small_disk.h"
#include "users/user_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Users = QList<QPair<QString, QString>>;

// Fixture giving each test its own empty temporary folder, removed with the fixture; the store
// file in it exists only once a test writes it.
class UserStoreTest : public ::testing::Test
{
protected:
    // Several tests open more than one store on this same path to see what a second copy, or a
    // store opened later, finds in the file.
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
    // A write under another letter case changes the value of the existing entry: no second entry
    // is added, and the listed spelling stays "Alice" while the value becomes the hash.
    ASSERT_TRUE(store.write(u"ALICE"_s, two));
    ASSERT_TRUE(store.write(u"Иван"_s, QString()));
    EXPECT_EQ(store.list(), (Users{{u"Alice"_s, two}, {u"Иван"_s, u""_s}}));
    EXPECT_EQ(store.read(u"aLiCe"_s), two);
    // The second argument comes back only when the name is absent: an entry stored with an empty
    // value reads as "", while an unknown name gives the default " ".
    EXPECT_EQ(store.read(u"ИВАН"_s, u" "_s), u""_s);
    EXPECT_EQ(store.read(u"Пётр"_s, u" "_s), u" "_s);
    ASSERT_TRUE(store.remove(u"иван"_s));
    EXPECT_EQ(store.list(), (Users{{u"Alice"_s, two}}));
}

// Names holding separators, escape marks, a section header, quotes, surrounding blanks, Cyrillic
// and a character outside the Basic Multilingual Plane must come back unchanged from a store
// opened afresh.
TEST_F(UserStoreTest, EveryNameAPersonCanTypeComesBackAsItWas)
{
    const QStringList names = {u"a/b"_s,      u"a\\b"_s,     u"a=b"_s,       u"a;b"_s,
                               u"#hash"_s,    u"100%"_s,     u"%2F"_s,       u"\"quoted\""_s,
                               u"'single'"_s, u" blanks "_s, u"[General]"_s, u"Ёжик в тумане"_s,
                               u"x/y\\z=w"_s, u"😀"_s,        u"."_s,         u"a,b"_s};
    {
        // The inner scope destroys the writing store before the reopen, so the second store can
        // only see what reached the file.
        UserStore store(file());
        // Each name's value is its own index, so "%2F" holds "6"; a name read back as another
        // would show up with the wrong value.
        for (qsizetype i = 0; i < names.size(); ++i)
            ASSERT_TRUE(store.write(names[i], QString::number(i)));
    }
    UserStore reopened(file());
    const Users users = reopened.list();
    // The count is checked first, so two names stored as one entry fail here even if every read
    // succeeds.
    ASSERT_EQ(users.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(reopened.read(names[i]), QString::number(i));
        EXPECT_TRUE(users.contains({names[i], QString::number(i)}));
    }
}

// Two stores on one file, their writes interleaved: the expected list requires each write to keep
// what the other copy wrote before it, not only its own earlier view.
TEST_F(UserStoreTest, TwoCopiesWritingAtOnceLoseNoUser)
{
    UserStore first(file());
    UserStore second(file());
    ASSERT_TRUE(first.write(u"a1"_s, QString()));
    ASSERT_TRUE(second.write(u"b1"_s, QString()));
    ASSERT_TRUE(first.write(u"a2"_s, QString()));
    ASSERT_TRUE(second.write(u"b2"_s, QString()));
    ASSERT_TRUE(first.remove(u"a1"_s));
    // A third store reads the final file: a1 is gone through first's remove, both of second's
    // names remain, and the list comes in the order a2, b1, b2, not the order of writing.
    EXPECT_EQ(UserStore(file()).list(),
              (Users{{u"a2"_s, u""_s}, {u"b1"_s, u""_s}, {u"b2"_s, u""_s}}));
}

TEST_F(UserStoreTest, BrokenFilesNeitherCrashNorStopWriting)
{
    QFile junk(file());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // An unclosed section header, control bytes, bytes that are not valid UTF-8, an empty key and
    // stray brackets.
    static const char bytes[] = "[Users\n\x01\x02=\xff\xfe\n=\n[[[\n";
    junk.write(bytes, sizeof bytes - 1);
    junk.close();
    UserStore store(file());
    // The result is discarded: the call only makes the store read the junk before it writes.
    store.list();
    EXPECT_TRUE(store.write(u"Default"_s, QString()));
    // The empty value reads back as "" rather than the " " default, so the entry exists after the
    // broken contents.
    EXPECT_EQ(store.read(u"Default"_s, u" "_s), u""_s);
    // A store that cannot be written at all (its file is a folder) says so, and holds only
    // what its file holds: nothing is taken for kept that is not.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.ini"_s));
    // The path is a directory: the write must report failure, the list must stay empty rather than
    // show the unsaved name, and the directory must not be replaced.
    UserStore unusable(dir.filePath(u"folder.ini"_s));
    EXPECT_FALSE(unusable.write(u"Default"_s, QString()));
    EXPECT_EQ(unusable.list(), Users{});
    EXPECT_TRUE(QFileInfo(dir.filePath(u"folder.ini"_s)).isDir());
}

// Two hashes of one password differ, an empty password hashes to an empty string that matches only
// an empty attempt, and a stored value that is not a hash never matches.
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
    // The typed text equals the stored text, yet it is refused because the stored value is not a
    // well-formed hash.
    EXPECT_FALSE(passwordMatches(u"plain text"_s, u"plain text"_s));
    UserStore store(file());
    ASSERT_TRUE(store.write(u"Ivan"_s, *hash));
    QFile ini(file());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The raw file is searched for part of the typed password, to show that only the hash reached
    // the disk.
    EXPECT_FALSE(QString::fromUtf8(ini.readAll()).contains(u"пароль"_s));
    // Lower-case "ivan" finds "Ivan", and its stored hash still verifies.
    EXPECT_TRUE(passwordMatches(store.read(u"ivan"_s), u"пароль 1"_s));
}

TEST_F(UserStoreTest, TheFolderAndTheFileAreTheOwnersAlone)
{
    // Neither folder level exists yet, so the first write has to create them.
    const QString folder = dir.filePath(u"config/Tarnwick"_s);
    const QString ini = folder + u"/Tarnwick.ini"_s;
    UserStore store(ini);
    ASSERT_TRUE(store.write(u"Default"_s, QString()));
    // The second write replaces an existing file, so the 0600 mode is checked on a rewritten file,
    // not only a new one.
    ASSERT_TRUE(store.write(u"Иван"_s, QString())); // a rewrite keeps the permissions
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // The 0777 mask keeps only the permission bits, dropping the file type and the setuid, setgid
    // and sticky bits.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A folder and a file made before by others' rules are made private at the next write;
    // a folder the reader linked to keeps its own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0644), 0);
    ASSERT_TRUE(store.remove(u"Иван"_s));
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QString chosen = dir.filePath(u"chosen"_s);
    ASSERT_TRUE(QDir().mkdir(chosen));
    ASSERT_EQ(::chmod(QFile::encodeName(chosen).constData(), 0755), 0);
    // "linked" is a symbolic link to "chosen": the store writes through it, and the target folder
    // must keep its 0755.
    ASSERT_TRUE(QFile::link(chosen, dir.filePath(u"linked"_s)));
    ASSERT_TRUE(UserStore(dir.filePath(u"linked/Tarnwick.ini"_s)).write(u"Default"_s, QString()));
    ASSERT_EQ(::stat(QFile::encodeName(chosen).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

// Accepted: argon2id, version 19, memory cost up to 1048576 KiB (m=4 is refused), time cost from
// above 0 up to 10, and p=1 (p=2 is refused), with both salt and hash fields present.
TEST(StoredHash, OnlyWellFormedArgon2idWithSaneCostsCounts)
{
    const QString good = u"$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$"
                         u"MTIzNDU2Nzg5MDEyMzQ1Njc4OTAxMjM0NTY3ODkwMTI"_s;
    EXPECT_TRUE(isWellFormedHash(good));
    EXPECT_TRUE(isWellFormedHash(*hashPassword(u"x"_s)));
    // Each entry changes one field; the format check and passwordMatches must refuse every one, so
    // a match is never attempted with costs outside these bounds.
    for (const QString& bad : {
             // m counts KiB: 1048576 KiB is exactly 1 GiB, which is accepted further down, and one
             // more is refused.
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
    // The bounds are inclusive: m=1048576 and t=10 still pass.
    EXPECT_TRUE(isWellFormedHash(QString(good).replace(u"m=65536"_s, u"m=1048576"_s)));
    EXPECT_TRUE(isWellFormedHash(QString(good).replace(u"t=2"_s, u"t=10"_s)));
}

TEST_F(UserStoreTest, PreferencesAreEachUsersOwnAndGoWithTheName)
{
    UserStore store(file());
    ASSERT_TRUE(store.write(u"Иван"_s, QString()));
    ASSERT_TRUE(store.write(u"a/b"_s, QString()));
    ASSERT_TRUE(store.setPreferences(u"Иван"_s, {{u"zoom"_s, 150}}));
    ASSERT_TRUE(store.setPreferences(u"a/b"_s, {{u"zoom"_s, 200}}));
    // A new store, asked with a lower-case name, finds 150: preferences are written to the file
    // and looked up without regard to case.
    EXPECT_EQ(UserStore(file()).preference(u"иван"_s, u"zoom"_s).toInt(), 150);
    EXPECT_EQ(store.preference(u"A/B"_s, u"zoom"_s).toInt(), 200);
    // With no such user the result is an invalid QVariant, not a zero.
    EXPECT_FALSE(store.preference(u"Пётр"_s, u"zoom"_s).isValid());
    // Preferences are not users: the list of names does not change.
    EXPECT_EQ(store.users().size(), 2);
    ASSERT_TRUE(store.remove(u"ИВАН"_s));
    // Removing the user drops its preferences; the other user's stay.
    EXPECT_FALSE(store.preference(u"Иван"_s, u"zoom"_s).isValid());
    EXPECT_EQ(store.preference(u"a/b"_s, u"zoom"_s).toInt(), 200);
}

TEST_F(UserStoreTest, ADiskFailingAtAnyByteLeavesTheFileAsItWas)
{
    ASSERT_TRUE(UserStore(file()).write(u"Old"_s, QString()));
    const QByteArray old = readFile(file());
    // Every write of a change (the copy it is made in, its check, the new file) fails at
    // each of its bytes in turn, until there is room for all of them.
    for (qint64 room = 0;; ++room) {
        SCOPED_TRACE(room);
        // This bound stops the loop after 1000 tries if the write never succeeds.
        ASSERT_LT(room, 1000);
        // Output through this store fails once `room` bytes have been written, and room grows by
        // one byte each round.
        DiskFullAfter full(room);
        UserStore store(file(), full);
        const bool written = bool(store.write(u"Новый"_s, QString()));
        // Whether the write failed or succeeded, the folder afterwards holds only users.ini: no
        // staging copy is left behind.
        EXPECT_EQ(entriesOf(dir.path()), QStringList{u"users.ini"_s});
        if (written) {
            // The change is written more than once (the copy and its check), so success needs room
            // for more than twice the old file's size.
            EXPECT_GT(room, 2 * old.size());
            EXPECT_EQ(UserStore(file()).list(), (Users{{u"Old"_s, u""_s}, {u"Новый"_s, u""_s}}));
            EXPECT_EQ(store.unkeptNotice(), std::nullopt);
            break;
        }
        EXPECT_EQ(readFile(file()), old);
        // The store's own view matches the file: the name that failed is not shown as kept.
        EXPECT_EQ(store.list(), (Users{{u"Old"_s, u""_s}}));
        const std::optional<MessageBoxRequest> notice = store.unkeptNotice();
        ASSERT_TRUE(notice);
        // Both texts are checked by substring, so the rest of the wording can change.
        EXPECT_EQ(notice->title, u"Настройки не сохраняются"_s);
        EXPECT_TRUE(notice->prompt.contains(u"на диске нет места"_s));
        EXPECT_EQ(store.unkeptNotice(), std::nullopt); // said once
    }
}

TEST_F(UserStoreTest, ADiskWithRoomForPartOfAChangeKeepsTheOldFileOrTheNewWhole)
{
    // QSettings, which makes the new text, may not notice a full disk; the file that takes
    // the old one's place must still be whole.
    int kept = 0;
    int changed = 0;
    // Seven fill levels on a real small filesystem: each write either fails with the old bytes
    // intact or succeeds with both names.
    for (int pages = 0; pages <= 6; ++pages) {
        SCOPED_TRACE(pages);
        QTemporaryDir mountPoint;
        SmallDisk disk(mountPoint.path());
        if (!disk.available())
            GTEST_SKIP() << "no disk can be mounted here (it takes root and a mount namespace); "
                            "the test before fails the writes by injection";
        const QString ini = mountPoint.filePath(u"Tarnwick.ini"_s);
        ASSERT_TRUE(UserStore(ini).write(u"Old"_s, QString()));
        const QByteArray old = readFile(ini);
        disk.fill(pages);
        // The entries are taken after filling, so whatever the fill creates counts as before; the
        // write must leave nothing new.
        const QStringList before = entriesOf(mountPoint.path());
        UserStore store(ini);
        if (store.write(u"Новый"_s, QString())) {
            ++changed;
            EXPECT_EQ(UserStore(ini).list(), (Users{{u"Old"_s, u""_s}, {u"Новый"_s, u""_s}}));
        } else {
            ++kept;
            EXPECT_EQ(readFile(ini), old);
        }
        EXPECT_EQ(entriesOf(mountPoint.path()), before);
    }
    // Both counters must be above zero, so the fill levels include at least one failing and one
    // succeeding write.
    EXPECT_GT(kept, 0);
    EXPECT_GT(changed, 0);
}

TEST(UserStoreOnAFastDisk, EveryChangeIsReadBackAtOnce)
{
    // In memory (/dev/shm) a change takes less than a millisecond; two of the same size
    // within one must still not read as the file unchanged.
    QTemporaryDir dir(QFileInfo(u"/dev/shm"_s).isDir() ? u"/dev/shm/tarnwick-XXXXXX"_s
                                                       : QDir::tempPath() + u"/tarnwick-XXXXXX"_s);
    UserStore store(dir.filePath(u"Tarnwick.ini"_s));
    // The zoom alternates between 200 and 150, both three digits, so every write leaves the file
    // the same size; each read must still return the value just written.
    for (int i = 0; i < 100; ++i) {
        const int zoom = i % 2 ? 150 : 200;
        ASSERT_TRUE(store.setPreferences(u"Иван"_s, {{u"zoom"_s, zoom}}));
        ASSERT_EQ(store.preference(u"Иван"_s, u"zoom"_s).toInt(), zoom) << i;
    }
}

TEST_F(UserStoreTest, AChangeRemovesOnlyOldStagesOfChangesCutShort)
{
    // Stages are looked for at the first change of the file in a process: this one.
    const QString ini = file();
    QFile old(ini);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[Users]\nOld=\n");
    old.close();
    // Makes a folder of empty files and sets the access and modification times of each file, then
    // of the folder, to `age` seconds ago.
    const auto stage = [this](const QString& name, const QStringList& files, int age) {
        const QString folder = dir.filePath(name);
        EXPECT_TRUE(QDir().mkdir(folder));
        const timespec then{::time(nullptr) - age, 0};
        const timespec times[2] = {then, then};
        for (const QString& f : files) {
            QFile out(folder + u'/' + f);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.close();
            ::utimensat(AT_FDCWD, QFile::encodeName(out.fileName()).constData(), times, 0);
        }
        ::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0);
        return folder;
    };
    // The file names a whole change leaves in a stage folder: the new text, its check, a temporary
    // with a random suffix, and a lock.
    const QStringList staged = {u"settings.ini"_s, u"settings.ini.check"_s,
                                u"settings.ini.Ab3dE9"_s, u"settings.ini.lock"_s};
    // 120 seconds old with only stage files: it must be removed, while the same set made just now
    // (`running`) is kept.
    const QString cutShort = stage(u".users.ini-Qw3rT5"_s, staged, 120);
    // Holds only a temporary of the check file, yet is still removed as a stage.
    const QString another = stage(u".users.ini-Zx9Cv8"_s, {u"settings.ini.check.x9Y8z7"_s}, 120);
    const QString running = stage(u".users.ini-Mn4bV6"_s, staged, 0);
    // notes.txt is not a stage file, so this folder is kept although it is old.
    const QString readers = stage(u".users.ini-Lk2jH7"_s, {u"settings.ini"_s, u"notes.txt"_s}, 120);
    // Its suffix is not six letters and digits like the others' suffixes, and the folder is kept.
    const QString backup = stage(u".users.ini-backup"_s, {u"settings.ini"_s}, 120);
    ASSERT_TRUE(UserStore(ini).write(u"New"_s, QString()));
    EXPECT_FALSE(QFileInfo::exists(cutShort));
    EXPECT_FALSE(QFileInfo::exists(another));
    for (const QString& kept : {running, readers, backup}) {
        SCOPED_TRACE(kept.toStdString());
        EXPECT_TRUE(QFileInfo::exists(kept));
        EXPECT_TRUE(QFileInfo::exists(kept + u"/settings.ini"_s) ||
                    QFileInfo::exists(kept + u"/settings.ini.check.x9Y8z7"_s));
    }
    // Old is kept beside New: the stage folders' own settings.ini files were not read in place of
    // the store's file.
    EXPECT_EQ(UserStore(ini).users().size(), 2);
}

TEST_F(UserStoreTest, AFileTooLongIsReadInPartAndNeverWrittenOver)
{
    // The file has 14 lines: [Login] on 1, lastUser on 2, a blank on 3, [Users] on 4, and u0 to u9
    // on 5 to 14.
    QByteArray bytes = "[Login]\nlastUser=u3\n\n[Users]\n";
    for (int i = 0; i < 10; ++i)
        bytes += "u" + QByteArray::number(i) + "=\n";
    QFile out(file());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    // 14 equals the file's line count, so the limit is tested exactly at the boundary and one line
    // past it.
    for (const qsizetype lines : {qsizetype(7), qsizetype(14), qsizetype(15)}) {
        SCOPED_TRACE(lines);
        UserStore store(file(), systemFileOutput(), lines);
        const bool cut = lines < 14;                   // the file holds 14 lines
        // With 7 lines only u0, u1 and u2 are read; with 14 or 15, all ten names are.
        EXPECT_EQ(store.users().size(), cut ? 3 : 10); // lines 5, 6 and 7
        EXPECT_EQ(store.lastLogin(), u"u3"_s);
        // A store that read only part of its file refuses to write, so the unread lines survive; a
        // whole read allows the write.
        EXPECT_EQ(bool(store.write(u"new"_s, QString())), !cut);
        if (cut) {
            EXPECT_EQ(readFile(file()), bytes);
            const std::optional<MessageBoxRequest> notice = store.unkeptNotice();
            ASSERT_TRUE(notice);
            EXPECT_TRUE(notice->prompt.contains(u"слишком длинный: в нём больше 7 строк"_s))
                << notice->prompt.toStdString();
        } else {
            // The added name is removed so the next round starts from the same 14 lines.
            EXPECT_TRUE(store.remove(u"new"_s));
        }
    }
}

// Three thousand ASCII names plus one non-ASCII name: find must match in any case and return the
// stored spelling.
TEST_F(UserStoreTest, NamesAreFoundInAnyLetterCaseAmongMany)
{
    QByteArray bytes = "[Users]\n";
    for (int i = 0; i < 3000; ++i)
        bytes += "user" + QByteArray::number(i) + "=\n";
    // The key is in percent-encoded form and must be found by its decoded name in any letter case.
    bytes += "%D0%98%D0%B2%D0%B0%D0%BD=\n"; // Иван
    QFile out(file());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    UserStore store(file());
    EXPECT_EQ(store.users().size(), 3001);
    // value_or(User{}) gives an empty name on a miss, so a failed lookup fails the comparison
    // instead of reading a missing value.
    EXPECT_EQ(store.find(u"USER2999"_s).value_or(User{}).name, u"user2999"_s);
    EXPECT_EQ(store.find(u"иВАН"_s).value_or(User{}).name, u"Иван"_s);
    EXPECT_FALSE(store.find(u"user3000"_s));
    // A separate store adds USER3000; the store opened earlier must find it at its next lookup,
    // under the spelling that was written.
    ASSERT_TRUE(UserStore(file()).write(u"USER3000"_s, QString())); // another copy
    EXPECT_EQ(store.find(u"user3000"_s).value_or(User{}).name, u"USER3000"_s);
}
