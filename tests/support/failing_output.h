// SPDX-License-Identifier: GPL-3.0-or-later
// failing_output.h: file outputs for the careful writer that fail as a disk does: full after
// so many bytes, or failing to sync or to close.
#pragma once

#include "common/whole_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace tarnwick::test {

// Takes room bytes in all, then answers every write with ENOSPC (a write that would cross
// the edge writes up to it, as write(2) does on a disk filling up).
class DiskFullAfter : public FileOutput
{
public:
    explicit DiskFullAfter(qint64 room) : m_room(room) {}
    ssize_t write(int fd, const char* data, size_t size) override
    {
        if (m_room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t written = FileOutput::write(fd, data, size_t(qMin<qint64>(m_room, size)));
        if (written > 0)
            m_room -= written;
        return written;
    }

private:
    qint64 m_room;
};

// Writes, then fails to get the bytes onto the disk (EIO), at the sync or at the close.
class BrokenDisk : public FileOutput
{
public:
    enum Step { Sync, Close };
    explicit BrokenDisk(Step step) : m_step(step) {}
    int sync(int fd) override { return fail(Sync) ? -1 : FileOutput::sync(fd); }
    int close(int fd) override
    {
        const int closed = FileOutput::close(fd); // closed all the same, as close(2) does
        return fail(Close) ? -1 : closed;
    }

private:
    bool fail(Step step) const
    {
        if (step != m_step)
            return false;
        errno = EIO;
        return true;
    }
    Step m_step;
};

// Writes as the system does, counting the files it gets onto the disk, each after a wait: a
// disk slow enough that turns come faster than their files are written.
class SlowDisk : public FileOutput
{
public:
    explicit SlowDisk(std::chrono::milliseconds wait = {}) : m_wait(wait) {}
    int sync(int fd) override
    {
        std::this_thread::sleep_for(m_wait);
        ++synced;
        return FileOutput::sync(fd);
    }
    std::atomic<int> synced{0};

private:
    std::chrono::milliseconds m_wait;
};

} // namespace tarnwick::test
