// SPDX-License-Identifier: GPL-3.0-or-later
// What the three programs print for a person to read never acts on a terminal: a quest's
// text and labels, a file name or an argument with escape sequences, BEL or a bidi override
// comes out with U+FFFD in their place, while the JSON reports keep every character.
#include "support/program_run.h"
#include "support/quest_files.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString escape = u"\x1b[2J\x1b]0;owned\x07"_s; // clears the screen, sets the title
const QString override = u"\x202e"_s;                // shows what follows right to left

// A UTF-8 quest: Windows-1251 has no bidi controls.
QString writeQuest(QuestDir& dir, const QStringList& lines)
{
    return dir.write(u"quest%1.qst"_s.arg(escape),
                     "\xEF\xBB\xBF" + lines.join(u"\r\n"_s).toUtf8() + "\r\n");
}

bool actsOnTerminal(const QString& text)
{
    return text.contains(u'\x1b') || text.contains(u'\x07') || text.contains(override);
}

struct Case
{
    const char* what;
    QString program;
    QStringList arguments; // QUEST stands for the quest written below
    bool toStandardOutput; // else standard error
};

} // namespace

TEST(PrintedText, NothingOfAQuestOrAnArgumentActsOnTheTerminal)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the player's usage error, without a display
    QuestDir dir;
    const QString quest =
        writeQuest(dir, {u"pln a%1b"_s.arg(override), u"goto Far%1"_s.arg(escape), u"End"_s});
    const QString run = QStringLiteral(TARNWICK_RUN);
    const QString check = QStringLiteral(TARNWICK_CHECK);
    const Case cases[] = {
        {"checker findings: file name and label", check, {u"QUEST"_s}, true},
        {"checker: unknown option", check, {u"--x%1"_s.arg(escape)}, false},
        {"checker: a file that cannot be read", check, {u"QUEST.gone"_s}, true},
        {"runner: quest that cannot be opened", run, {u"QUEST.gone"_s}, false},
        {"runner: unknown option", run, {u"--x%1"_s.arg(escape), u"QUEST"_s}, false},
        {"runner: trace", run, {u"--trace"_s, u"QUEST"_s}, false},
        {"runner: play", run, {u"--play"_s, u"QUEST"_s}, true},
        {"player: usage error", QStringLiteral(TARNWICK), {u"--x%1"_s.arg(escape)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList arguments = c.arguments;
        arguments.replaceInStrings(u"QUEST"_s, quest);
        const ProgramRun r = runProgram(c.program, arguments, "q\n");
        const QString printed = c.toStandardOutput ? QString::fromUtf8(r.out) : r.err;
        EXPECT_GE(r.status, 0);
        EXPECT_FALSE(actsOnTerminal(printed)) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QChar::ReplacementCharacter)) << printed.toStdString();
    }
}

TEST(PrintedText, TheJsonReportsKeepEveryCharacter)
{
    QuestDir dir;
    const QString quest = writeQuest(dir, {u"pln a%1b"_s.arg(override), u"End"_s});
    const ProgramRun run = runProgram(QStringLiteral(TARNWICK_RUN), {quest});
    const QJsonObject report = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(report[u"quest"_s].toString(), quest);
    EXPECT_EQ(report[u"text"_s].toString(), u"a%1b \r\n"_s.arg(override));

    const ProgramRun check = runProgram(QStringLiteral(TARNWICK_CHECK), {u"--json"_s, quest});
    EXPECT_TRUE(QString::fromUtf8(check.out).contains(u"quest\\u001b[2J"_s))
        << check.out.toStdString();
}
