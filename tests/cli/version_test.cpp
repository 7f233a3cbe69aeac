// SPDX-License-Identifier: GPL-3.0-or-later
// --version of the three programs: the program's name and the version, one line, status 0,
// and --help names the option.
#include "support/program_run.h"
#include "common/version.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

TEST(Version, EveryProgramSaysItsNameAndVersion)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the player answers before it needs a display
    struct Case
    {
        QString program;
        QString name;
    };
    for (const Case& c : {Case{QStringLiteral(TARNWICK), u"tarnwick"_s},
                          Case{QStringLiteral(TARNWICK_RUN), u"tarnwick-run"_s},
                          Case{QStringLiteral(TARNWICK_CHECK), u"tarnwick-check"_s}}) {
        SCOPED_TRACE(c.name.toStdString());
        const ProgramRun version = runProgram(c.program, {u"--version"_s});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(QString::fromUtf8(version.out),
                  c.name + u' ' + programVersion.toString() + u'\n');
        EXPECT_EQ(version.err, QString());
        const ProgramRun help = runProgram(c.program, {u"--help"_s});
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(QString::fromUtf8(help.out).contains(u"--version"_s)) << help.out.toStdString();
    }
}
