// SPDX-License-Identifier: GPL-3.0-or-later
// small_disk.h: a small disk of the test's own (a tmpfs) to fill up or make read-only, as a
// real disk gets. It is mounted in a mount namespace of the test process's own: nothing
// outside sees it, and it goes when the process ends. Where the test may not mount (not
// root, no namespaces), available() is false and the test says why it does without.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tarnwick::test {

class SmallDisk
{
public:
    // Mounts the disk on folder, which must exist. Processes the test starts see it too.
    explicit SmallDisk(const QString& folder, int kibibytes = 512)
        : m_folder(QFile::encodeName(folder))
    {
        const QByteArray size = "size=" + QByteArray::number(kibibytes) + "k";
        m_mounted = ownMounts() && ::mount("tarnwick-test", m_folder.constData(), "tmpfs", 0,
                                           size.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool available() const { return m_mounted; }

    // Fills the disk until not one more byte can be written (one large file, then files of a
    // byte each until one does not take it); then gives back pagesLeft pages of 4 KiB.
    void fill(int pagesLeft = 0)
    {
        const QString folder = QFile::decodeName(m_folder);
        const QString filler = QDir(folder).filePath(QStringLiteral("filler"));
        writeUntilFull(filler, 64 * 1024);
        for (int i = 0; writeUntilFull(QDir(folder).filePath(QStringLiteral("filler%1").arg(i)), 1);
             ++i) {
        }
        QFile(filler).resize(qMax<qint64>(0, QFileInfo(filler).size() - pagesLeft * 4096));
    }

    // Read-only from now on; false where it cannot be made so.
    bool makeReadOnly()
    {
        return m_mounted && ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                                    nullptr) == 0;
    }

private:
    // Mounts of this process's own, once: what it mounts stays unseen outside.
    static bool ownMounts()
    {
        static const bool own = ::unshare(CLONE_NEWNS) == 0 &&
                                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return own;
    }

    // Writes chunks of size bytes to a new file until one is refused; whether any was taken.
    static bool writeUntilFull(const QString& path, int size)
    {
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return false;
        const QByteArray chunk(size, 'x');
        bool took = false;
        while (::write(fd, chunk.constData(), size_t(chunk.size())) > 0)
            took = true;
        ::close(fd);
        return took;
    }

    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace tarnwick::test
