// SPDX-License-Identifier: GPL-3.0-or-later
// check_main.cpp: tarnwick-check, which reads quests without running them and reports what
// their authors would otherwise meet only in play, or draws a quest's map.
#include "cli/check_report.h"
#include "cli/map_svg.h"
#include "common/terminal_text.h"
#include "common/version.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <cstdio>

using namespace tarnwick;
using namespace tarnwick::cli;
using namespace Qt::Literals::StringLiterals;

namespace {

// Printed on standard output for --help, and on standard error after each usage error.
const QString usage = uR"(Usage: tarnwick-check [--json] QUEST.qst...
       tarnwick-check --map[=dot|svg] QUEST.qst
Reads each quest without running it and prints what it finds, one finding a line:
  FILE:LINE: error: ...     a goto, proc or btn that leads to no label line,
                            or a line over 1 MiB, whose end the player skips
  FILE:LINE: warning: ...   what the player accepts but hardly what the author meant
  FILE:LINE: note: ...      printed text that shows otherwise than it is written
then a summary line with the encoding each file was read in.
  --json    the same as one JSON object: "files", "findings", "errors", "warnings",
            "notes"
  --map     the quest's map instead, as a Graphviz graph (DOT) on standard output:
            its sections, the ways between them (btn with its caption, goto, proc,
            a run that goes on into the next section), sections never reached;
            --map=svg draws it as SVG
  --version the program's name and version
Exit status: 0 no errors (a map written); 1 errors; 2 a file that cannot be read,
or a usage error.
)"_s;

// The map outputs must stay after Findings and Json: readCommand and main test output >= MapDot.
enum class Output { Findings, Json, MapDot, MapSvg };

struct Command
{
    Output output = Output::Findings;
    QStringList paths;
    // A value of -1 means the command goes on to check or map the files.
    int exitNow = -1; // 0 or 2 when the command is answered already (help, version, usage)
};

// Writes the bytes as given, for output that is already encoded (JSON, DOT, SVG); text holding the
// author's words goes through writePrintable instead.
void writeExact(std::FILE* out, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

int usageError(const QString& what)
{
    writePrintable(stderr, u"tarnwick-check: %1\n"_s.arg(what) + usage);
    return 2;
}

// An option; false when it is none of them.
bool readOption(const QString& arg, Command& command)
{
    // The last output option given wins: "--json --map" draws the map.
    static const QHash<QString, Output> outputs = {{u"--json"_s, Output::Json},
                                                   {u"--map"_s, Output::MapDot},
                                                   {u"--map=dot"_s, Output::MapDot},
                                                   {u"--map=svg"_s, Output::MapSvg}};
    if (outputs.contains(arg)) {
        command.output = outputs.value(arg);
    } else if (arg == u"--help"_s || arg == u"-h"_s) {
        writePrintable(stdout, usage);
        command.exitNow = 0;
    } else if (arg == u"--version"_s) {
        writePrintable(stdout, versionLine(u"tarnwick-check"));
        command.exitNow = 0;
    } else {
        return false;
    }
    return true;
}

Command readCommand(const QStringList& args)
{
    Command command;
    for (const QString& arg : args) {
        if (readOption(arg, command)) {
            if (command.exitNow >= 0)
                return command;
        } else if (arg.startsWith(u"--"_s)) {
            command.exitNow = usageError(u"unknown option %1"_s.arg(arg));
            return command;
        } else {
            command.paths += arg;
        }
    }
    // These checks run after every argument is read, so "--map a.qst b.qst" exits 2 however the
    // options are ordered.
    if (command.paths.isEmpty())
        command.exitNow = usageError(u"no quest given"_s);
    else if (command.output >= Output::MapDot && command.paths.size() > 1)
        command.exitNow = usageError(u"--map draws one quest"_s);
    return command;
}

int writeMap(const QString& path, Output output)
{
    // A file that cannot be read, or an SVG that cannot be drawn, exits 2 with its reason on
    // standard error and nothing on standard output.
    const Result<QuestMap> map = mapQuest(path);
    if (!map) {
        writePrintable(stderr, u"tarnwick-check: %1: %2\n"_s.arg(path, map.reason()));
        return 2;
    }
    if (output == Output::MapDot) {
        writeExact(stdout, mapDot(*map));
        return 0;
    }
    const Result<QByteArray> svg = drawMap(*map);
    if (!svg) {
        writePrintable(stderr, u"tarnwick-check: %1: %2\n"_s.arg(path, svg.reason()));
        return 2;
    }
    writeExact(stdout, *svg);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's own name.
    const Command command = readCommand(app.arguments().mid(1));
    if (command.exitNow >= 0)
        return command.exitNow;
    if (command.output >= Output::MapDot)
        return writeMap(command.paths.first(), command.output);
    std::vector<CheckedFile> files;
    // Each quest is checked even after an earlier one fails, so one report covers every file
    // given.
    for (const QString& path : command.paths)
        files.push_back({path, checkQuest(path)});
    if (command.output == Output::Json)
        writeExact(stdout, checkJson(files));
    else
        writePrintable(stdout, checkText(files)); // labels and file names are the author's
    // checkStatus gives the usage's exit status over all files: 2 when one cannot be read, 1 for
    // errors, otherwise 0.
    return checkStatus(files);
}
