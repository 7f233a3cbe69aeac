// terminal_text.h: quest text made safe to write to a terminal.
#pragma once

#include <QString>

namespace tarnwick::cli {

// Control characters other than tab, LF and CR (C0, DEL and C1) become U+FFFD, so that
// the text of a quest cannot send escape sequences to the terminal.
QString printable(QString text);

} // namespace tarnwick::cli
