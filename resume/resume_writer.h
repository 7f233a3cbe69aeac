// SPDX-License-Identifier: GPL-3.0-or-later
// resume_writer.h: ResumeWriter, which writes resume files on a thread of its own, so that a
// turn never waits for the disk. Of the files handed to it and not yet written it keeps the
// latest state of each, in the order they came, and writes once they pause: a quick
// succession of turns is one write, and the disk is left alone while they run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnwick {

class ResumeStore;
struct ResumeFile;

class ResumeWriter
{
public:
    using Clock = std::chrono::steady_clock;
    // quiet: how long no file must be handed before the writing starts; longest: how long
    // a file waits at most while they keep coming.
    explicit ResumeWriter(ResumeStore& store, Clock::duration quiet = std::chrono::milliseconds(10),
                          Clock::duration longest = std::chrono::milliseconds(200))
        : m_store(store), m_quiet(quiet), m_longest(longest)
    {}
    // Writes what it still holds first.
    ~ResumeWriter();
    ResumeWriter(const ResumeWriter&) = delete;
    ResumeWriter& operator=(const ResumeWriter&) = delete;

    // Called on the writer's thread after each file written or not (the store knows which).
    void setWritten(std::function<void()> written);
    // The file is made on the caller's thread: a state is never copied on the writer's.
    void hand(std::shared_ptr<const ResumeFile> file);
    // Returns once every file handed so far is written (or failed), without waiting for a
    // pause.
    void flush();

private:
    void work();

    ResumeStore& m_store;
    const Clock::duration m_quiet;
    const Clock::duration m_longest;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_written;
    std::vector<std::shared_ptr<const ResumeFile>> m_waiting; // one per path
    bool m_idle = false;                                      // the thread waits for a file
    bool m_writing = false;
    Clock::time_point m_lastHanded;   // of any file
    Clock::time_point m_firstWaiting; // since when files have waited
    int m_hurried = 0;                // flushes waiting: no pause is waited for
    bool m_ending = false;
    std::thread m_thread; // started with the first file
};

} // namespace tarnwick
