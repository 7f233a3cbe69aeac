// SPDX-License-Identifier: GPL-3.0-or-later
// tarnwick-run --test and --coverage as an author uses them: a walkthrough file, what is
// printed and the exit status.
#include "support/program_run.h"
#include "support/quest_files.h"

#include <gtest/gtest.h>

using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Statements at 1-4 (a forkQuest); :Left at 5, a comment at 6, the key at 7, X=3 at 8, a button
// to the right at 10; :Right at 12, statements at 13-15; :Unused at 16, plain words at 17 and
// statements at 18-19.
const QString forkQuest = QStringLiteral(FIXTURES "/walk_fork.qst");

// Starts tarnwick-run with no standard input and hands back its exit status, standard output and
// standard error.
ProgramRun tarnwickRun(const QStringList& arguments)
{
    return runProgram(QStringLiteral(TARNWICK_RUN), arguments);
}

// One walkthrough case: a name for the trace, the walkthrough's text, and the exit status and
// standard output the run must give.
struct Case
{
    const char* name;
    QString walk; // its lines
    int status;
    // The test swaps every Latin capital W for the walkthrough's path, so "W:2:" becomes the path
    // followed by ":2:". The expected texts hold no other Latin W.
    QString out; // "W" stands for the walkthrough's path
};

} // namespace

TEST(Walkthrough, StepsPassOrTheFirstThatDiffersIsNamedWithItsLine)
{
    // Status 0 means every step held. Status 1 names only the first step that failed, with its
    // line. The first case counts 8 steps because the comment line and the blank line are not
    // steps. Line endings may be CRLF or LF.
    const Case cases[] = {
        {"every kind of step holds",
         u"# the start, then left\r\n\r\nexpect text у развилки\r\npress Пойти налево\r\n"
         u"expect text Дорога привела тебя домой\r\nexpect item ключ 1\r\nexpect var x 3\r\n"
         u"expect box Ты получил\r\nexpect item Шляпа 0\r\nexpect var Y 0\r\n"_s,
         0, u"W: passed, 8 steps (1 press)\n"_s},
        {"a number presses the n-th button on the screen",
         u"press 2\nexpect text Калитка заперта.\n"_s, 0, u"W: passed, 2 steps (1 press)\n"_s},
        {"a text not on the screen", u"press 2\nexpect text Дорога привела\n"_s, 1,
         u"W:2: expected the text \"Дорога привела\" on the screen, got \"Калитка заперта. \\n\"\n"_s},
        {"a caption not on the screen", u"press Пойти направо\npress Пойти направо\n"_s, 1,
         u"W:2: expected a button \"Пойти направо\", got no buttons\n"_s},
        {"the captions there are are named", u"press Вверх\n"_s, 1,
         u"W:1: expected a button \"Вверх\", got the buttons \"Пойти налево\", \"Пойти направо\"\n"_s},
        {"a box expected of a press that showed none",
         u"press Пойти направо\nexpect box Ты получил\n"_s, 1,
         u"W:2: expected a message box with \"Ты получил\", got none since the last press\n"_s},
        {"a box of an earlier press does not count",
         u"press Пойти налево\nexpect box Ты получил\npress Пойти направо\n"
         u"expect text Но у тебя есть ключ.\nexpect box Ты получил\n"_s,
         1, u"W:5: expected a message box with \"Ты получил\", got none since the last press\n"_s},
        {"an item's count", u"press Пойти налево\nexpect item Ключ 2\n"_s, 1,
         u"W:2: expected item \"Ключ\" 2, got 1\n"_s},
        {"a variable's value", u"press Пойти налево\nexpect var X 2.5\n"_s, 1,
         u"W:2: expected var \"X\" 2.5, got 3\n"_s},
        {"a variable never set", u"expect var X 3\n"_s, 1,
         u"W:1: expected var \"X\" 3, got 0 (never set)\n"_s},
    };
    QuestDir dir;
    // Every case writes the same w.walk, so each one overwrites the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString walk = dir.write(u"w.walk"_s, c.walk.toUtf8());
        const ProgramRun run = tarnwickRun({u"--test"_s, walk, forkQuest});
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.out), QString(c.out).replace(u"W"_s, walk));
        // A failing step is reported on standard output, not standard error, so standard error
        // stays empty even for status 1.
        EXPECT_EQ(run.err, QString());
    }
}

TEST(Walkthrough, ALineThatIsNoStepIsAnErrorAtItsLine)
{
    // Each bad line paired with the start of the error it must give.
    const std::pair<QString, QString> cases[] = {
        {u"jump Left"_s, u"unknown step \"jump\""_s},
        {u"press"_s, u"\"press\" needs a caption or a number: press CAPTION"_s},
        {u"expect"_s, u"unknown expectation \"expect \""_s},
        {u"expect colour red"_s, u"unknown expectation \"expect colour\""_s},
        {u"expect text"_s, u"\"expect text\" needs a text: expect text TEXT"_s},
        {u"expect item Ключ"_s,
         u"\"expect item\" needs a name and a whole count: expect item NAME COUNT"_s},
        {u"expect item Ключ 1.5"_s, u"\"expect item\" needs a name and a whole count"_s},
        {u"expect var X много"_s,
         u"\"expect var\" needs a name and a number: expect var NAME VALUE"_s},
    };
    QuestDir dir;
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line.toStdString());
        // The bad line always comes third, after a press and a comment. The expected ":3:" shows
        // that comment lines count toward line numbers.
        const QString walk = dir.write(u"w.walk"_s, (u"press 1\n# a comment\n"_s + line).toUtf8());
        const ProgramRun run = tarnwickRun({u"--test"_s, walk, forkQuest});
        EXPECT_EQ(run.status, 2);
        // Only the start of the message is compared. So the "1.5" case passes whether or not the
        // usage hint follows.
        EXPECT_TRUE(run.err.startsWith(walk + u":3: error: "_s + message)) << run.err.toStdString();
        // An empty output together with status 2 shows that the walkthrough is checked in full
        // before any press is played.
        EXPECT_TRUE(run.out.isEmpty()); // nothing was played
    }
    // A walkthrough file that does not exist is also status 2, and its error carries no line
    // number.
    const ProgramRun missing = tarnwickRun({u"--test"_s, dir.path(u"none.walk"_s), forkQuest});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.startsWith(dir.path(u"none.walk"_s) + u": error: cannot be read"_s));
}

TEST(Walkthrough, AQuestThatLoopsStopsAtTheLimitAtThePressThatRanIntoIt)
{
    QuestDir dir;
    // The button leads to a label whose only statement jumps back to itself, so the press never
    // returns.
    const QString quest = dir.write(
        u"loop.qst"_s, QStringList{u"btn Loop,Кругом"_s, u"End"_s, u":Loop"_s, u"goto Loop"_s});
    const QString walk = dir.write(u"w.walk"_s, "# it goes round\n\npress Кругом\nexpect text x\n");
    // No --max-lines: the walkthrough's own bound stops it.
    for (const QStringList& limit : {QStringList{}, QStringList{u"--max-lines"_s, u"1000"_s}}) {
        const ProgramRun run = tarnwickRun(QStringList{u"--test"_s, walk, quest} + limit);
        EXPECT_EQ(run.status, 3);
        EXPECT_TRUE(QString::fromUtf8(run.out).startsWith(walk + u":3: Квест выполнил "_s))
            << run.out.toStdString();
    }
}

TEST(Walkthrough, CoverageNotesTheStatementLinesNoWalkthroughReaches)
{
    QuestDir dir;
    const QString left = dir.write(u"left.walk"_s, "press Пойти налево\n");
    const QString right = dir.write(u"right.walk"_s, "press Пойти направо\n");
    // Builds the note for one line of forkQuest, always at column 1.
    const auto note = [](int line) {
        return forkQuest + u":%1:1: note: no walkthrough reaches this line\n"_s.arg(line);
    };
    // The plain words at 17, the label lines and the comment are no statement lines.
    const ProgramRun both =
        tarnwickRun({u"--test"_s, left, u"--test"_s, right, u"--coverage"_s, forkQuest});
    EXPECT_EQ(both.status, 0) << both.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(both.out),
              left + u": passed, 1 step (1 press)\n"_s + right + u": passed, 1 step (1 press)\n"_s +
                  note(18) + note(19) + forkQuest +
                  u": 12 of 14 statement lines reached by 2 walkthroughs\n"_s);
    // --coverage may come before --test.
    const ProgramRun one = tarnwickRun({u"--coverage"_s, u"--test"_s, left, forkQuest});
    EXPECT_EQ(one.status, 0) << one.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(one.out).endsWith(
        note(13) + note(14) + note(15) + note(18) + note(19) + forkQuest +
        u": 9 of 14 statement lines reached by 1 walkthrough\n"_s));
}

TEST(Walkthrough, WalkthroughsDoNotMixWithActionsPlayOrResuming)
{
    QuestDir dir;
    const QString walk = dir.write(u"w.walk"_s, "press 1\n");
    // Mixing --test with actions, --play or --resume-dir is a usage error. So is --coverage
    // without --test, and so is leaving out the quest.
    for (const QStringList& arguments : {
             QStringList{u"--test"_s, walk, u"--press"_s, u"0"_s, forkQuest},
             QStringList{u"--new-game"_s, u"--test"_s, walk, forkQuest},
             QStringList{u"--test"_s, walk, u"--play"_s, forkQuest},
             QStringList{u"--test"_s, walk, u"--resume-dir"_s, dir.path(u"r"_s), forkQuest},
             QStringList{u"--coverage"_s, forkQuest},
             QStringList{u"--test"_s, walk},
         }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ProgramRun run = tarnwickRun(arguments);
        // Each of these exits with status 2, prints the usage text on standard error and writes
        // nothing on standard output.
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(u"Использование: tarnwick-run"_s)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}
