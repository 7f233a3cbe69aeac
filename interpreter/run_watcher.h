// SPDX-License-Identifier: GPL-3.0-or-later
// run_watcher.h: what a turn tells someone who waits for it to end: that it starts, and now
// and then that it still runs, so that a long turn can be shown and stopped. Optional: a
// game without a watcher runs every turn to its end (or its limits) unseen.
#pragma once

#include <QtGlobal>

namespace tarnwick {

class RunWatcher
{
public:
    virtual ~RunWatcher() = default;
    // A turn begins.
    virtual void turnStarts() = 0;
    // The turn still runs: every few hundred lines it reads or runs, however short or long
    // they are. linesRun: the lines the turn has run so far. False stops the turn there, with
    // the state as it stands (RunStop::Interrupted).
    virtual bool goOn(qint64 linesRun) = 0;
};

} // namespace tarnwick
