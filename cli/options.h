// options.h: the command line of tarnwick-run. Actions keep the order they were given in.
#pragma once

#include "result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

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
    bool trace = false;               // every line run and label search to standard error
    bool play = false;
    bool help = false;
    QList<Action> actions;
};

// Everything after the program name; a usage error says what is wrong.
Result<Options> parseOptions(const QStringList& arguments);
QString usageText();

} // namespace tarnwick::cli
