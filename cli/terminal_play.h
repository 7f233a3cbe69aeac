// SPDX-License-Identifier: GPL-3.0-or-later
// terminal_play.h: playing a quest in a terminal: the reader reads the screen and types
// the number of a button. Works as well with a script of answers piped in.
#pragma once

#include "cli/options.h"

#include <cstdio>

namespace tarnwick::cli {

// Returns the exit status: 0 at "q" or at the end of input, 2 when the quest cannot be
// opened at start.
int playInTerminal(const Options& options, quint32 seed, std::FILE* in, std::FILE* out);

} // namespace tarnwick::cli
