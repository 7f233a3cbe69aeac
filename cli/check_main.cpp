// SPDX-License-Identifier: GPL-3.0-or-later
// check_main.cpp: tarnwick-check, which reads quests without running them and reports what
// their authors would otherwise meet only in play.
#include "check_report.h"
#include "terminal_text.h"
#include "version.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace tarnwick;
using namespace tarnwick::cli;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString usage = uR"(Usage: tarnwick-check [--json] QUEST.qst...
Reads each quest without running it and prints what it finds, one finding a line:
  FILE:LINE: error: ...     a goto, proc or btn that leads to no label line,
                            or a line over 1 MiB, whose end the player skips
  FILE:LINE: warning: ...   what the player accepts but hardly what the author meant
then a summary line with the encoding each file was read in.
  --json    the same as one JSON object: "files", "findings", "errors", "warnings"
  --version the program's name and version
Exit status: 0 no errors; 1 errors; 2 a file that cannot be read, or a usage error.
)"_s;

void writeExact(std::FILE* out, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bool json = false;
    QStringList paths;
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg == u"--json"_s) {
            json = true;
        } else if (arg == u"--help"_s || arg == u"-h"_s) {
            writePrintable(stdout, usage);
            return 0;
        } else if (arg == u"--version"_s) {
            writePrintable(stdout, versionLine(u"tarnwick-check"));
            return 0;
        } else if (arg.startsWith(u"--"_s)) {
            writePrintable(stderr, u"tarnwick-check: unknown option %1\n"_s.arg(arg) + usage);
            return 2;
        } else {
            paths += arg;
        }
    }
    if (paths.isEmpty()) {
        writePrintable(stderr, u"tarnwick-check: no quest given\n"_s + usage);
        return 2;
    }
    std::vector<CheckedFile> files;
    for (const QString& path : paths)
        files.push_back({path, checkQuest(path)});
    if (json)
        writeExact(stdout, checkJson(files));
    else
        writePrintable(stdout, checkText(files)); // labels and file names are the author's
    return checkStatus(files);
}
