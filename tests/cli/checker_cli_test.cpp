// SPDX-License-Identifier: GPL-3.0-or-later
// tarnwick-check as authors and their editors use it: its lines, its JSON, its exit status.
#include "support/program_run.h"
#include "support/quest_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// What one run of the checker gave: its exit status, its standard output decoded as UTF-8, and its
// standard error; status starts at -1, a value no case here expects.
struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

Outcome checker(const QStringList& arguments)
{
    // TARNWICK_CHECK and FIXTURES are paths given to the build, so the tests run the built program
    // as an author would and read the fixture quests from the source tree.
    const ProgramRun run = runProgram(QStringLiteral(TARNWICK_CHECK), arguments);
    return {run.status, QString::fromUtf8(run.out), run.err};
}

QString fixture(const char* name)
{
    return QStringLiteral(FIXTURES "/check/") + QString::fromUtf8(name);
}

} // namespace

// With two files, findings come in the order the files were named, each as path:line:column:
// severity: text, and one summary line follows that counts errors and warnings and gives each
// file's encoding. The status is 1 because one error is among the findings.
TEST(Checker, FindingsInTheCompilersFormThenASummary)
{
    const QString missing = fixture("missing_goto_label.qst");
    const QString unreached = fixture("unreachable_section.qst");
    const Outcome r = checker({missing, unreached});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              missing +
                  u":3:6: error: goto names the label \"Зла\", which no label line matches; "
                  u"did you mean \":Зал\" (line 5)?\n"_s +
                  unreached +
                  u":7:1: warning: section \":Чулан\" is never reached: no goto, proc or btn names "
                  u"it, and no run goes on into it from the section before\n"_s +
                  u"1 error and 1 warning in 2 files ("_s + missing + u": windows-1251, "_s +
                  unreached + u": windows-1251)\n"_s);
    // Findings and the summary both go to standard output, so standard error stays empty when the
    // files can be read.
    EXPECT_TRUE(r.err.isEmpty());
}

TEST(Checker, SaysWhatLinesThatDoNothingDoAndInWhichColumn)
{
    // Columns count characters from 1: the letter beyond 16 bits on line 9 is one.
    const QString quest = fixture("silent_lines.qst");
    const Outcome r = checker({quest});
    // Eight warnings and no error give status 0, as the unreachable-section case in
    // ExitStatusSaysWhatWasFound does too.
    EXPECT_EQ(r.status, 0); // warnings only: the player accepts every line
    const QString nothing = u"the player does nothing with"_s;
    const QStringList expected = {
        u":3:1: warning: \"pnl\" is no keyword: %1 the line; did you mean \"pln\"?"_s.arg(nothing),
        u":4:1: warning: \"buttn\" is no keyword: %1 the line; did you mean \"btn\"?"_s.arg(
            nothing),
        u":7:1: warning: a tab before \"pln\": the player takes a tab for no blank, finds no "
        u"statement it knows and does nothing with the line"_s,
        u":8:1: warning: if without then: the player takes the condition as empty, which never "
        u"holds, and does nothing with the rest of the line"_s,
        u":9:9: warning: \"gotto\" is no keyword: %1 this statement; did you mean \"goto\"?"_s.arg(
            nothing),
        u":11:1: warning: section \":Left\", where the btn on line 5 leads, has no End before the "
        u"label line \":Right\" (line 13): a press shows the text of both"_s,
        u":19:1: warning: section \":Dооr\" is never reached: no goto, proc or btn names it, and "
        u"no run goes on into it from the section before"_s,
        u":19:1: warning: label line \":Dооr\" is another label: \":Door\" on line 16 looks the "
        u"same but differs in letters that look alike in Latin and Cyrillic"_s,
    };
    // Each expected line gets the quest's path in front and a newline after, so the list holds
    // only what differs from line to line.
    QString lines;
    for (const QString& line : expected)
        lines += quest + line + u'\n';
    // With no notes the summary has two counts joined by "and";
    // NotesAreCountedOnlyWhereThereAreAny shows the three-count form.
    EXPECT_EQ(r.out, lines + u"0 errors and 8 warnings in 1 file ("_s + quest + u": utf-8)\n"_s);

    const QJsonObject json =
        QJsonDocument::fromJson(checker({u"--json"_s, quest}).out.toUtf8()).object();
    const QJsonObject misspelt = json[u"findings"_s].toArray()[4].toObject();
    EXPECT_EQ(misspelt[u"line"_s], 9);
    EXPECT_EQ(misspelt[u"column"_s], 9);
}

TEST(Checker, ExitStatusSaysWhatWasFound)
{
    QuestDir dir;
    struct Case
    {
        QStringList arguments;
        int status;
    };
    // Status 0 means warnings at most, and 1 means some error was found. Status 2 covers a file
    // that cannot be read, /dev/zero, no arguments and an unknown option. A file with an error
    // named together with a missing one still gives 2.
    for (const Case& c : {
             Case{{fixture("clean.qst")}, 0},
             Case{{fixture("unreachable_section.qst")}, 0}, // warnings only
             Case{{fixture("clean.qst"), fixture("btn_without_label.qst")}, 1},
             Case{{fixture("btn_without_label.qst"), dir.path(u"missing.qst"_s)}, 2},
             Case{{u"/dev/zero"_s}, 2},
             Case{{}, 2},
             Case{{u"--frobnicate"_s, fixture("clean.qst")}, 2},
         }) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(checker(c.arguments).status, c.status);
    }
    // A file that cannot be read is still reported on standard output, as path: error: with no
    // line or column.
    const Outcome unreadable = checker({dir.path(u"missing.qst"_s)});
    EXPECT_TRUE(
        unreadable.out.startsWith(dir.path(u"missing.qst"_s) + u": error: cannot be read"_s))
        << unreadable.out.toStdString();
}

TEST(Checker, JsonHoldsTheSameFindingsAndEachFilesEncoding)
{
    // A line of invalid UTF-8 is only a warning, so the status stays 0.
    const Outcome r = checker({u"--json"_s, fixture("invalid_utf8.qst"), fixture("clean.qst")});
    EXPECT_EQ(r.status, 0);
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    // The "files" array keeps the order of the arguments and gives each file's own encoding: one
    // file is read as utf-8 and the other as windows-1251 in the same run.
    EXPECT_EQ(json[u"files"_s].toArray(),
              (QJsonArray{QJsonObject{{u"file"_s, fixture("invalid_utf8.qst")},
                                      {u"readable"_s, true},
                                      {u"encoding"_s, u"utf-8"_s},
                                      {u"lines"_s, 3},
                                      {u"errors"_s, 0},
                                      {u"warnings"_s, 1},
                                      {u"notes"_s, 0}},
                          QJsonObject{{u"file"_s, fixture("clean.qst")},
                                      {u"readable"_s, true},
                                      {u"encoding"_s, u"windows-1251"_s},
                                      {u"lines"_s, 25},
                                      {u"errors"_s, 0},
                                      {u"warnings"_s, 0},
                                      {u"notes"_s, 0}}}));
    EXPECT_EQ(
        json[u"findings"_s].toArray(),
        QJsonArray{(QJsonObject{{u"file"_s, fixture("invalid_utf8.qst")},
                                {u"line"_s, 2},
                                {u"column"_s, 1},
                                {u"severity"_s, u"warning"_s},
                                {u"text"_s, u"the line has bytes that are not valid utf-8"_s}})});
    // The top-level counts total the findings of all files, so they match the two per-file entries
    // added together.
    EXPECT_EQ(json[u"errors"_s].toInt(), 0);
    EXPECT_EQ(json[u"warnings"_s].toInt(), 1);
    EXPECT_EQ(json[u"notes"_s].toInt(), 0);
}

TEST(Checker, NotesAreCountedOnlyWhereThereAreAny)
{
    const QString commas = fixture("comma_in_printed_text.qst");
    const Outcome r = checker({commas});
    EXPECT_EQ(r.status, 0); // notes are no errors
    EXPECT_TRUE(r.out.startsWith(commas + u":1:17: note: пробел после запятой будет убран; "
                                          u"неразрывный пробел после запятой сохранится\n"_s))
        << r.out.toStdString();
    // Once there are notes, the summary names all three counts, zeros included.
    EXPECT_TRUE(r.out.endsWith(u"0 errors, 0 warnings and 3 notes in 1 file ("_s + commas +
                               u": windows-1251)\n"_s))
        << r.out.toStdString();
    const QJsonObject json =
        QJsonDocument::fromJson(checker({u"--json"_s, commas}).out.toUtf8()).object();
    // The JSON counts notes like the other severities, and a note finding has the severity "note".
    EXPECT_EQ(json[u"notes"_s].toInt(), 3);
    EXPECT_EQ(json[u"findings"_s].toArray().first()[u"severity"_s].toString(), u"note"_s);
}
