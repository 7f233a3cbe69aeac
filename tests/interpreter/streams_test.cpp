// Numbered streams and the line rule of quest files.
#include "quest_files.h"
#include "streams.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QStringList readAll(ScriptStreams& streams, int n)
{
    QStringList lines;
    while (!streams.atEnd(n))
        lines.append(streams.readLine(n));
    return lines;
}

} // namespace

TEST(Streams, LinesEndAtCrWithAnOptionalLfAndAtALoneLf)
{
    struct Case
    {
        QByteArray bytes;
        QStringList lines;
    };
    QuestDir dir;
    for (const Case& c : {
             Case{"a\r\nb\r\n", {u"a"_s, u"b"_s}},
             Case{"a\r\nb", {u"a"_s, u"b"_s}},
             Case{"a\rb\r", {u"a"_s, u"b"_s}},
             Case{"a\nb\n", {u"a"_s, u"b"_s}},
             Case{"a\r\n\r\nb", {u"a"_s, u""_s, u"b"_s}},
             Case{"a\n\r\nb", {u"a"_s, u""_s, u"b"_s}},
             Case{"a\r\r\nb", {u"a"_s, u""_s, u"b"_s}},
             Case{"\r\n", {u""_s}},
             Case{"", {}},
             Case{"  x \t", {u"  x \t"_s}},
         }) {
        SCOPED_TRACE(c.bytes.toStdString());
        ScriptStreams streams;
        ASSERT_TRUE(streams.open(1, dir.write(u"q.qst"_s, c.bytes)));
        EXPECT_EQ(readAll(streams, 1), c.lines);
        EXPECT_TRUE(streams.atEnd(1));
        EXPECT_EQ(streams.readLine(1), u""_s); // reading past the end stays harmless
    }
}

TEST(Streams, CrLfSplitAcrossReadChunksIsOneLineEnd)
{
    QuestDir dir;
    for (qsizetype length : {65535, 65536, 65534, 200000}) {
        QByteArray bytes(length, 'x');
        bytes += "\r\nnext\r\n";
        ScriptStreams streams;
        ASSERT_TRUE(streams.open(1, dir.write(u"q.qst"_s, bytes)));
        const QStringList lines = readAll(streams, 1);
        ASSERT_EQ(lines.size(), 2) << length;
        EXPECT_EQ(lines[0].size(), length);
        EXPECT_EQ(lines[1], u"next"_s);
    }
}

TEST(Streams, DecodesWindows1251AndSurvivesJunk)
{
    QuestDir dir;
    ScriptStreams streams;
    QByteArray bytes = windows1251(u"Ёлка ёжик №"_s) + "\r\n";
    bytes += QByteArray("a\0b\x98\xff", 5) + "\r\n";
    ASSERT_TRUE(streams.open(1, dir.write(u"q.qst"_s, bytes)));
    EXPECT_EQ(streams.readLine(1), u"Ёлка ёжик №"_s);
    const QString junk = streams.readLine(1);
    EXPECT_EQ(junk, u"a\u0000b\u0098я"_s); // 0x98 has no letter: it stays a control
}

TEST(Streams, NumbersAreTakenLowestFirstAndFreedWhenClosed)
{
    QuestDir dir;
    const QString path = dir.write(u"q.qst"_s, QByteArray("x\r\n"));
    ScriptStreams streams;
    EXPECT_EQ(streams.lowestFree(), 1);
    ASSERT_TRUE(streams.open(1, path));
    ASSERT_TRUE(streams.open(3, path));
    EXPECT_EQ(streams.lowestFree(), 2);
    ASSERT_TRUE(streams.open(2, path));
    EXPECT_EQ(streams.lowestFree(), 4);
    streams.close(2);
    EXPECT_EQ(streams.lowestFree(), 2);
    EXPECT_EQ(streams.openNumbers(), (QList<int>{1, 3}));
    for (int n = 1; n <= 255; ++n)
        ASSERT_TRUE(streams.open(n, path));
    EXPECT_EQ(streams.lowestFree(), 0);
    EXPECT_FALSE(streams.open(256, path));
    EXPECT_FALSE(streams.open(0, path));
    streams.closeAll();
    EXPECT_TRUE(streams.openNumbers().isEmpty());
}

TEST(Streams, AFileThatCannotBeOpenedLeavesTheNumberClosed)
{
    QuestDir dir;
    ScriptStreams streams;
    ASSERT_TRUE(streams.open(1, dir.write(u"q.qst"_s, QByteArray("x"))));
    EXPECT_FALSE(streams.open(1, dir.path(u"missing.qst"_s)));
    EXPECT_FALSE(streams.isOpen(1));
    EXPECT_TRUE(streams.atEnd(1));
    EXPECT_EQ(streams.readLine(1), u""_s);
}
