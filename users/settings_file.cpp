// SPDX-License-Identifier: GPL-3.0-or-later
// settings_file.cpp: the careful change of the settings file. QSettings makes the new text,
// in the INI form every earlier file is in, in a folder of the change's own beside the file;
// the careful writer puts it in place.
#include "settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QSettings>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

Failure lockFailure(QLockFile::LockError error)
{
    if (error == QLockFile::LockFailedError)
        return {u"файл занят другой копией программы"_s};
    if (error == QLockFile::PermissionError)
        return {u"нет права на запись"_s};
    return {u"файл блокировки не создаётся (на диске нет места?)"_s};
}

// A folder of this change's own beside the file (so on the same disk, as private as the
// file's own): ".Tarnwick.ini-XXXXXX".
Result<QString> makeStage(const QString& path)
{
    const QFileInfo file(path);
    QByteArray name =
        QFile::encodeName(file.absolutePath() + u"/."_s + file.fileName() + u"-XXXXXX"_s);
    if (!::mkdtemp(name.data()))
        return Failure{whyNotWritten(errno)};
    return QFile::decodeName(name);
}

// The file's bytes; none when it cannot be read, empty when it is not there.
std::optional<QByteArray> contentsOf(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QVariantMap everything(const QSettings& settings)
{
    QVariantMap all;
    for (const QString& key : settings.allKeys())
        all.insert(key, settings.value(key));
    return all;
}

// Whether the values read back are those set: an INI file gives a number back as text, a
// list of one as that text and an empty list as no value.
bool readBackAsSet(const QVariantMap& read, const QVariantMap& set)
{
    if (read.keys() != set.keys())
        return false;
    for (auto r = read.begin(), s = set.begin(); r != read.end(); ++r, ++s)
        if (r->typeId() == s->typeId() ? *r != *s : r->toString() != s->toString())
            return false;
    return true;
}

// The edited text, made by QSettings in copy. QSettings may not notice a full disk there, so
// the text counts only when it reads back as meant; it is read back under another name,
// since QSettings would give back what it holds of copy, not what the disk holds.
Result<QByteArray> editedText(const QString& copy, const std::function<void(QSettings&)>& edit,
                              FileOutput& output)
{
    QVariantMap meant;
    {
        QSettings staged(copy, QSettings::IniFormat);
        edit(staged);
        meant = everything(staged);
        staged.sync();
        if (staged.status() == QSettings::AccessError)
            return Failure{u"новый текст настроек не записывается"_s};
    }
    const std::optional<QByteArray> text = contentsOf(copy);
    const QString check = copy + u".check"_s;
    if (!text)
        return Failure{u"новый текст настроек не читается"_s};
    if (Result<void> copied = writeWholeFile(check, *text, LinkAtPath::Refuse, 0600, output);
        !copied)
        return Failure{copied.reason()};
    if (!readBackAsSet(everything(QSettings(check, QSettings::IniFormat)), meant))
        return Failure{u"новый текст настроек записался не весь"_s};
    return *text;
}

qint64 milliseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

// The file's time of change, to the millisecond; none when there is no file.
std::optional<qint64> changedAt(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return milliseconds(st.st_mtim);
}

// QSettings takes a file of the size and the time (to the millisecond) it read last for that
// file unchanged, and does not read it again: the new file is dated at least a millisecond
// after the one it replaced.
void dateAfter(const QString& path, std::optional<qint64> replaced)
{
    const std::optional<qint64> now = changedAt(path);
    if (!replaced || !now || *now > *replaced)
        return;
    const qint64 later = *replaced + 1;
    const timespec times[2] = {{0, UTIME_OMIT},
                               {time_t(later / 1000), long(later % 1000) * 1'000'000}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

} // namespace

Result<void> changeSettingsFile(const QString& path, const std::function<void(QSettings&)>& edit,
                                FileOutput& output)
{
    QLockFile lock(path + u".lock"_s); // the lock QSettings takes for the file
    if (!lock.tryLock(10000))
        return lockFailure(lock.error());
    const Result<QString> stage = makeStage(path);
    if (!stage)
        return Failure{stage.reason()};
    const auto removeStage = qScopeGuard([&stage] { QDir(*stage).removeRecursively(); });
    const std::optional<QByteArray> current = contentsOf(path);
    if (!current)
        return Failure{u"файл настроек не читается"_s};
    const QString copy = *stage + u"/settings.ini"_s;
    if (!current->isEmpty())
        if (Result<void> copied = writeWholeFile(copy, *current, LinkAtPath::Refuse, 0600, output);
            !copied)
            return copied;
    const Result<QByteArray> text = editedText(copy, edit, output);
    if (!text)
        return Failure{text.reason()};
    const std::optional<qint64> replaced = changedAt(path);
    const Result<void> written = writeWholeFile(path, *text, LinkAtPath::Refuse, 0600, output);
    if (written)
        dateAfter(path, replaced);
    return written;
}

} // namespace tarnwick
