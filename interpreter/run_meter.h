// SPDX-License-Identifier: GPL-3.0-or-later
// run_meter.h: how much a turn may do and how much it has done: the limits, the lines run and
// read and the bytes read, the watcher's countdown, the room the state may take, and why the
// turn stopped. Every line a run takes, one by one or in a straight run, and every line a
// search or the label scan reads, is counted here and nowhere else.
#pragma once

#include "interpreter/run_watcher.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace tarnwick {

// Why the last run was stopped before its natural end.
enum class RunStop {
    None,
    Error,
    LineBudget,
    ReadBudget,
    StateTooLarge, // the screen, the inventory and the variables outgrew RunLimits::stateBytes
    Interrupted,   // the watcher stopped it (the reader did)
};

// Whether a turn that stopped so was cut short by a limit or by its watcher, rather than
// ended by the quest or by an error.
inline bool cutShort(RunStop stop)
{
    return stop == RunStop::LineBudget || stop == RunStop::ReadBudget ||
           stop == RunStop::StateTooLarge || stop == RunStop::Interrupted;
}

// How much a run may do before it counts as stuck; negative: no limit.
struct RunLimits
{
    qint64 linesRun = -1;  // lines executed
    qint64 linesRead = -1; // lines read: each line run, each line a reading search passes,
                           // each label line a jump lands on, each line the label scan passes
    qint64 bytesRead = -1; // the bytes of those lines, their line ends included
    // What the state may hold (GameState::heldBytes), with what its front end holds of the
    // game (Game::setHeldElsewhere); a turn that grows it past this stops rather than take
    // the machine's memory. The quest's lines kept compiled take half as much again at most.
    qint64 stateBytes = qint64(256) << 20;
};

// How many lines are read between two calls of the watcher: a fraction of a millisecond
// of the quickest lines, a few milliseconds of long searches.
inline constexpr int watchEvery = 256;

// Whether the counts start again at every turn (the window, terminal play) or run on over
// every turn of the game (the runner's --max-lines).
enum class LimitScope { PerTurn, Whole };

class RunMeter
{
public:
    // From now on a run stops once a limit is used up; the counts start at 0 now, and again
    // at every turn when scope is PerTurn.
    void setLimits(const RunLimits& limits, LimitScope scope)
    {
        m_limits = limits;
        m_scope = scope;
        m_linesRun = 0;
        m_linesRead = 0;
        m_bytesRead = 0;
        setResumeRoom(m_resumeRoom);
    }
    const RunLimits& limits() const { return m_limits; }
    void setWatcher(RunWatcher* watcher) { m_watcher = watcher; }
    // A turn starts: nothing stops it yet, its counts start at 0 when they are per turn,
    // and the watcher is told.
    void startTurn();

    qint64 linesRun() const { return m_linesRun; }
    qint64 linesRead() const { return m_linesRead; }
    qint64 bytesRead() const { return m_bytesRead; }

    RunStop stop() const { return m_stop; }
    bool stopped() const { return m_stop != RunStop::None; }
    void stopFor(RunStop why) { m_stop = why; } // None: a new start, not stopped
    // After a line: the run stops when the state, which holds held bytes, outgrew its room
    // (and had not stopped for another reason).
    void lookAtState(qint64 held)
    {
        if (held > m_stateRoom && !stopped())
            m_stop = RunStop::StateTooLarge;
    }

    // Whether the next line may be taken (read and run): false, and the run stopped, once
    // the lines run or read are used up, or the watcher stops the turn.
    bool mayTakeLine()
    {
        if (usedUp(m_limits.linesRun, m_linesRun)) {
            m_stop = RunStop::LineBudget;
            return false;
        }
        return mayRead();
    }
    // Whether a line may be read: false, and the run stopped, once the lines or bytes read
    // are used up, or the watcher stops the turn.
    bool mayRead()
    {
        if (usedUp(m_limits.linesRead, m_linesRead) || usedUp(m_limits.bytesRead, m_bytesRead)) {
            m_stop = RunStop::ReadBudget;
            return false;
        }
        return watched();
    }
    // The watcher's countdown: every line run is read first, and so is every line a search
    // passes, so a turn that runs, or searches, for long is told of either way.
    bool watched() { return !m_watcher || --m_untilWatched > 0 || askWatcher(); }
    // Whether lines and bytes more may still be read.
    bool fitsRead(qint64 lines, qint64 bytes) const
    {
        const auto fits = [](qint64 limit, qint64 count) { return limit < 0 || count <= limit; };
        return fits(m_limits.linesRead, m_linesRead + lines) &&
               fits(m_limits.bytesRead, m_bytesRead + bytes);
    }
    // The bytes the turn may still read; negative: no bound.
    qint64 bytesLeft() const
    {
        return m_limits.bytesRead < 0 ? -1 : m_limits.bytesRead - m_bytesRead;
    }
    void read(qint64 lines, qint64 bytes)
    {
        m_linesRead += lines;
        m_bytesRead += bytes;
    }
    void ran() { ++m_linesRun; } // counted across nested runs: a runaway "proc" chain stops

    // What a straight run may take after the line that mayTakeLine let through, as lines
    // taken one by one would: another line while fewer than run lines were taken and
    // fewer than read lines and label lines; a label line while fewer than read; either
    // while the bytes read by the turn, its own included, stay below bytesBound.
    struct Room
    {
        qint64 run;
        qint64 read;
        qint64 bytesBound;
    };
    Room straightRoom() const
    {
        // Beyond any count a turn reaches, and far enough from overflow for the straight
        // run's sums of counts and file offsets.
        constexpr qint64 unbounded = std::numeric_limits<qint64>::max() / 4;
        const auto room = [](qint64 limit, qint64 count) {
            return limit < 0 ? unbounded : limit - count;
        };
        return {room(m_limits.linesRun, m_linesRun),
                std::min(room(m_limits.linesRead, m_linesRead),
                         m_watcher ? qint64(m_untilWatched) : unbounded),
                m_limits.bytesRead < 0 ? unbounded : m_limits.bytesRead};
    }
    // What a straight run took: lines, each read and run, labels, the label lines its jumps
    // read, and bytes; the watcher was told of its first line by mayTakeLine.
    void tookStraight(qint64 lines, qint64 labels, qint64 bytes)
    {
        m_linesRun += lines;
        m_linesRead += lines + labels;
        m_bytesRead += bytes;
        if (m_watcher)
            m_untilWatched -= int(lines - 1 + labels);
    }

    // What the state may grow to now: the bound, with a resume's room, less what the front
    // end holds of the game. Worked out when one of them changes.
    qint64 stateRoom() const { return m_stateRoom; }
    void setHeldElsewhere(qint64 bytes)
    {
        m_heldElsewhere = bytes;
        setResumeRoom(m_resumeRoom);
    }
    // What a resume file's lines may hold beyond the bound.
    void setResumeRoom(qint64 bytes)
    {
        m_resumeRoom = bytes;
        m_stateRoom = m_limits.stateBytes + m_resumeRoom - m_heldElsewhere;
    }

private:
    static bool usedUp(qint64 limit, qint64 count) { return limit >= 0 && count >= limit; }
    bool askWatcher();

    RunLimits m_limits;
    LimitScope m_scope = LimitScope::PerTurn;
    qint64 m_linesRun = 0;
    qint64 m_linesRead = 0;
    qint64 m_bytesRead = 0;
    RunWatcher* m_watcher = nullptr;
    int m_untilWatched = 0; // lines read before the watcher is told again
    qint64 m_heldElsewhere = 0;
    qint64 m_resumeRoom = 0;
    qint64 m_stateRoom = m_limits.stateBytes;
    RunStop m_stop = RunStop::None;
};

} // namespace tarnwick
