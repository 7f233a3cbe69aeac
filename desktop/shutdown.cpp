// SPDX-License-Identifier: GPL-3.0-or-later
// shutdown.cpp: emptyTempFolder and quitGame.
#include "desktop/shutdown.h"

#include "common/whole_file.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// A file descriptor closed when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The names of the regular files and links directly in the open folder; folders and other
// kinds stay out. A link goes as a file does: removing it never touches what it leads to.
std::vector<std::string> removableEntries(const Fd& folder)
{
    std::vector<std::string> names;
    forEachEntry(folder.get(), ".", [&names](int, const char* name, const struct stat& entry) {
        if (S_ISREG(entry.st_mode) || S_ISLNK(entry.st_mode))
            names.emplace_back(name);
    });
    return names;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

void emptyTempFolder(const QString& folder, const RemoveTempFile& removeFile)
{
    const Fd parent(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.get() < 0)
        return;
    // O_NOFOLLOW: a "Temp" that is a link (to a folder or a file) is not ours to clean.
    Fd temp(::openat(parent.get(), "Temp", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (temp.get() < 0)
        return;
    // Step 1: delete every file and link in it; nothing to delete counts as a failure.
    const std::vector<std::string> files = removableEntries(temp);
    if (files.empty())
        return;
    bool deletedAll = true;
    for (const std::string& name : files) {
        const bool gone = removeFile ? removeFile(temp.get(), name.c_str())
                                     : ::unlinkat(temp.get(), name.c_str(), 0) == 0;
        deletedAll = deletedAll && gone;
    }
    if (!deletedAll)
        return;
    // Step 2: remove the folder, which fails while anything is left in it. Only the folder
    // that was cleaned: a link or another folder put in its place meanwhile stays.
    struct stat cleaned;
    struct stat now;
    if (::fstat(temp.get(), &cleaned) != 0 ||
        ::fstatat(parent.get(), "Temp", &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(cleaned, now))
        return;
    ::unlinkat(parent.get(), "Temp", AT_REMOVEDIR);
}

void quitGame(const QString& tempParent)
{
    emptyTempFolder(tempParent);
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace tarnwick
