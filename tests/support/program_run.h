// SPDX-License-Identifier: GPL-3.0-or-later
// program_run.h: one of the command-line programs run to its end, with what it printed.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace tarnwick::test {

struct ProgramRun
{
    int status = -1; // -1: it crashed or did not end
    QByteArray out;
    QString err;
};

// `input` is its standard input, closed after it.
inline ProgramRun runProgram(const QString& program, const QStringList& arguments,
                             const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted()) << program.toStdString();
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace tarnwick::test
