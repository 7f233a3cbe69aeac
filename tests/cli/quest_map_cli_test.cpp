// SPDX-License-Identifier: GPL-3.0-or-later
// tarnwick-check --map as an author uses it: Graphviz's dot reads the map of every quest the
// tests and the player carry, a quest's texts come back from it as written, --map=svg draws
// the sample quest, and what cannot be mapped is said. The tests that need dot skip without
// it.
#include "program_run.h"
#include "quest_files.h"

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

// The map laid out and drawn by the dot program: the texts a reader of the picture sees.
QStringList drawnByDot(const QByteArray& dot)
{
    const ProgramRun run = runProgram(u"dot"_s, {u"-Tsvg"_s}, dot);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    return textsOf(run.out);
}

#define SKIP_WITHOUT_DOT()                                                                         \
    if (QStandardPaths::findExecutable(u"dot"_s).isEmpty())                                        \
    GTEST_SKIP() << "no dot (graphviz)"

} // namespace

TEST(QuestMapCli, DotReadsTheMapOfEveryQuest)
{
    SKIP_WITHOUT_DOT();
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
