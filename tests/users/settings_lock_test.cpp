// SPDX-License-Identifier: GPL-3.0-or-later
// The settings lock: whatever no running copy holds is taken over at once, without a wait;
// a lock a running copy holds is waited for through the seam, and the reader may give up.
#include "support/quest_files.h"
#include "users/settings_file.h"
#include "users/user_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Counts the waits asked for; does what the test says while one "shows", and gives up when
// the lock is held still after that.
struct CountingWait : LockWait
{
    // Returning true means the lock was freed during the wait; false means it is still held, which
    // the change reads as giving up.
    bool waitWhile(const std::function<bool()>& stillHeld) override
    {
        ++waits;
        if (meanwhile)
            meanwhile();
        // The lock is checked after meanwhile has run, so a test can free it in meanwhile and the
        // wait ends with the lock free.
        return !stillHeld();
    }
    std::function<void()> meanwhile;
    int waits = 0;
};

// The content each case starts from, Default alone, so a successful change leaves exactly two
// users.
const QByteArray oldSettings = "[Users]\nDefault=\n";

// Adds one empty key, alice, through the locked change, using the given wait when a running copy
// holds the lock.
Result<void> addAlice(const QString& ini, LockWait* wait)
{
    return changeSettingsFile(
        ini, [](QSettings& s) { s.setValue(u"Users/alice"_s, QString()); }, systemFileOutput(),
        wait);
}

} // namespace

TEST(SettingsLock, WhatNoRunningCopyHoldsIsTakenOverAtOnce)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString& lock, QuestDir& dir)> put;
    };
    // The host name is written into the lock files below, in the process id, program name and host
    // layout of QLockFile.
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    for (const Case& c : {
             Case{"an empty folder", [](const QString&lock, QuestDir&) { QDir().mkdir(lock); }},
             Case{"bytes that are no lock, just written",
                  [](const QString&lock, QuestDir&dir) {
                      // Bytes in no lock layout, written just now, so a fresh timestamp alone must
                      // not make them count as held.
                      dir.write(QFileInfo(lock).fileName(), QByteArray("\x93\x01garbage\xff", 11));
                  }},
             Case{
                 "an empty file, a minute old",
                 [](const QString&lock, QuestDir&dir) {
                     dir.write(QFileInfo(lock).fileName(), QByteArray());
                     // Access and modification times both set a minute back; a flags value of 0
                     // makes utimensat follow links.
                     const timespec old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
                     ::utimensat(AT_FDCWD, QFile::encodeName(lock).constData(), old, 0);
                 }},
             Case{"a lock of a process that has ended",
                  [host](const QString&lock, QuestDir&dir) {
                      dir.write(QFileInfo(lock).fileName(), "999999999\ntarnwick\n" + host + "\n");
                  }},
             Case{"a file far larger than a lock",
                  [](const QString&lock, QuestDir&dir) {
                      // A megabyte of one byte, far beyond any real lock file.
                      dir.write(QFileInfo(lock).fileName(), QByteArray(1 << 20, 'x'));
                  }},
             Case{"a FIFO, which a reader of it would wait on",
                  [](const QString&lock, QuestDir&) {
                      ::mkfifo(QFile::encodeName(lock).constData(), 0600);
                  }},
             Case{"a FIFO beside it where Qt takes a stale lock over",
                  [host](const QString&lock, QuestDir&dir) {
                      // The ".rmlock" beside the lock is a FIFO, so a reader that opened it to
                      // take the stale lock over would block.
                      dir.write(QFileInfo(lock).fileName(), "999999999\ntarnwick\n" + host + "\n");
                      ::mkfifo(QFile::encodeName(lock + u".rmlock"_s).constData(), 0600);
                  }},
             Case{"a link to the reader's file",
                  [](const QString&lock, QuestDir&dir) {
                      // The lock path is a link to own.txt, which must survive with its contents.
                      QFile::link(dir.write(u"own.txt"_s, QByteArray("mine")), lock);
                  }},
         }) {
        SCOPED_TRACE(c.what);
        QuestDir dir;
        const QString ini = dir.write(u"Tarnwick.ini"_s, oldSettings);
        const QString lock = ini + u".lock"_s;
        c.put(lock, dir);
        CountingWait wait;
        ASSERT_TRUE(addAlice(ini, &wait));
        // No case waits: each lock is taken over at once.
        EXPECT_EQ(wait.waits, 0);
        EXPECT_EQ(UserStore(ini).users().size(), 2);
        // isSymLink is checked too, because exists is false for a link whose target is gone.
        EXPECT_FALSE(QFileInfo(lock).exists() || QFileInfo(lock).isSymLink());
        // Only the link case makes own.txt; where it exists, it is unchanged.
        if (QFileInfo::exists(dir.path(u"own.txt"_s))) {
            EXPECT_EQ(readFile(dir.path(u"own.txt"_s)), QByteArray("mine"));
        }
    }
}

TEST(SettingsLock, AFolderWithFilesIsNeverEmptiedAndSaidAtOnce)
{
    QuestDir dir;
    const QString ini = dir.write(u"Tarnwick.ini"_s, oldSettings);
    ASSERT_TRUE(QDir().mkdir(ini + u".lock"_s));
    // The folder holds a file, so it can't be taken over like the empty one in the cases above.
    dir.write(u"Tarnwick.ini.lock/kept.txt"_s, QByteArray("the reader's"));
    CountingWait wait;
    const Result<void> changed = addAlice(ini, &wait);
    ASSERT_FALSE(changed);
    // The change fails at once with a reason, without a wait, and both the folder's file and the
    // settings stay as they were.
    EXPECT_TRUE(changed.reason().contains(u"стоит папка"_s)) << changed.reason().toStdString();
    EXPECT_EQ(wait.waits, 0);
    EXPECT_EQ(readFile(dir.path(u"Tarnwick.ini.lock/kept.txt"_s)), QByteArray("the reader's"));
    EXPECT_EQ(readFile(ini), oldSettings);
}

TEST(SettingsLock, ALockARunningCopyHoldsIsWaitedForUntilItIsFreeOrTheReaderGivesUp)
{
    QuestDir dir;
    const QString ini = dir.write(u"Tarnwick.ini"_s, oldSettings);
    // tryLock(0) takes the lock without waiting; this process is running, so the lock counts as
    // held by a running copy.
    QLockFile held(ini + u".lock"_s); // this process runs, as another copy would
    ASSERT_TRUE(held.tryLock(0));

    CountingWait freed;
    // The lock is released during the one wait, so the change then goes through.
    freed.meanwhile = [&held] { held.unlock(); };
    ASSERT_TRUE(addAlice(ini, &freed));
    EXPECT_EQ(freed.waits, 1);
    EXPECT_EQ(UserStore(ini).users().size(), 2);

    // The lock is taken again for the cases that must fail.
    ASSERT_TRUE(held.tryLock(0));
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "the reader gives up" : "nobody to show the wait");
        CountingWait givesUp;
        const QByteArray before = readFile(ini);
        const Result<void> changed = changeSettingsFile(
            ini, [](QSettings& s) { s.setValue(u"Users/bob"_s, QString()); }, systemFileOutput(),
            shown ? &givesUp : nullptr);
        ASSERT_FALSE(changed);
        EXPECT_EQ(changed.reason(), u"файл занят другой копией программы"_s);
        EXPECT_EQ(readFile(ini), before);
        EXPECT_EQ(givesUp.waits, shown ? 1 : 0);
    }
    // The store tells the reader the existing way: the settings are not kept this time.
    UserStore store(ini);
    CountingWait givesUp;
    // The store passes its wait to the change; the write fails after one wait, and the reason is
    // kept for the notice that says the settings are not kept.
    store.setLockWait(&givesUp);
    EXPECT_FALSE(store.write(u"carol"_s, QString()));
    EXPECT_EQ(givesUp.waits, 1);
    const std::optional<MessageBoxRequest> notice = store.unkeptNotice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->prompt.contains(u"файл занят другой копией программы"_s));
}
