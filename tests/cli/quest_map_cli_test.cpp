// SPDX-License-Identifier: GPL-3.0-or-later
// tarnwick-check --map as an author uses it: Graphviz's dot reads the map of every quest the
// tests and the player carry, a quest's texts come back from it as written, --map=svg draws
// the sample quest, every SVG is well-formed XML (as xmllint reads it), and what cannot be
// mapped is said. The tests that need dot or xmllint skip without them.
#include "support/program_run.h"
#include "support/quest_files.h"

#include <QDir>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

ProgramRun checker(const QStringList& arguments)
{
    return runProgram(QStringLiteral(TARNWICK_CHECK), arguments);
}

// The texts of an SVG, in their order.
QStringList textsOf(const QByteArray& svg)
{
    QXmlStreamReader reader(svg);
    QStringList texts;
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd())
        if (reader.isStartElement() && reader.name() == u"text"_s)
            texts += reader.readElementText();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return texts;
}

// xmllint, a reader of XML other than the tests' own, finds the SVG well-formed.
void expectWellFormed(const QByteArray& svg)
{
    const ProgramRun run = runProgram(u"xmllint"_s, {u"--noout"_s, u"-"_s}, svg);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
}

// The map laid out and drawn by the dot program: the texts a reader of the picture sees.
QStringList drawnByDot(const QByteArray& dot)
{
    const ProgramRun run = runProgram(u"dot"_s, {u"-Tsvg"_s}, dot);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString(); // no label read otherwise than given
    expectWellFormed(run.out);
    return textsOf(run.out);
}

#define SKIP_WITHOUT(program)                                                                      \
    if (QStandardPaths::findExecutable(QStringLiteral(program)).isEmpty())                         \
    GTEST_SKIP() << "no " program

#define SKIP_WITHOUT_DOT() SKIP_WITHOUT("dot")
#define SKIP_WITHOUT_XMLLINT() SKIP_WITHOUT("xmllint")

} // namespace

TEST(QuestMapCli, DotReadsTheMapOfEveryQuest)
{
    SKIP_WITHOUT_DOT();
    SKIP_WITHOUT_XMLLINT();
    QStringList quests;
    for (const QString& folder : {QStringLiteral(FIXTURES), QStringLiteral(FIXTURES "/check"),
                                  QStringLiteral(SAMPLE_QUESTS)})
        for (const QString& name : QDir(folder).entryList({u"*.qst"_s}, QDir::Files))
            quests += folder + u'/' + name;
    ASSERT_GT(quests.size(), 20);
    for (const QString& quest : quests) {
        SCOPED_TRACE(quest.toStdString());
        const ProgramRun run = checker({u"--map"_s, quest});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_FALSE(drawnByDot(run.out).isEmpty());
    }
}

TEST(QuestMapCli, TextsComeBackFromDotAsWritten)
{
    SKIP_WITHOUT_DOT();
    SKIP_WITHOUT_XMLLINT();
    // Quotes, backslashes (Graphviz's own escapes among them), braces and DOT of its own in
    // labels and captions change nothing in the graph, and show as written.
    const QString hostile = u"\"] s0 -> s0 [label=\"\\ } digraph {"_s;
    QuestDir dir;
    const QString quest =
        dir.write(u"hostile.qst"_s, QStringList{u"btn B,"_s + hostile, u"End"_s, u":B"_s,
                                                u"pln \\N \\G \\"_s, u"goto B\"}"_s});
    const ProgramRun run = checker({u"--map"_s, quest});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QStringList texts = drawnByDot(run.out);
    texts.sort();
    QStringList expected = {u"(start)"_s,         u":B"_s, u"\\N \\G \\"_s, u":B\"}"_s,
                            u"(no label line)"_s, hostile, u"goto"_s};
    expected.sort();
    EXPECT_EQ(texts, expected);
}

TEST(QuestMapCli, EveryTextIsDrawnAsWrittenInWellFormedSvg)
{
    SKIP_WITHOUT_DOT();
    SKIP_WITHOUT_XMLLINT();
    // Each case is a section of one UTF-8 quest. An "&" stands in a label line only (elsewhere
    // it ends a statement); entities there are the quest's text, not XML. What no XML can hold
    // (C0 controls, U+FFFE, U+FFFF) and the other non-characters are drawn as U+FFFD.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    struct Case
    {
        QStringList lines;
        QString drawn;
    };
    const Case cases[] = {
        {{u":&amp;"_s}, u":&amp;"_s},
        {{u":&#1;&#xFFFE; &lt;x&gt; <y> ]]>"_s}, u":&#1;&#xFFFE; &lt;x&gt; <y> ]]>"_s},
        {{u":\"q\" 'a' \\N \\G \\\\ \\"_s}, u":\"q\" 'a' \\N \\G \\\\ \\"_s},
        {{u":S3"_s, u"pln a\x01z\x1b[2J\x7f\u0085\u202Eb"_s},
         u"a\uFFFDz\uFFFD[2J\uFFFD\uFFFD\uFFFDb"_s},
        {{u":S4"_s,
          u"pln \uFFFE \uFFFF \uFDD0 "_s + QString::fromUcs4(U"\U0001FFFE") + u" конец"_s},
         u"\uFFFD \uFFFD \uFFFD \uFFFD конец"_s},
        {{u":S5"_s, u"pln x\ty"_s}, u"x y"_s},
        {{u":S6"_s, u"btn S6,<b>\"}\\N]]>"_s}, u"<b>\"}\\N]]>"_s},
        {{u":S7"_s, u"pln "_s + QString(100, u'я')}, QString(47, u'я') + u'…'},
        {{u":S8"_s, u"pln ab"_s + smile.repeated(60)}, u"ab"_s + smile.repeated(45) + u'…'},
    };
    QStringList lines;
    for (const Case& c : cases)
        lines += c.lines + QStringList{u"End"_s};
    QuestDir dir;
    const QString quest =
        dir.write(u"texts.qst"_s, QByteArray("\xEF\xBB\xBF") + lines.join(u"\r\n"_s).toUtf8());
    const ProgramRun dot = checker({u"--map"_s, quest});
    ASSERT_EQ(dot.status, 0) << dot.err.toStdString();
    const ProgramRun svg = checker({u"--map=svg"_s, quest});
    ASSERT_EQ(svg.status, 0) << svg.err.toStdString();
    expectWellFormed(svg.out);
    const QStringList drawn = textsOf(svg.out);
    EXPECT_EQ(drawnByDot(dot.out), drawn); // the library draws what the program does
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(u" | "_s).toStdString());
        EXPECT_TRUE(drawn.contains(c.drawn)) << drawn.join(u" | "_s).toStdString();
    }
}

TEST(QuestMapCli, SvgOfTheSampleQuest)
{
    const ProgramRun run =
        checker({u"--map=svg"_s, QStringLiteral(SAMPLE_QUESTS "/Storozhka.qst")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList texts = textsOf(run.out);
    for (const QString& text : {u":Start"_s, u":Hall"_s, u"Войти внутрь"_s, u"goto"_s, u"proc"_s})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();
}

TEST(QuestMapCli, WhatCannotBeMappedIsSaid)
{
    QuestDir dir;
    QStringList big;
    for (int i = 0; i <= 1000; ++i)
        big += {u":S%1"_s.arg(i), u"btn S0,Назад"_s, u"End"_s};
    const QString bigQuest = dir.write(u"big.qst"_s, big);
    struct Case
    {
        QStringList arguments;
        QString says;
    };
    for (const Case& c : {
             Case{{u"--map"_s, bigQuest, bigQuest}, u"--map draws one quest"_s},
             Case{{u"--map=png"_s, bigQuest}, u"unknown option --map=png"_s},
             Case{{u"--map"_s, dir.path(u"none.qst"_s)}, u"cannot be read"_s},
             Case{{u"--map=svg"_s, bigQuest},
                  u"the map has 1002 sections and 1002 ways, more than the 1000 and 3000 "
                  u"drawn as SVG"_s},
         }) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProgramRun run = checker(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    }
    // The DOT has no limit.
    EXPECT_EQ(checker({u"--map"_s, bigQuest}).status, 0);
}
