// SPDX-License-Identifier: GPL-3.0-or-later
// The checker's findings: one fault per quest of tests/fixtures/check, and the rules of the
// player it must follow to the letter (what a label line is, what ends a section).
#include "checker/quest_check.h"
#include "support/quest_files.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace tarnwick {

// Prints a Finding in gtest's failure messages as "line: severity: text", the form the expected
// lists below are written in. It leaves out the words and column. It sits in namespace tarnwick so
// that argument-dependent lookup can find it next to Finding.
void PrintTo(const Finding& f, std::ostream* out)
{
    *out << f.line << ": " << severityName(f.severity).toStdString() << ": "
         << f.text.toStdString();
}

} // namespace tarnwick

namespace {

// These helpers give a finding only its line, severity and text. The positions of its words are
// checked in the finding-words tests instead.
Finding error(qint64 line, const QString& text)
{
    return {line, Severity::Error, text};
}

Finding warning(qint64 line, const QString& text)
{
    return {line, Severity::Warning, text};
}

// Runs the file checker on a path. A read that fails is recorded as a non-fatal failure with its
// reason, and the call returns an empty list, so the case's own comparison still runs and reports.
// EXPECT_TRUE is used here because gtest allows ASSERT_* only in functions that return void.
std::vector<Finding> findingsOf(const QString& path)
{
    const Result<QuestCheck> check = checkQuest(path);
    EXPECT_TRUE(check) << check.reason().toStdString();
    return check ? check->findings : std::vector<Finding>{};
}

Finding note(qint64 line, const QString& text)
{
    return {line, Severity::Note, text};
}

// The note for a comma in printed text. comma_in_printed_text.qst expects it word for word on each
// of the three lines it applies to.
const QString commaNote =
    u"пробел после запятой будет убран; неразрывный пробел после запятой сохранится"_s;
// The placeholders are %1 the statement (inv+ or inv-), %2 the text before the first comma, %3 the
// count the player makes of it, and %4 the item name. For example, "2шт" counts as 2 while "много"
// counts as 0. A single arg call with four strings fills all four placeholders in one pass.
const QString notACount = u"%1 reads \"%2\", the text before the first comma, as the count: "
                          u"it is not a number and counts as %3, and the item is named \"%4\""_s;

// %1 is the label line as written, blanks and comment included. For example, ": Room1" and ":Room1
// ;the first room" are quoted whole.
const QString unreached =
    u"section \"%1\" is never reached: no goto, proc or btn names it, and no run goes on "
    u"into it from the section before"_s;
// %1 is the later label line and %2 the earlier line where a search for the label stops. Chained
// arg calls fill the lowest remaining placeholder first, so the label must come first.
const QString unreachedShadowed =
    u"section \"%1\" is never reached: a search for its label stops at line %2, and no run "
    u"goes on into it from the section before"_s;
const QString unreachedNamed =
    u"section \"%1\" is never reached: no run gets to the statements that lead to it (the "
    u"first on line %2), and no run goes on into it from the section before"_s;
// %1 is the btn's whole argument. A bare btn passes an empty QString, which leaves the quotes
// empty.
const QString withoutTag =
    u"btn without a label: \"%1\" gives a button whose press finds no label line \":\" and "
    u"leaves the screen empty, without a button"_s;

} // namespace

// Findings are compared as ordered vectors, so each fixture must give exactly its listed findings,
// in that order. clean.qst must give none. shadowed_label.qst gives two warnings on the same line,
// shadowing first and then unreachability.
TEST(QuestCheck, EachFaultyQuestGivesExactlyItsFinding)
{
    struct Case
    {
        const char* file;
        std::vector<Finding> findings;
    };
    // Iterates over a braced initializer list of Case values, so each case's lines and findings
    // are built once, before the loop runs.
    for (const Case& c : {
             Case{"clean.qst", {}},
             Case{"missing_goto_label.qst",
                  {error(3, u"goto names the label \"Зла\", which no label line matches; did "
                            u"you mean \":Зал\" (line 5)?"_s)}},
             Case{"missing_proc_label.qst",
                  {error(2, u"proc names the label \"Описане\", which no label line matches; "
                            u"did you mean \":Описание\" (line 8)?"_s)}},
             Case{"missing_btn_label.qst",
                  {error(3, u"btn names the label \"Сд\", which no label line matches; did "
                            u"you mean \":Сад\" (line 9)?"_s)}},
             Case{"btn_without_label.qst", {error(2, withoutTag.arg(u"Войти в зал"_s))}},
             Case{"shadowed_label.qst",
                  {warning(6, u"label line \":ЗАЛ\" is never found: line 3 has the same label, "
                              u"and a search stops at the first"_s),
                   warning(6, unreachedShadowed.arg(u":ЗАЛ"_s).arg(3))}},
             Case{"unreachable_section.qst", {warning(7, unreached.arg(u":Чулан"_s))}},
             Case{"proc_without_end.qst",
                  {warning(4, u"section \":Описание\" is called by proc but has no End before "
                              u"the next label line"_s)}},
             Case{"item_tested_never_given.qst",
                  {warning(2, u"item \"КЛЮЧ\" is tested by if, but no inv+ gives it"_s)}},
             Case{"item_lost_never_given.qst",
                  {warning(3, u"item \"КЛЮЧ\" is lost by inv-, but no inv+ gives it"_s)}},
             Case{"variable_never_assigned.qst",
                  {warning(2, u"variable \"СКИДКА\" is read but never assigned"_s)}},
             Case{"comma_in_printed_text.qst",
                  {note(1, commaNote), note(4, commaNote), note(5, commaNote)}},
             Case{"count_not_a_number.qst",
                  {warning(1, notACount.arg(u"inv+"_s, u"длинное название"_s, u"0"_s,
                                            u"которое не влезло"_s)),
                   warning(2, notACount.arg(u"inv-"_s, u"много"_s, u"0"_s, u"нож"_s)),
                   warning(4, notACount.arg(u"inv+"_s, u"2шт"_s, u"2"_s, u"нож"_s))}},
             Case{"invalid_utf8.qst",
                  {warning(2, u"the line has bytes that are not valid utf-8"_s)}},
             Case{"invalid_1251.qst",
                  {warning(2, u"the line has bytes that are not valid windows-1251"_s)}},
             Case{"thirteen_buttons.qst",
                  {warning(26, u"more than twelve btn without cls in one section: this one and "
                               u"any after it get no button"_s)}},
         }) {
        SCOPED_TRACE(c.file);
        // FIXTURES is a string literal, so it joins "/check/" at compile time. The file name is
        // then appended as UTF-8.
        EXPECT_EQ(findingsOf(QStringLiteral(FIXTURES "/check/") + QString::fromUtf8(c.file)),
                  c.findings);
    }
}

// Each case is a whole quest written again to the same q.qst in one QuestDir. A case's expected
// list holds every finding the checker should give for it, so any extra finding fails the case.
TEST(QuestCheck, FollowsThePlayersRulesForLabelsSectionsItemsAndVariables)
{
    struct Case
    {
        const char* what;
        QStringList lines;
        std::vector<Finding> findings;
    };
    // The base error for a goto with no matching label. The "did you mean" suffix is appended only
    // where a label line is near. B and C against a lone ":A" get none. For ":Room1\t" the
    // suggestion quotes ":Room1", without the tab.
    const QString noLabel = u"goto names the label \"%1\", which no label line matches"_s;
    QuestDir dir;
    for (const Case& c : {
             Case{"blanks before the colon and after the name, and any case, still match",
                  {u"goto   room1"_s, u"   :ROOM1  "_s, u"End"_s},
                  {}},
             Case{"a run of blanks in a label line counts as one",
                  {u"goto Dark room"_s, u":Dark   room"_s, u"End"_s},
                  {}},
             Case{"a blank after the colon makes another label",
                  {u"goto Room1"_s, u": Room1"_s, u"End"_s},
                  {error(1, noLabel.arg(u"Room1"_s) + u"; did you mean \": Room1\" (line 2)?"_s),
                   warning(2, unreached.arg(u": Room1"_s))}},
             Case{"label lines keep their comments",
                  {u"goto Room1"_s, u":Room1 ;the first room"_s, u"End"_s},
                  {error(1, noLabel.arg(u"Room1"_s)),
                   warning(2, unreached.arg(u":Room1 ;the first room"_s))}},
             Case{"a tab is no blank",
                  {u"goto Room1"_s, u":Room1\t"_s, u"End"_s},
                  {error(1, noLabel.arg(u"Room1"_s) + u"; did you mean \":Room1\" (line 2)?"_s),
                   warning(2, unreached.arg(u":Room1"_s))}},
             Case{"a goto in an \"&\" part or an \"if\" names its label too",
                  {u"pln a & goto A"_s, u"if x=0 then goto B & proc C"_s, u"x=1"_s, u"End"_s,
                   u":A"_s, u"End"_s},
                  {error(2, noLabel.arg(u"B"_s)),
                   error(2, u"proc names the label \"C\", which no label line matches"_s)}},
             Case{"a label near a label line's, or one that only looks the same, is pointed at",
                  {u"goto Hal"_s, u"btn Dооr,Войти"_s, u"proc C"_s, u"End"_s, u":Hall"_s, u"End"_s,
                   u":Door"_s, u"End"_s, u":A"_s, u"End"_s},
                  {error(1, noLabel.arg(u"Hal"_s) + u"; did you mean \":Hall\" (line 5)?"_s),
                   error(2, u"btn names the label \"Dооr\", which no label line matches: "
                            u"\":Door\" on line 7 looks the same but differs in letters that "
                            u"look alike in Latin and Cyrillic"_s),
                   error(3, u"proc names the label \"C\", which no label line matches"_s),
                   warning(5, unreached.arg(u":Hall"_s)), warning(7, unreached.arg(u":Door"_s)),
                   warning(9, unreached.arg(u":A"_s))}},
             Case{"a bare btn leads to an empty screen",
                  {u"btn"_s, u"End"_s},
                  {error(1, withoutTag.arg(QString()))}},
             Case{"a btn without a comma leads to the label line that is a colon alone",
                  {u"btn Дальше"_s, u"End"_s, u":Тупик"_s, u"End"_s, u"  :  "_s, u"End"_s},
                  {warning(3, unreached.arg(u":Тупик"_s))}},
             Case{"a goto without a label leads there too",
                  {u"goto"_s, u":A"_s, u"End"_s, u":"_s, u"End"_s},
                  {warning(2, unreached.arg(u":A"_s))}},
             Case{"a conditional goto lets the run go on into the next section",
                  {u"x=1"_s, u"if x=1 then goto A"_s, u":B"_s, u"End"_s, u":A"_s, u"End"_s},
                  {}},
             Case{"End as the first part of an \"&\" line ends nothing",
                  {u"End & pln a"_s, u":B"_s, u"End"_s},
                  {}},
             Case{"End as the last part of an \"&\" line ends the run",
                  {u"pln a & End"_s, u":B"_s, u"End"_s},
                  {warning(2, unreached.arg(u":B"_s))}},
             Case{"a goto ends the section, and the one after it is reached by nothing",
                  {u"goto A"_s, u":B"_s, u"End"_s, u":A"_s, u"End"_s},
                  {warning(2, unreached.arg(u":B"_s))}},
             Case{"Common runs at every press; a saved game's label is reached on loading",
                  {u"save Later"_s, u"btn Later,Дальше"_s, u"End"_s, u":common"_s, u"End"_s,
                   u":Later"_s, u"End"_s},
                  {}},
             Case{"Common never runs where no button is given to press",
                  {u"save Later"_s, u"End"_s, u":Common"_s, u"End"_s, u":Later"_s, u"End"_s},
                  {warning(3, u"section \":Common\" is never reached: no btn gives a button "
                              u"to press (a press runs it first), no goto or proc names it, and "
                              u"no run goes on into it from the section before"_s)}},
             Case{"a Common that clears the buttons makes a press search the empty label",
                  {u"btn Room2,Go"_s, u"End"_s, u":Common"_s, u"cls"_s, u"End"_s, u":"_s, u"End"_s,
                   u":Room2"_s, u"End"_s},
                  {}},
             Case{"what lines no run gets to name leads nowhere",
                  {u"End"_s, u"btn A,Go"_s, u":B"_s, u"goto A"_s, u":A"_s, u"End"_s},
                  {warning(3, unreached.arg(u":B"_s)),
                   warning(5, unreachedNamed.arg(u":A"_s).arg(2))}},
             Case{"a run that leaves a section leaves the rest of its line to run",
                  {u"goto A & btn B,Go"_s, u":A"_s, u"End"_s, u":B"_s, u"End"_s},
                  {}},
             Case{"a proc section that runs to the end of the file",
                  {u"proc Sub"_s, u"End"_s, u":Sub"_s, u"pln sub"_s},
                  {warning(3, u"section \":Sub\" is called by proc but has no End before the "
                              u"end of the file"_s)}},
             Case{"items are found by name in any case, with or without a count",
                  {u"inv+ 3, Ключ"_s, u"if 2 КЛЮЧ and not ключ then inv- 2,кЛюЧ"_s, u"End"_s},
                  {}},
             Case{"a leading minus reads the variable with the empty name",
                  {u"x=-5"_s, u"if y>x then pln a"_s, u"End"_s},
                  {warning(1, u"variable \"\" is read but never assigned"_s),
                   warning(2, u"variable \"Y\" is read but never assigned"_s)}},
             Case{"a variable assigned later, or read only by itself, is assigned",
                  {u"if n<3 then pln a"_s, u"n=n+1"_s, u"End"_s},
                  {}},
         }) {
        SCOPED_TRACE(c.what);
        // dir.write returns the path of the file it wrote, which goes straight to the checker.
        EXPECT_EQ(findingsOf(dir.write(u"q.qst"_s, c.lines)), c.findings);
    }
}

// Covers lines the player runs without effect: unknown first words, tabs taken for text, an if
// without then, and sections a button leads to that print into the next one.
TEST(QuestCheck, SaysWhatALineThatSilentlyDoesNothingReallyDoes)
{
    struct Case
    {
        const char* what;
        QStringList lines;
        std::vector<Finding> findings;
    };
    // %2 is "the line" when the unknown word starts a whole line. It is "this statement" when the
    // word starts a part of an "&" line or an if's consequent.
    const QString noKeyword = u"\"%1\" is no keyword: the player does nothing with %2"_s;
    // Appended only where a keyword is near the unknown word. "Ты" and a lone "x" get no
    // suggestion.
    const QString meant = u"; did you mean \"%1\"?"_s;
    // %1 is "before" or "after", %2 the keyword next to the tab, and %3 the same choice of "the
    // line" or "this statement" as above.
    const QString tab = u"a tab %1 \"%2\": the player takes a tab for no blank, finds no "
                        u"statement it knows and does nothing with %3"_s;
    const QString noThen = u"if without then: the player takes the condition as empty, which "
                           u"never holds, and does nothing with the rest of the line"_s;
    const QString runsOn = u"section \"%1\", where the btn on line %2 leads, has no End before "
                           u"the label line \"%3\" (line %4): a press shows the text of both"_s;
    const QString line = u"the line"_s;
    const QString statement = u"this statement"_s;
    QuestDir dir;
    for (const Case& c : {
             Case{"misspelt keywords, each with the nearest",
                  {u"pnl Привет"_s, u"buttn A,Go"_s, u"gotto A"_s, u"iff x>1 then pln a"_s,
                   u"println: text"_s, u"End"_s},
                  {warning(1, noKeyword.arg(u"pnl"_s, line) + meant.arg(u"pln"_s)),
                   warning(2, noKeyword.arg(u"buttn"_s, line) + meant.arg(u"btn"_s)),
                   warning(3, noKeyword.arg(u"gotto"_s, line) + meant.arg(u"goto"_s)),
                   warning(4, noKeyword.arg(u"iff"_s, line) + meant.arg(u"if"_s)),
                   warning(5, noKeyword.arg(u"println:"_s, line) + meant.arg(u"println"_s))}},
             Case{"no keyword near: none named; a letter is no misspelt \"p\"",
                  {u"Ты стоишь у развилки."_s, u"x"_s, u"End"_s},
                  {warning(1, noKeyword.arg(u"Ты"_s, line)),
                   warning(2, noKeyword.arg(u"x"_s, line))}},
             Case{"a part of an \"&\" line, and a consequent, are statements of their own",
                  {u"pln a & pnl b & End"_s, u"x=1"_s, u"if x=1 then gotto A"_s, u"End"_s},
                  {warning(1, noKeyword.arg(u"pnl"_s, statement) + meant.arg(u"pln"_s)),
                   warning(3, noKeyword.arg(u"gotto"_s, statement) + meant.arg(u"goto"_s))}},
             Case{"one such statement is told of a line, the first",
                  {u"pnl a & \ty=1 & pnl b & iff"_s, u"End"_s},
                  {warning(1, noKeyword.arg(u"pnl"_s, statement) + meant.arg(u"pln"_s))}},
             Case{"blank lines, blank parts, comments and label lines are meant to do nothing",
                  {QString(), u"   "_s, u"; pnl"_s, u"pln a & ; b"_s, u"pln a &"_s, u"&& pln b"_s,
                   u"x=1"_s, u"if x=1 then"_s, u"End"_s, u":A"_s, u"End"_s},
                  {warning(10, u"section \":A\" is never reached: no goto, proc or btn names it, "
                               u"and no run goes on into it from the section before"_s)}},
             Case{"a tab before or after a keyword",
                  {u"\tpln a"_s, u"pln\ta"_s, u"pln a &\tEnd"_s, u"\tpnl a"_s, u"End"_s},
                  {warning(1, tab.arg(u"before"_s, u"pln"_s, line)),
                   warning(2, tab.arg(u"after"_s, u"pln"_s, line)),
                   warning(3, tab.arg(u"before"_s, u"End"_s, statement)),
                   warning(4, tab.arg(u"before"_s, u"pnl"_s, line) + meant.arg(u"pln"_s))}},
             Case{"a tab before an assignment names another variable",
                  {u"\ty=7"_s, u"if y>1 then pln a"_s, u"End"_s},
                  {warning(1, u"a tab before \"Y\": the player takes a tab for no blank and sets "
                              u"a variable whose name begins with the tab, not \"Y\""_s),
                   warning(2, u"variable \"Y\" is read but never assigned"_s)}},
             Case{"an if without then, also with nothing after it",
                  {u"x=5"_s, u"if x>3 goto Door"_s, u"if"_s, u"End"_s},
                  {warning(2, noThen), warning(3, noThen)}},
             Case{"a section a button leads to that prints and runs on",
                  {u"x=2 & btn Left,Go"_s, u"End"_s, u":Left"_s, u"pln left"_s,
                   u"if x>1 then End"_s, u":Right"_s, u"pln right"_s, u"End"_s},
                  {warning(3, runsOn.arg(u":Left"_s, u"1"_s, u":Right"_s, u"6"_s))}},
             Case{"none that prints nothing, stops, is no button's or is proc's",
                  {u"btn Alias,Go"_s, u"btn Jump,Go"_s, u"btn Call,Go"_s, u"goto Plain"_s,
                   u":Alias"_s, u":Jump"_s, u"pln jump"_s, u"goto Alias"_s, u":Plain"_s,
                   u"pln plain"_s, u":Call"_s, u"proc Call"_s, u"pln call"_s, u":Last"_s, u"End"_s},
                  {warning(11, u"section \":Call\" is called by proc but has no End before the "
                               u"next label line"_s)}},
             Case{"label lines that differ only in letters that look alike",
                  {u"btn Door,Go"_s, u"btn Dооr,Go"_s, u"btn Сад,Go"_s, u"btn Cад,Go"_s, u"End"_s,
                   u":Door"_s, u"End"_s, u":Dооr"_s, u"End"_s, u":Cад"_s, u"End"_s, u":Сад"_s,
                   u"End"_s},
                  {warning(8, u"label line \":Dооr\" is another label: \":Door\" on line 6 looks "
                              u"the same but differs in letters that look alike in Latin and "
                              u"Cyrillic"_s),
                   warning(12, u"label line \":Сад\" is another label: \":Cад\" on line 10 looks "
                               u"the same but differs in letters that look alike in Latin and "
                               u"Cyrillic"_s)}},
             Case{"label lines that differ in blanks or case are told of otherwise, or are one",
                  {u"goto A"_s, u":A"_s, u"goto a"_s, u": A"_s, u"End"_s},
                  {warning(4, u"section \": A\" is never reached: no goto, proc or btn names it, "
                              u"and no run goes on into it from the section before"_s)}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(findingsOf(dir.write(u"q.qst"_s, c.lines)), c.findings);
    }
}

TEST(QuestCheck, ReportsTheEncodingAndTheNumberOfLines)
{
    QuestDir dir;
    // The three bytes are the UTF-8 byte order mark, which fixes the encoding. "goto start"
    // matches ":Start" in any case, so no finding is expected. The closing CRLF starts no third
    // line, so the count is 2.
    const Result<QuestCheck> utf8 =
        checkQuest(dir.write(u"u.qst"_s, QByteArray("\xEF\xBB\xBF:Start\r\ngoto start\r\n")));
    ASSERT_TRUE(utf8);
    EXPECT_EQ(utf8->encoding, TextEncoding::Utf8);
    EXPECT_EQ(utf8->lines, 2);
    EXPECT_TRUE(utf8->findings.empty());
    // Cyrillic text in a file without a byte order mark must be reported as Windows-1251.
    const Result<QuestCheck> ansi = checkQuest(dir.write(u"a.qst"_s, QStringList{u"pln Ёж"_s}));
    ASSERT_TRUE(ansi);
    EXPECT_EQ(ansi->encoding, TextEncoding::Windows1251);
    EXPECT_EQ(ansi->lines, 1);
}

// Checks that the encoding is chosen by the file's first letters and that an over-long line is
// both flagged and cut.
TEST(QuestCheck, ReadsLinesAndEncodingsAsThePlayerDoes)
{
    QuestDir dir;
    // UTF-8 by its first letters, whatever comes later: a bad byte is then a warning.
    const Result<QuestCheck> utf8 = checkQuest(
        dir.write(u"u.qst"_s, u"pln Ёж\r\n"_s.toUtf8() + "pln \xFF\r\n" + u"p"_s.toUtf8() +
                                  u"Ж"_s.repeated(maxLineBytes).toUtf8() + "\r\nEnd"));
    ASSERT_TRUE(utf8);
    EXPECT_EQ(utf8->encoding, TextEncoding::Utf8);
    // The count is 4. The 0xFF line stays a line of its own, and the long line counts as one line
    // even though it is cut.
    EXPECT_EQ(utf8->lines, 4);
    // A line over a megabyte is an error, and one cut inside a letter has no bad bytes. Its
    // one word is no keyword, quoted as far as a finding quotes.
    EXPECT_EQ(utf8->findings,
              (std::vector{warning(2, u"the line has bytes that are not valid utf-8"_s),
                           error(3, u"the line is longer than 1 MiB (1048576 bytes): the player "
                                    u"keeps its first 1 MiB and skips the rest"_s),
                           warning(3, u"\"p"_s + u"Ж"_s.repeated(39) +
                                          u"…\" is no keyword: the player does nothing with "
                                          u"the line"_s)}));
    // A file of the kernel's that reads without end is read as the empty file it says it is.
    const Result<QuestCheck> endless = checkQuest(u"/proc/self/pagemap"_s);
    // The endless read is not a failure. The checker succeeds and reports no lines at all.
    ASSERT_TRUE(endless);
    EXPECT_EQ(endless->lines, 0);
}

TEST(QuestCheck, AFileThatCannotBeReadIsAFailure)
{
    QuestDir dir;
    // Three reads that must fail: a file that does not exist, a path built from an empty name, and
    // a device that yields bytes without end.
    for (const QString& path : {dir.path(u"missing.qst"_s), dir.path(QString()), u"/dev/zero"_s}) {
        SCOPED_TRACE(path.toStdString());
        const Result<QuestCheck> check = checkQuest(path);
        EXPECT_FALSE(check);
        // A failure must carry a reason, since findingsOf prints it when a check fails.
        EXPECT_FALSE(check.reason().isEmpty());
    }
}

// statementLines lists the lines where a run does something. Blank lines, blanks alone, comments,
// label lines and plain words without a keyword are left out. A statement with a trailing comment,
// an if, and an "&" line stay in.
TEST(QuestCheck, StatementLinesAreThoseARunDoesSomethingOn)
{
    const QStringList lines = {
        u"pln Начало"_s,               // 1
        u""_s,                         // 2: blank
        u"; a comment"_s,              // 3
        u"  :Room ; a label line"_s,   // 4
        u"Просто слова, и запятая"_s,  // 5: plain words, passed doing nothing
        u"x=1 ; a comment after it"_s, // 6
        u"if x>0 then goto Room"_s,    // 7
        u"   "_s,                      // 8: blanks alone
        u"btn Room,Дальше & End"_s,    // 9
        u"End"_s,                      // 10
    };
    const std::vector<qint64> expected = {1, 6, 7, 9, 10};
    // The text checker and the file checker must list the same lines. The text is joined with CRLF
    // here, while the file is written by QuestDir.
    EXPECT_EQ(checkQuestText(lines.join(u"\r\n"_s), TextEncoding::Utf8).statementLines, expected);
    QuestDir dir;
    const Result<QuestCheck> file = checkQuest(dir.write(u"q.qst"_s, lines));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->statementLines, expected);
}
