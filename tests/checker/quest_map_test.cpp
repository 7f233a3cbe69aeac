// SPDX-License-Identifier: GPL-3.0-or-later
// The map of a quest: its sections with their first printed text, the ways between them as
// the player would take them, and which sections nothing reaches.
#include "support/quest_files.h"
#include "checker/quest_map.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace tarnwick {

void PrintTo(const MapWay& w, std::ostream* out)
{
    *out << w.from << " -> " << w.to << " kind " << int(w.kind) << " \"" << w.caption.toStdString()
         << '"' << (w.conditional ? " if" : "");
}

} // namespace tarnwick

namespace {

QuestMap mapOf(const QStringList& lines)
{
    QuestDir dir;
    const Result<QuestMap> map = mapQuest(dir.write(u"map.qst"_s, lines));
    EXPECT_TRUE(map) << map.reason().toStdString();
    return map ? *map : QuestMap{};
}

} // namespace

TEST(QuestMap, SectionsAndTheWaysBetweenThem)
{
    const QuestMap map = mapOf({
        u"pln Начало"_s,            // the start's section, which runs on into :A
        u"btn A , Пойти в \"A\""_s, // normalised as the player does: tag A
        u":A"_s, u"pln Комната A"_s, u"proc Sub"_s,
        u"if x>1 then goto B"_s,        // a way only when the condition holds
        u"btn a,Снова & btn A,Снова"_s, // the same way twice is drawn once
        u"btn Нет,Никуда"_s,            // no label line has it
        u"End"_s, u":Sub"_s, u"End"_s, u"  :B   "_s,
        u"goto A ; back"_s, // ends the section: :Lost is not run on into
        u":Lost"_s, u"p Никто; не придёт"_s,
        u":A"_s, // an earlier line has this label
    });
    struct Expected
    {
        QString label, firstPrinted;
        bool reached, missing;
    };
    const std::vector<Expected> sections = {
        {{}, u"Начало"_s, true, false},
        {u":A"_s, u"Комната A"_s, true, false},
        {u":Sub"_s, {}, true, false},
        {u":B"_s, {}, true, false},
        {u":Lost"_s, u"Никто"_s, false, false},
        {u":A"_s, {}, false, false},
        {u":Нет"_s, {}, true, true},
    };
    ASSERT_EQ(map.sections.size(), sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(map.sections[i].label, sections[i].label);
        EXPECT_EQ(map.sections[i].firstPrinted, sections[i].firstPrinted);
        EXPECT_EQ(map.sections[i].reached, sections[i].reached);
        EXPECT_EQ(map.sections[i].missing, sections[i].missing);
    }
    const std::vector<MapWay> ways = {
        {0, 1, WayKind::RunsOn, {}},
        {4, 5, WayKind::RunsOn, {}},
        {0, 1, WayKind::Button, u"Пойти в \"A\""_s},
        {1, 2, WayKind::Proc, {}},
        {1, 3, WayKind::Goto, {}, true},
        {1, 1, WayKind::Button, u"Снова"_s},
        {1, 6, WayKind::Button, u"Никуда"_s},
        {3, 1, WayKind::Goto, {}},
    };
    EXPECT_EQ(map.ways, ways);
}

TEST(QuestMap, CommonAndSavedLabelsAreReached)
{
    // A press runs :Common, and a saved game jumps to the label of its "save"; without a
    // button to press, :Common never runs.
    for (const bool button : {true, false}) {
        SCOPED_TRACE(button);
        const QuestMap map =
            mapOf({button ? u"save Later & btn Later,Дальше"_s : u"save Later"_s, u"End"_s,
                   u":Common"_s, u"x=1"_s, u"End"_s, u":Later"_s, u"End"_s, u":Alone"_s});
        ASSERT_EQ(map.sections.size(), 4u);
        EXPECT_EQ(map.sections[1].reached, button);
        EXPECT_TRUE(map.sections[2].reached);
        EXPECT_FALSE(map.sections[3].reached);
    }
}

TEST(QuestMap, WaysAnIfGivesAreDrawnApartAndCommonSaysItRunsFirst)
{
    const QString dot = QString::fromUtf8(mapDot(mapOf(
        {u"btn Go,Дальше"_s, u"if x>1 then btn Secret,Тайно"_s, u"if y>1 then goto Go"_s, u"End"_s,
         u":COMMON"_s, u"n=n+1"_s, u"End"_s, u":Go"_s, u"End"_s, u":Secret"_s, u"End"_s})));
    EXPECT_TRUE(dot.contains(u"s1 [label=<:COMMON<BR/>(runs before every press)>];"_s))
        << dot.toStdString();
    EXPECT_TRUE(dot.contains(u"s0 -> s2 [label=<Дальше>];"_s)) << dot.toStdString();
    EXPECT_TRUE(dot.contains(u"s0 -> s3 [style=dotted, label=<if …<BR/>Тайно>];"_s))
        << dot.toStdString();
    EXPECT_TRUE(dot.contains(
        u"s0 -> s2 [style=dotted, color=\"#1f5fbf\", fontcolor=\"#1f5fbf\", label=\"if … goto\"];"_s))
        << dot.toStdString();
}

TEST(QuestMap, TextsAreEscapedAndCutInTheDot)
{
    // Texts go into HTML-like labels: what XML gives a meaning to is escaped, so that an "&"
    // of the quest stays one, a backslash doubled against Graphviz's own escapes; what XML
    // cannot hold becomes U+FFFD, a tab a blank, and a long text is cut between two letters.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    QuestMap map;
    map.sections = {
        {u":A>] ; s9 -> s9 [x=<\"&amp;&#1;\\"_s, QString(200, u'я'), true, false},
        {u":B"_s,
         u"\u0007\u202E\t\uFFFE\uFFFF\uFDD0"_s + QString::fromUcs4(U"\U0010FFFF") + u"звон"_s,
         false, false},
        {u"ab"_s + smile.repeated(60), {}, true, true}};
    map.ways = {{0, 1, WayKind::Button, u"\"}\\<BR/>"_s}, {1, 2, WayKind::Goto, {}}};
    const QString dot = QString::fromUtf8(mapDot(map));
    EXPECT_TRUE(dot.contains(
        u"  s0 [label=<:A&gt;] ; s9 -&gt; s9 [x=&lt;&quot;&amp;amp;&amp;#1;\\\\<BR/>"_s +
        QString(47, u'я') + u"…>, shape=oval];\n"_s))
        << dot.toStdString();
    EXPECT_TRUE(dot.contains(u"  s1 [label=<:B<BR/>\uFFFD\uFFFD \uFFFD\uFFFD\uFFFD\uFFFDзвон<BR/>"
                             u"(never reached)>, "_s));
    EXPECT_TRUE(
        dot.contains(u"  s2 [label=<ab"_s + smile.repeated(45) + u"…<BR/>(no label line)>, "_s));
    EXPECT_TRUE(dot.contains(u"  s0 -> s1 [label=<&quot;}\\\\&lt;BR/&gt;>];\n"_s));
    EXPECT_TRUE(dot.contains(u"  s1 -> s2 [style=dashed, color=\"#1f5fbf\", fontcolor=\"#1f5fbf\", "
                             u"label=\"goto\"];\n"_s));
}

TEST(QuestMap, AFileThatCannotBeReadIsSaidSo)
{
    const Result<QuestMap> map = mapQuest(u"/nonexistent/quest.qst"_s);
    ASSERT_FALSE(map);
    EXPECT_FALSE(map.reason().isEmpty());
}
