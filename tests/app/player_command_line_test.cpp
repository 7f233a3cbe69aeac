// SPDX-License-Identifier: GPL-3.0-or-later
// The player's command line as the program answers it where there is no display at all: the
// usage, the version and every usage error come before a window is needed.
#include "support/program_run.h"
#include "common/version.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

TEST(PlayerCommandLine, EveryAnswerComesWithoutADisplay)
{
    // No X server and no Wayland, and Qt told to use X: a window would abort the program.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QString usage = u"Использование: tarnwick [--no-intro] [КВЕСТ.qst]\n"_s;
    struct Case
    {
        QStringList args;
        int status;
        QString out; // all of standard output
        QString err; // how standard error begins; the usage follows an error
    };
    const QString version = versionLine(u"tarnwick");
    const QString unknown = u"tarnwick: неизвестный параметр "_s;
    for (const Case& c : {
             Case{{u"--help"_s}, 0, usage, {}},
             Case{{u"-h"_s}, 0, usage, {}},
             Case{{u"--version"_s}, 0, version, {}},
             Case{{u"--no-intro"_s, u"--version"_s}, 0, version, {}},
             Case{{u"--bogus"_s}, 2, {}, unknown + u"--bogus\n"_s},
             Case{{u"--no-intro"_s, u"--bogus"_s, u"a.qst"_s}, 2, {}, unknown + u"--bogus\n"_s},
             Case{{u"--help"_s, u"--bogus"_s}, 2, {}, unknown + u"--bogus\n"_s},
             Case{{u"-x.qst"_s}, 2, {}, unknown + u"-x.qst\n"_s},
             // Qt's own options are not the player's: its command line is read before Qt.
             Case{{u"-platform"_s, u"offscreen"_s}, 2, {}, unknown + u"-platform\n"_s},
             Case{{u"a.qst"_s, u"b.qst"_s}, 2, {}, u"tarnwick: квест может быть только один\n"_s},
             Case{{u""_s}, 2, {}, u"tarnwick: пустое имя квеста\n"_s},
         }) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProgramRun run = runProgram(QStringLiteral(TARNWICK), c.args);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        if (c.status == 0) {
            EXPECT_TRUE(QString::fromUtf8(run.out).startsWith(c.out)) << run.out.toStdString();
            EXPECT_EQ(run.err, QString());
        } else {
            EXPECT_EQ(run.out, QByteArray());
            EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(usage)) << run.err.toStdString();
        }
    }
}
