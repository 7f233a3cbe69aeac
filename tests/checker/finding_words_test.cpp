// SPDX-License-Identifier: GPL-3.0-or-later
// Where the checker's findings stand on their lines, and the checker on a quest held as text:
// the same findings as for the file, on the same words.
#include "checker/quest_check.h"
#include "interpreter/streams.h"
#include "support/quest_files.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The words of each finding, as they stand in the text of its line.
QStringList wordsOf(const QuestCheck& check, const QStringList& lines)
{
    QStringList words;
    for (const Finding& f : check.findings)
        words += lines[f.line - 1].mid(f.words.from, f.words.to - f.words.from);
    return words;
}

// The quest as the player reads it, its lines joined with LF.
QString questText(const QString& path, TextEncoding* encoding)
{
    LineReader reader;
    EXPECT_TRUE(reader.open(path));
    QStringList lines;
    while (!reader.atEnd())
        lines += reader.readLine().text;
    *encoding = reader.encoding().encoding;
    return lines.join(u'\n');
}

} // namespace

TEST(FindingWords, StandOnTheOffendingWordsOfTheirLines)
{
    struct Case
    {
        const char* what;
        QStringList lines;
        QStringList words; // of each finding, in order
    };
    for (const Case& c : {
             Case{"a goto's label, blanks and all", {u"goto  Dark   room "_s}, {u"Dark   room"_s}},
             Case{"a proc after an \"&\", a comment after it",
                  {u"pln a & proc  Мимо ; куда?"_s, u"End"_s},
                  {u"Мимо"_s}},
             Case{"a btn's label, not its caption", {u"btn Nowhere , Go"_s}, {u"Nowhere"_s}},
             Case{"a btn without a label: its argument",
                  {u"btn  Just a  caption"_s},
                  {u"Just a  caption"_s}},
             Case{"a goto in the consequent of nested \"if\"s",
                  {u"x=1 & if x=1 then if  x>0 then goto Gone & End"_s},
                  {u"Gone"_s}},
             Case{"a label line found never, and reached never like the one after it",
                  {u"goto A"_s, u" :A  "_s, u"End"_s, u":a"_s, u":B ; b"_s},
                  {u":a"_s, u":a"_s, u":B ; b"_s}},
             Case{"an item lost: its name after the count",
                  {u"inv- 2 , old  key"_s, u"End"_s},
                  {u"old  key"_s}},
             Case{"items tested: each name, after its count",
                  {u"if  ключ  and not 3 лампа then pln a"_s, u"End"_s},
                  {u"ключ"_s, u"лампа"_s}},
             Case{"variables read on the right of an assignment",
                  {u"x = y  +  z*2 - w"_s, u"End"_s},
                  {u"y"_s, u"z"_s, u"w"_s}},
             Case{"variables on both sides of comparisons",
                  {u"if a>1 or 2  <>  b then pln a"_s, u"End"_s},
                  {u"a"_s, u"b"_s}},
             Case{"letters beyond 16 bits and tabs count as the editor counts them",
                  {u"pln 😀\tx & goto Nope"_s, u"End"_s},
                  {u"Nope"_s}},
             Case{"a word that is no keyword, a tab before a keyword, the name of an "
                  "assignment after a tab",
                  {u"  pnl  a"_s, u"pln a &\tgoto B"_s, u" \tx = 1"_s, u"End"_s},
                  {u"pnl"_s, u"\tgoto"_s, u"\tx"_s}},
             Case{"an if without then: its keyword",
                  {u"x=1 &  IF x>0 goto A"_s, u"End"_s},
                  {u"IF"_s}},
             Case{"a section that runs on, a label line that looks like another: their labels",
                  {u"btn A,Go"_s, u"End"_s, u"  :A "_s, u"pln a"_s, u":А"_s, u"End"_s},
                  {u":A"_s, u":А"_s}},
             Case{"the thirteenth btn: its argument",
                  QStringList(12, u"btn A,a"_s) << u"btn A, thirteen"_s << u":A"_s << u"End"_s,
                  {u"A, thirteen"_s}},
         }) {
        SCOPED_TRACE(c.what);
        const QuestCheck check = checkQuestText(c.lines.join(u"\r\n"_s), TextEncoding::Utf8);
        EXPECT_EQ(wordsOf(check, c.lines), c.words);
    }
}

TEST(FindingWords, TheColumnCountsCharactersFromOne)
{
    // A letter beyond 16 bits is one character and two UTF-16 units; a tab is one of each.
    const QStringList lines = {u"pln 😀\tx & goto Nope"_s, u"pln 😀😀 & pnl"_s, u"goto Nope"_s,
                               u"End"_s};
    const QuestCheck check = checkQuestText(lines.join(u"\n"_s), TextEncoding::Utf8);
    QList<std::pair<qsizetype, qint64>> places; // UTF-16 units before the words, column
    for (const Finding& f : check.findings)
        places += {f.words.from, f.column};
    EXPECT_EQ(places, (QList<std::pair<qsizetype, qint64>>{{16, 16}, {11, 10}, {5, 6}}));
}

TEST(QuestCheckText, FindsInTheTextWhatItFindsInTheFile)
{
    QStringList paths;
    for (const QString& folder :
         {QStringLiteral(FIXTURES "/check"), QStringLiteral(FIXTURES), QStringLiteral(QUESTS)})
        for (const QString& name : QDir(folder).entryList({u"*.qst"_s}, QDir::Files))
            paths += folder + u'/' + name;
    ASSERT_GT(paths.size(), 20);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const Result<QuestCheck> file = checkQuest(path);
        ASSERT_TRUE(file);
        TextEncoding encoding;
        const QString text = questText(path, &encoding);
        const QuestCheck held = checkQuestText(text, encoding);
        std::vector<Finding> expected;
        for (const Finding& f : file->findings)
            if (!f.text.startsWith(u"the line has bytes"_s)) // text holds no bytes
                expected.push_back(f);
        ASSERT_EQ(held.findings, expected);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(held.findings[i].words, expected[i].words) << i;
            EXPECT_EQ(held.findings[i].column, expected[i].column) << i;
        }
        EXPECT_EQ(held.lines, file->lines);
    }
}

TEST(QuestCheckText, KeepsALineAsThePlayerWouldInTheEncodingItIsWrittenIn)
{
    // A megabyte of Cyrillic letters is one megabyte in Windows-1251, two in UTF-8.
    const QString line = u"p "_s + u"Ж"_s.repeated(maxLineBytes - 2);
    const QString cut = u"the line is longer than 1 MiB (1048576 bytes): the player keeps "
                        u"its first 1 MiB and skips the rest"_s;
    const QString quest = u"End\r\n"_s + line + u"\ngoto Далеко"_s;
    const QuestCheck ansi = checkQuestText(quest, TextEncoding::Windows1251);
    EXPECT_EQ(ansi.lines, 3);
    ASSERT_EQ(ansi.findings.size(), 1u);
    EXPECT_EQ(ansi.findings[0].line, 3);
    const QuestCheck utf8 = checkQuestText(quest, TextEncoding::Utf8);
    ASSERT_EQ(utf8.findings.size(), 2u);
    EXPECT_EQ(utf8.findings[0], Finding(2, Severity::Error, cut));
    // Two bytes a letter: the "p ", then as many whole letters as the megabyte holds.
    EXPECT_EQ(utf8.findings[0].words, (Columns{0, 2 + (maxLineBytes - 2) / 2}));
    // A goto cut off by the megabyte names nothing.
    const QuestCheck far = checkQuestText(u"p "_s + line + u" & goto Далеко"_s, TextEncoding::Utf8);
    ASSERT_EQ(far.findings.size(), 1u);
    EXPECT_EQ(far.findings[0].text, cut);
}
