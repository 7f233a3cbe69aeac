// SPDX-License-Identifier: GPL-3.0-or-later
// runner_session.cpp: the runner's session set up from its options.
#include "cli/runner_session.h"

namespace tarnwick::cli {

void setUpSession(GameSession& session, const Options& options, RunTracer* tracer)
{
    session.setUserName(options.user);
    session.setTracer(tracer);
    session.setLimits(runLimits(options), LimitScope::Whole); // over all actions
    if (options.resumeDir)
        session.setResumeFolder(*options.resumeDir);
    // The actions run one after another, and the session ends after the last.
    session.setNoPausesBetweenTurns();
    session.setAskToResume(false); // as if the reader answered Yes at the start
}

} // namespace tarnwick::cli
