// SPDX-License-Identifier: GPL-3.0-or-later
// resume_writer.cpp: the resume files' own thread.
#include "resume/resume_writer.h"

#include "resume/resume_store.h"

#include <algorithm>

namespace tarnwick {

ResumeWriter::~ResumeWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ResumeWriter::setWritten(std::function<void()> written)
{
    const std::lock_guard lock(m_mutex);
    m_written = std::move(written);
}

void ResumeWriter::hand(std::shared_ptr<const ResumeFile> file)
{
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        wake = m_idle; // a thread that is writing or waiting for a pause is not woken
        m_lastHanded = Clock::now();
        if (m_waiting.empty())
            m_firstWaiting = m_lastHanded;
        const auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
                                       [&](const auto& f) { return f->path == file->path; });
        if (same != m_waiting.end())
            *same = std::move(file); // that state is past: only the latest is kept
        else
            m_waiting.push_back(std::move(file));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { work(); });
    }
    if (wake)
        m_changed.notify_all();
}

void ResumeWriter::flush()
{
    std::unique_lock lock(m_mutex);
    ++m_hurried;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_waiting.empty() && !m_writing; });
    --m_hurried;
}

void ResumeWriter::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_idle = true;
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_ending; });
        m_idle = false;
        // Woken by a flush, the end or the time: hand does not wake a thread that waits here.
        while (!m_waiting.empty() && !m_ending && m_hurried == 0) {
            const Clock::time_point due =
                std::min(m_lastHanded + m_quiet, m_firstWaiting + m_longest);
            if (Clock::now() >= due)
                break;
            m_changed.wait_until(lock, due);
        }
        if (m_waiting.empty())
            return; // ending, and nothing left to write
        std::shared_ptr<const ResumeFile> file = std::move(m_waiting.front());
        m_waiting.erase(m_waiting.begin());
        const std::function<void()> written = m_written;
        m_writing = true;
        lock.unlock();
        m_store.write(*file);
        file.reset(); // when it is the state's last copy, it goes here, not under the lock
        if (written)
            written();
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

} // namespace tarnwick
