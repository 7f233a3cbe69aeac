// SPDX-License-Identifier: GPL-3.0-or-later
// settings_file.cpp: the careful change of the settings file. QSettings makes the new text,
// in the INI form every earlier file is in, in a folder of the change's own beside the file;
// the careful writer puts it in place.
#include "users/settings_file.h"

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
#include <unistd.h>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString stageFile = u"settings.ini"_s;
const QString stageCheck = u"settings.ini.check"_s;

// A folder of this change's own beside the file (so on the same disk, as private as the
// file's own): ".Tarnwick.ini-XXXXXX", named as isStageName knows it.
Result<QString> makeStage(const QString& path)
{
    const QFileInfo file(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name =
            QFile::encodeName(file.absolutePath() + u"/."_s + file.fileName() + u"-XXXXXX"_s);
        if (!::mkdtemp(name.data()))
            return Failure{whyNotWritten(errno)};
        const QString made = QFile::decodeName(name);
        if (isStageName(QFileInfo(made).fileName(), path))
            return made;
        ::rmdir(name.constData());
    }
    return Failure{whyNotWritten(EEXIST)};
}

// Whether name is one the stage holds: its copy of the settings, the copy's check, QSettings'
// lock of the copy, and the new files the careful writer and QSettings write them through.
bool isStagedName(QStringView name)
{
    if (name == stageFile || name == stageCheck || name == QString(stageFile + u".lock"_s))
        return true;
    const QStringView written =
        name.chopped(std::min<qsizetype>(name.size(), temporaryNameSuffixBytes));
    return (written == stageFile || written == stageCheck) && name[written.size()] == u'.' &&
           name.size() == written.size() + temporaryNameSuffixBytes;
}

// Removes a stage a change cut short left in the folder: a folder of the reader's, holding
// only the stage's own files, all of which (and the folder) have been left alone for a minute.
void removeStage(int folder, const char* name, uid_t reader, time_t now)
{
    QList<QByteArray> files;
    bool onlyStaged = true;
    const bool opened =
        forEachEntry(folder, name, [&](int, const char* file, const struct stat& entry) {
            onlyStaged = onlyStaged && isStagedName(QFile::decodeName(file)) &&
                         mayRemoveLeftover(entry, reader, now);
            files.append(file);
        });
    if (!opened || !onlyStaged)
        return;
    const int stage = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (stage < 0)
        return;
    for (const QByteArray& file : std::as_const(files))
        ::unlinkat(stage, file.constData(), 0);
    ::close(stage);
    ::unlinkat(folder, name, AT_REMOVEDIR);
}

// The stages that changes cut short left beside the file at path, looked for once in this
// process, as the careful writer looks for its own (see firstTimeFor).
void removeStagesOnce(const QString& path)
{
    if (!firstTimeFor(u"stages\n"_s + path))
        return;
    const uid_t reader = ::geteuid();
    const time_t now = ::time(nullptr);
    forEachEntry(AT_FDCWD, QFile::encodeName(QFileInfo(path).absolutePath()),
                 [&](int folder, const char* name, const struct stat& entry) {
                     if (isStageName(QFile::decodeName(name), path) && S_ISDIR(entry.st_mode) &&
                         entry.st_uid == reader && now - entry.st_mtime > 60)
                         removeStage(folder, name, reader, now);
                 });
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
    const QString check = QFileInfo(copy).dir().filePath(stageCheck);
    if (!text)
        return Failure{u"новый текст настроек не читается"_s};
    if (Result<void> copied =
            writeWholeFile(check, *text, LinkAtPath::Refuse, 0600, output, Leftovers::NoneThere);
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

bool isStageName(QStringView name, const QString& path)
{
    const QString prefix = u'.' + QFileInfo(path).fileName() + u'-';
    return name.size() == prefix.size() + 6 && name.startsWith(prefix) &&
           isOwnTemporarySuffix(name.sliced(prefix.size()));
}

Result<void> changeSettingsFile(const QString& path, const std::function<void(QSettings&)>& edit,
                                FileOutput& output, LockWait* wait)
{
    QLockFile lock(path + u".lock"_s); // the lock QSettings takes for the file
    if (Result<void> taken = takeSettingsLock(lock, wait); !taken)
        return taken;
    removeStagesOnce(path);
    const Result<QString> stage = makeStage(path);
    if (!stage)
        return Failure{stage.reason()};
    const auto removeStage = qScopeGuard([&stage] { QDir(*stage).removeRecursively(); });
    const std::optional<QByteArray> current = contentsOf(path);
    if (!current)
        return Failure{u"файл настроек не читается"_s};
    const QString copy = *stage + u'/' + stageFile;
    if (!current->isEmpty())
        if (Result<void> copied = writeWholeFile(copy, *current, LinkAtPath::Refuse, 0600, output,
                                                 Leftovers::NoneThere);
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
