// SPDX-License-Identifier: GPL-3.0-or-later
// walkthrough_play.h: tarnwick-run --test and --coverage: each walkthrough played on a new
// game of the quest, its steps compared with what the game shows; then, with --coverage, the
// quest's statement lines that none of the plays ran, as the checker's notes.
#pragma once

#include "cli/options.h"

#include <cstdio>

namespace tarnwick::cli {

// What the plays found, written to out (a step that differs, the summary, the lines not
// reached) and err (a walkthrough or quest that cannot be read). The exit status: 0 all
// passed, 1 a step differs, 2 a walkthrough or the quest cannot be read, 3 a limit stopped
// the quest.
int testWalkthroughs(const Options& options, quint32 seed, std::FILE* out, std::FILE* err);

} // namespace tarnwick::cli
