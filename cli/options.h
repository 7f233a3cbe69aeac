// SPDX-License-Identifier: GPL-3.0-or-later
// options.h: the command line of tarnwick-run. Actions keep the order they were given in.
#pragma once

#include "common/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace tarnwick {
struct RunLimits;
}

namespace tarnwick::cli {

struct PressButton
{
    int index;
};
struct NewGame
{
};
struct LoadQuest
{
    QString path;
};
struct LoadGame
{
    QString path;
};
using Action = std::variant<PressButton, NewGame, LoadQuest, LoadGame>;

struct Options
{
    QString quest;
    QString user = QStringLiteral("Default");
    std::optional<quint32> seed;
    std::optional<QString> saveTo;    // none: the save dialog is cancelled
    std::optional<QString> resumeDir; // where the user's resume files are kept; none: nowhere
    qint64 maxLines = -1;             // -1: no limit
    qint64 maxRead = -1;              // lines read, label searches included; -1: no limit
    qint64 maxMemory = 256;           // MiB the game may hold: its state and the messages kept
    bool trace = false;               // every line run and label search to standard error
    bool play = false;
    // --test: walkthroughs played on the quest, each in a new game, instead of the actions;
    // --coverage: then the quest's lines none of them reached.
    QStringList walkthroughs;
    bool coverage = false;
    bool help = false;
    bool version = false;
    QList<Action> actions;
};

// The lines a walkthrough may run in all when --max-lines is not given: a quest that loops
// forever fails its test instead of hanging it.
inline constexpr qint64 walkthroughMaxLines = 10'000'000;

// What --max-lines, --max-read and --max-memory allow. N lines read may hold N times the most
// a line keeps (1 MiB and its line end) and no more: the unkept rest of a longer line counts
// toward that too, so even a line of gigabytes stops the reading soon.
RunLimits runLimits(const Options& options);

// Everything after the program name; a usage error says what is wrong.
Result<Options> parseOptions(const QStringList& arguments);
QString usageText();

} // namespace tarnwick::cli
