// SPDX-License-Identifier: GPL-3.0-or-later
// command_line.h: what the player is asked on its command line:
//   tarnwick [--no-intro] [QUEST]    tarnwick --help    tarnwick --version
#pragma once

#include "common/result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarnwick {

struct CommandLine
{
    bool help = false;
    bool version = false;
    bool noIntro = false;         // straight to the login window
    std::optional<QString> quest; // opened instead of the first quest prompt
    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// args without the program's name. A quest path is made absolute against currentDir.
Result<CommandLine> parseCommandLine(const QStringList& args, const QString& currentDir);

QString usage();

} // namespace tarnwick
