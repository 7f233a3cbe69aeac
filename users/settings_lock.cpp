// SPDX-License-Identifier: GPL-3.0-or-later
// settings_lock.cpp: the settings lock. QLockFile takes over by itself a lock whose holder it
// can tell has ended (its process is gone, or is another program now); it waits 30 seconds for
// one it cannot read, and forever for a folder in its place, while QSettings would wait with
// it. Both are no running copy's, and are taken over here at once. QSettings takes the lock
// only to write, and the store's QSettings never writes: only this lock is ever waited for.
#include "users/settings_lock.h"

#include "common/whole_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// Qt writes five short lines into a lock: a larger file is none of its, and reading it
// through would take long.
constexpr qint64 largestLock = 4096;

Failure lockFailure(QLockFile::LockError error)
{
    if (error == QLockFile::LockFailedError)
        return {u"файл занят другой копией программы"_s};
    if (error == QLockFile::PermissionError)
        return {u"нет права на запись"_s};
    return {u"файл блокировки не создаётся (на диске нет места?)"_s};
}

// Clears path of what is no lock file: a link goes (the link alone, never what it leads to),
// and so do an empty folder and a FIFO, socket or device node, which hold nothing of the
// reader's (and a FIFO would stop a reader of it until it is written). A folder with anything
// in it is the reader's to look at: it is said, and nothing in it touched.
std::optional<Failure> clearNonFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0 || S_ISREG(st.st_mode))
        return std::nullopt;
    const bool folder = S_ISDIR(st.st_mode);
    if ((folder ? ::rmdir(name.constData()) : ::unlink(name.constData())) == 0 || errno == ENOENT)
        return std::nullopt;
    if (folder && (errno == ENOTEMPTY || errno == EEXIST))
        return Failure{
            u"на месте файла блокировки «%1» стоит папка, и в ней есть файлы: "
            u"уберите её, чтобы настройки сохранялись"_s.arg(QDir::toNativeSeparators(path))};
    return Failure{u"на месте файла блокировки «%1» стоит не файл, и он не удаляется (%2)"_s.arg(
        QDir::toNativeSeparators(path), whyNotWritten(errno))};
}

// Whether the lock file is no running copy's because Qt's own reading of it finds no holder
// in it (a process, its host and its program): a file of another kind or a lock whose writing
// was cut short. An empty one younger than a second may be a lock being written right now.
bool holderUnreadable(const QLockFile& lock)
{
    struct stat st;
    if (::lstat(QFile::encodeName(lock.fileName()).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_size > largestLock)
        return true;
    qint64 pid = 0;
    QString host, program;
    if (lock.getLockInfo(&pid, &host, &program))
        return false;
    return st.st_size > 0 || ::time(nullptr) - st.st_mtime > 1;
}

enum class Outcome { Taken, Held, Failed };

// One try: what is no lock cleared, a lock nobody holds taken over, and the lock taken.
Outcome tryTaking(QLockFile& lock, std::optional<Failure>& failure)
{
    // Qt looks at ".rmlock" beside the lock while it takes a stale lock over.
    for (const QString& path : {lock.fileName(), lock.fileName() + u".rmlock"_s})
        if ((failure = clearNonFile(path)))
            return Outcome::Failed;
    // Removed only when no process holds it open and locked, as a running copy does.
    if (holderUnreadable(lock))
        lock.removeStaleLockFile();
    if (lock.tryLock(0))
        return Outcome::Taken;
    if (lock.error() == QLockFile::LockFailedError)
        return Outcome::Held;
    failure = lockFailure(lock.error());
    return Outcome::Failed;
}

} // namespace

Result<void> takeSettingsLock(QLockFile& lock, LockWait* wait)
{
    std::optional<Failure> failure;
    Outcome outcome = tryTaking(lock, failure);
    // A running copy holds the lock while it writes the file, a moment: a short wait mostly
    // sees it done without a window.
    const QDeadlineTimer shortWait(300);
    while (outcome == Outcome::Held && !shortWait.hasExpired()) {
        QThread::msleep(20);
        outcome = tryTaking(lock, failure);
    }
    if (outcome == Outcome::Held && wait)
        wait->waitWhile([&] { return (outcome = tryTaking(lock, failure)) == Outcome::Held; });
    if (outcome == Outcome::Taken)
        return {};
    return outcome == Outcome::Failed ? *failure : lockFailure(QLockFile::LockFailedError);
}

} // namespace tarnwick
