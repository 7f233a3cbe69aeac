// SPDX-License-Identifier: GPL-3.0-or-later
// turn_pace.cpp: the time a turn has run, its pauses left out.
#include "session/turn_pace.h"

#include <QElapsedTimer>

namespace tarnwick {

namespace {

qint64 monotonicMs()
{
    // Started on first use and shared by every TurnPace built without a clock, so its readings
    // only grow from that call on.
    static QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}

} // namespace

TurnPace::TurnPace(Clock clock) : m_clock(clock ? std::move(clock) : Clock(monotonicMs)) {}

void TurnPace::start()
{
    m_ran = 0;
    m_since = m_clock();
    m_shownAt = -1;
    m_paused = 0;
}

void TurnPace::pause()
{
    // Only the first of nested pauses banks the time run since m_since; resume restarts the count
    // only once the last box is gone.
    if (m_paused++ == 0)
        m_ran += m_clock() - m_since;
}

void TurnPace::resume()
{
    if (m_paused > 0 && --m_paused == 0)
        m_since = m_clock();
}

qint64 TurnPace::elapsed() const
{
    return m_paused > 0 ? m_ran : m_ran + m_clock() - m_since;
}

bool TurnPace::due()
{
    const qint64 now = elapsed();
    // Example: a turn first shown at 2010 ms of running is not shown again until 2060 ms.
    if (now < progressAfterMs || (m_shownAt >= 0 && now - m_shownAt < refreshEveryMs))
        return false;
    m_shownAt = now;
    return true;
}

} // namespace tarnwick
