// SPDX-License-Identifier: GPL-3.0-or-later
// whole_file.cpp: the careful writer. The new file is made by this writer alone (O_EXCL), so
// nobody's file or link is opened for writing; rename(2) then replaces what stands at the
// path, a link included, and never follows it.
#include "common/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

ssize_t FileOutput::write(int fd, const char* data, size_t size)
{
    return ::write(fd, data, size);
}

int FileOutput::sync(int fd)
{
    return ::fsync(fd);
}

int FileOutput::close(int fd)
{
    return ::close(fd);
}

FileOutput& systemFileOutput()
{
    static FileOutput output;
    return output;
}

QString whyNotWritten(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return u"на диске нет места"_s;
    case EROFS:
        return u"диск доступен только для чтения"_s;
    case EACCES:
    case EPERM:
        return u"нет права на запись"_s;
    case ENAMETOOLONG:
        return u"слишком длинное имя файла"_s;
    case ENOENT:
    case ENOTDIR:
        return u"такой папки нет"_s;
    case EISDIR:
        return u"на этом месте папка"_s;
    default:
        return u"ошибка записи (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

namespace {

Failure failed(int error)
{
    return {whyNotWritten(error)};
}

struct NewFile
{
    int fd = -1;
    QByteArray path;
};

// Six letters and digits that isOwnTemporarySuffix takes for the writer's own.
QByteArray newSuffix()
{
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(temporaryNameLetters, '\0');
    do {
        for (char& c : suffix)
            c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    } while (!isOwnTemporarySuffix(QString::fromLatin1(suffix)));
    return suffix;
}

// A file of a new name beside the target: "name.XXXXXX".
Result<NewFile> createBeside(const QByteArray& target, mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = target + '.' + newSuffix();
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return NewFile{fd, name};
        if (errno != EEXIST)
            return failed(errno);
    }
    return failed(EEXIST);
}

// Every byte, or the error that stopped them: a short write is followed up, never taken for
// done, and a write that takes nothing is a full disk.
int writeAll(FileOutput& output, int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = output.write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

// Fills the new file, on the disk, and closes it (also when filling failed). 0, or the error.
int fill(FileOutput& output, const NewFile& file, const QByteArray& bytes,
         std::optional<mode_t> keptMode)
{
    int error = keptMode && ::fchmod(file.fd, *keptMode) != 0 ? errno : 0;
    if (error == 0)
        error = writeAll(output, file.fd, bytes);
    if (error == 0 && output.sync(file.fd) != 0)
        error = errno;
    if (output.close(file.fd) != 0 && error == 0)
        error = errno;
    return error;
}

// The new name lasts through a crash too. A folder that cannot be synced (some file systems
// refuse) holds it all the same.
void syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Removes the leftovers of earlier writes of files like path from its folder, the first time
// this process writes one there (see firstTimeFor). The entries are looked at and removed by
// name within the folder, never through a link.
void removeLeftovers(const QString& path)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!firstTimeFor(folder + u'\n' + target.suffix().toCaseFolded()))
        return;
    const uid_t reader = ::geteuid();
    const time_t now = ::time(nullptr);
    const QString targetName = target.fileName();
    forEachEntry(AT_FDCWD, QFile::encodeName(folder),
                 [&](int at, const char* name, const struct stat& entry) {
                     if (isLeftoverName(QFile::decodeName(name), targetName) &&
                         mayRemoveLeftover(entry, reader, now))
                         ::unlinkat(at, name, 0);
                 });
}

} // namespace

bool firstTimeFor(const QString& key)
{
    static std::mutex guard; // resume files are written on a thread of their own
    static QSet<QString> looked;
    const std::lock_guard lock(guard);
    if (looked.contains(key))
        return false;
    looked.insert(key);
    return true;
}

bool forEachEntry(int at, const QByteArray& name, const EntryLook& look)
{
    const int folder =
        ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    DIR* entries = ::fdopendir(folder);
    if (!entries) {
        ::close(folder);
        return false;
    }
    while (const dirent* entry = ::readdir(entries)) {
        struct stat st;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
            ::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            look(folder, entry->d_name, st);
    }
    ::closedir(entries); // closes folder too
    return true;
}

bool isOwnTemporarySuffix(QStringView suffix)
{
    if (suffix.size() != temporaryNameLetters)
        return false;
    bool small = false, capital = false, digit = false;
    for (const QChar c : suffix) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            small = true;
        else if (u >= u'A' && u <= u'Z')
            capital = true;
        else if (u >= u'0' && u <= u'9')
            digit = true;
        else
            return false;
    }
    return int(small) + int(capital) + int(digit) >= 2;
}

bool mayRemoveLeftover(const struct stat& entry, uid_t reader, time_t now)
{
    return S_ISREG(entry.st_mode) && entry.st_uid == reader && now - entry.st_mtime > 60;
}

bool isLeftoverName(QStringView name, QStringView target)
{
    const qsizetype dot = name.size() - temporaryNameSuffixBytes;
    if (dot < 1 || name[dot] != u'.' || !isOwnTemporarySuffix(name.sliced(dot + 1)))
        return false;
    const QStringView written = name.first(dot); // the name of the file being written
    const qsizetype endingAt = target.lastIndexOf(u'.');
    if (endingAt <= 0) // no ending ("name", ".hidden"): that very name
        return written == target;
    const QStringView ending = target.sliced(endingAt); // ".resume"
    return written.size() > ending.size() && written.endsWith(ending, Qt::CaseInsensitive);
}

Result<void> writeWholeFile(const QString& path, const QByteArray& bytes, LinkAtPath atLink,
                            mode_t mode, FileOutput& output, Leftovers leftovers)
{
    if (leftovers == Leftovers::RemoveOnce)
        removeLeftovers(path);
    const QByteArray target = QFile::encodeName(path);
    struct stat old;
    const bool exists = ::lstat(target.constData(), &old) == 0;
    if (exists && S_ISLNK(old.st_mode) && atLink == LinkAtPath::Refuse)
        return Failure{u"на этом месте стоит ссылка, а через ссылку файл не записывается"_s};
    const Result<NewFile> file = createBeside(target, mode);
    if (!file)
        return Failure{file.reason()};
    std::optional<mode_t> keptMode;
    if (exists && S_ISREG(old.st_mode))
        keptMode = old.st_mode & mode & 07777;
    int error = fill(output, *file, bytes, keptMode);
    if (error == 0 && ::rename(file->path.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(file->path.constData());
        return failed(error);
    }
    syncFolder(path);
    return {};
}

bool madeOwnFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(folder) &&
           QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace tarnwick
