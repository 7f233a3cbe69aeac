// SPDX-License-Identifier: GPL-3.0-or-later
// turn_pace.h: TurnPace, when a long turn is shown to the reader: once it has run for two
// seconds, and from then on every 50 ms. The time a message box or a dialog is up is left out:
// the turn waits for the reader then, it does not run.
#pragma once

#include <QtGlobal>

#include <functional>

namespace tarnwick {

class TurnPace
{
public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;
    static constexpr qint64 progressAfterMs = 2000;
    static constexpr qint64 refreshEveryMs = 50;

    // No clock: the system's monotonic one.
    explicit TurnPace(Clock clock = {});

    void start();  // a turn begins
    void pause();  // a box or a dialog is up
    void resume(); // it went
    // Whether the turn, still running, is to be shown (again) now.
    bool due();

private:
    qint64 elapsed() const; // ms run so far, the pauses left out

    Clock m_clock;
    qint64 m_ran = 0;      // ms run before m_since
    qint64 m_since = 0;    // when the turn last began or went on, on the clock
    qint64 m_shownAt = -1; // elapsed() when it was last shown; -1: not yet
    int m_paused = 0;      // boxes up
};

} // namespace tarnwick
