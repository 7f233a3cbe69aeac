// SPDX-License-Identifier: GPL-3.0-or-later
// run_meter.cpp: a turn's start and the watcher's calls, the rare steps of the meter.
#include "interpreter/run_meter.h"

namespace tarnwick {

void RunMeter::startTurn()
{
    m_stop = RunStop::None;
    if (m_scope == LimitScope::PerTurn)
        setLimits(m_limits, m_scope);
    m_untilWatched = watchEvery;
    if (m_watcher)
        m_watcher->turnStarts();
}

bool RunMeter::askWatcher()
{
    m_untilWatched = watchEvery;
    if (m_watcher->goOn(m_linesRun))
        return true;
    m_stop = RunStop::Interrupted;
    return false;
}

} // namespace tarnwick
