// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered streams and the line rule of quest files.
#include "support/quest_files.h"
#include "interpreter/streams.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QStringList readAll(ScriptStreams& streams, int n)
{
    QStringList lines;
    while (!streams.atEnd(n))
        lines.append(streams.readLine(n).text);
    return lines;
}

} // namespace

TEST(Streams, LinesEndAtCrWithAnOptionalLfAndAtALoneLfInAFileAndInText)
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
        EXPECT_EQ(streams.readLine(1).text, u""_s); // reading past the end stays harmless
        // The same text held in memory (an editor's) splits alike.
        const QString text = QString::fromLatin1(c.bytes); // the lines are views into it
        QStringList held;
        for (QStringView line : splitLines(text))
            held.append(line.toString());
        EXPECT_EQ(held, c.lines);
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

TEST(Streams, ALineEndIsFoundAtEveryPlaceInTheBytesReadAtATime)
{
    // Lines of every length up to 90 with every kind of end, each end at every place of the
    // eight bytes the reader looks at together, and long ones, which it searches with memchr,
    // among bytes that differ from CR and LF in the high bit alone;
    // read as bytes and as text (a shorter line after a longer one shows only itself),
    // against the rule applied one byte at a time.
    QByteArray bytes;
    quint32 seed = 7;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const char fill[] = {'a', ' ', '\x8d', '\x8a', '\x0c', '\x0e', '\x2d', '\x2a'};
    QList<int> lengths;
    for (int length = 0; length <= 90; ++length)
        lengths << length;
    lengths << 200 << 4161 << 9000;
    for (const int length : lengths)
        for (const char* end : {"\r", "\n", "\r\n"}) {
            for (int i = 0; i < length; ++i)
                bytes += fill[next() % sizeof fill];
            bytes += end;
        }
    bytes += "last";
    QList<QByteArray> expected;
    for (qsizetype i = 0, from = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\r' || bytes[i] == '\n') {
            if (i > from || i < bytes.size())
                expected.append(bytes.mid(from, i - from));
            if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n')
                ++i;
            from = i + 1;
        }
    }
    QuestDir dir;
    const QString path = dir.write(u"q.qst"_s, bytes);
    LineReader asBytes;
    LineReader asText;
    ASSERT_TRUE(asBytes.open(path));
    ASSERT_TRUE(asText.open(path));
    for (const QByteArray& line : expected) {
        ASSERT_FALSE(asBytes.atEnd());
        EXPECT_EQ(asBytes.readLineBytes().bytes, line);
        const QStringView text = asText.readLineView().text;
        EXPECT_EQ(text, decodeText(asText.encoding().encoding, line));
        EXPECT_FALSE(text.isNull());
    }
    EXPECT_TRUE(asBytes.atEnd());
    EXPECT_TRUE(asText.atEnd());
}

TEST(Streams, DecodesWindows1251AndSurvivesJunk)
{
    QuestDir dir;
    ScriptStreams streams;
    QByteArray bytes = windows1251(u"Ёлка ёжик №"_s) + "\r\n";
    bytes += QByteArray("a\0b\x98\xff", 5) + "\r\n";
    ASSERT_TRUE(streams.open(1, dir.write(u"q.qst"_s, bytes)));
    EXPECT_EQ(streams.readLine(1).text, u"Ёлка ёжик №"_s);
    const QString junk = streams.readLine(1).text;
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
    EXPECT_EQ(streams.readLine(1).text, u""_s);
}

TEST(Streams, AStreamKnowsTheNumberOfTheLineItStandsOn)
{
    QuestDir dir;
    ScriptStreams streams;
    ASSERT_TRUE(streams.open(1, dir.write(u"q.qst"_s, QByteArray("a\r\nb\n\nc\rd"))));
    struct Place
    {
        qint64 offset;
        qint64 line;
        QString text;
    };
    QList<Place> places;
    while (!streams.atEnd(1)) {
        const qint64 offset = streams.offset(1);
        const qint64 line = streams.lineNumber(1);
        places.append({offset, line, streams.readLine(1).text});
    }
    ASSERT_EQ(places.size(), 5);
    EXPECT_EQ(streams.lineNumber(1), 5);
    for (qsizetype i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].line, i);
        streams.seek(1, places[i].offset, places[i].line); // a jump back, as a search makes
        EXPECT_EQ(streams.readLine(1).text, places[i].text);
        EXPECT_EQ(streams.lineNumber(1), i + 1);
    }
    streams.rewind(1);
    EXPECT_EQ(streams.lineNumber(1), 0);
    streams.skipLine(1, places[1].offset); // a line run again from what was kept of it
    EXPECT_EQ(streams.lineNumber(1), 1);
    EXPECT_EQ(streams.readLine(1).text, u"b"_s);
    streams.skipLine(1, places[3].offset); // the same with the line already read in
    EXPECT_EQ(streams.lineNumber(1), 3);
    EXPECT_EQ(streams.readLine(1).text, u"c"_s);
}

TEST(Streams, EachStateOfAFileIsReadInOneEncoding)
{
    QuestDir dir;
    ScriptStreams streams;
    const QString utf8 = dir.write(u"u.qst"_s, "\xEF\xBB\xBF" + u"pln Ёж\r\n:Метка"_s.toUtf8());
    ASSERT_TRUE(streams.open(1, utf8));
    ASSERT_TRUE(streams.open(2, dir.write(u"a.qst"_s, windows1251(u"pln Ёж\r\n"_s))));
    EXPECT_EQ(streams.encoding(1), (DetectedEncoding{TextEncoding::Utf8, 3}));
    EXPECT_EQ(readAll(streams, 1), (QStringList{u"pln Ёж"_s, u":Метка"_s}));
    EXPECT_EQ(readAll(streams, 2), QStringList{u"pln Ёж"_s});
    EXPECT_EQ(streams.encoding(2), (DetectedEncoding{TextEncoding::Windows1251, 0}));
    streams.rewind(1); // the byte-order mark is no part of the first line
    EXPECT_EQ(streams.readLine(1).text, u"pln Ёж"_s);
    // The same file rewritten in the other encoding is looked at again when next opened,
    // while the stream already open keeps reading as it began.
    streams.rewind(1);
    dir.write(u"u.qst"_s, windows1251(u"pln Ёлка\r\n:Метка"_s));
    ASSERT_TRUE(streams.open(3, utf8));
    EXPECT_EQ(readAll(streams, 3), (QStringList{u"pln Ёлка"_s, u":Метка"_s}));
    EXPECT_EQ(streams.encoding(3).encoding, TextEncoding::Windows1251);
    EXPECT_EQ(streams.encoding(1).encoding, TextEncoding::Utf8);
}

TEST(Streams, ALineIsKeptUpToAMegabyteAndCountsAsOneLine)
{
    struct Case
    {
        const char* what;
        QByteArray line;    // the long line, without its line end
        QByteArray lineEnd; // after it, before the line "next"
        QString kept;
        bool cut;
    };
    const qsizetype mb = maxLineBytes;
    const QByteArray x(3 * mb, 'x');
    // "a" and then two-byte letters: the megabyte ends in the middle of one.
    const QByteArray letters = "a" + u"Ж"_s.repeated(mb).toUtf8();
    for (const Case& c : {
             Case{"exactly a megabyte", x.first(mb), "\r\n", QString(mb, u'x'), false},
             Case{"a byte more", x.first(mb + 1), "\r\n", QString(mb, u'x'), true},
             Case{"three megabytes, CR", x, "\r", QString(mb, u'x'), true},
             Case{"three megabytes, LF", x, "\n", QString(mb, u'x'), true},
             Case{"UTF-8 cut inside a letter", letters, "\r\n",
                  u"a"_s + u"Ж"_s.repeated((mb - 1) / 2), true},
         }) {
        SCOPED_TRACE(c.what);
        QuestDir dir;
        ScriptStreams streams;
        ASSERT_TRUE(streams.open(
            1, dir.write(u"q.qst"_s, "first\r\n" + c.line + c.lineEnd + "next\r\n" + c.line)));
        EXPECT_EQ(streams.readLine(1).text, u"first"_s);
        const LineText line = streams.readLine(1);
        EXPECT_EQ(line.text, c.kept);
        EXPECT_EQ(line.cut, c.cut);
        EXPECT_TRUE(line.whole);
        EXPECT_EQ(streams.lineNumber(1), 2);
        EXPECT_EQ(streams.offset(1), 7 + c.line.size() + c.lineEnd.size());
        EXPECT_EQ(streams.readLine(1).text, u"next"_s);
        const LineText last = streams.readLine(1); // the last line, without a line end
        EXPECT_EQ(last.text, c.kept);
        EXPECT_EQ(last.cut, c.cut);
        EXPECT_TRUE(streams.atEnd(1));
        EXPECT_EQ(streams.lineNumber(1), 4);
    }
}

TEST(Streams, PassingTheRestOfALongLineStopsAtItsLimit)
{
    QuestDir dir;
    ScriptStreams streams;
    const QByteArray longLine(5 * maxLineBytes, 'x');
    ASSERT_TRUE(streams.open(1, dir.write(u"q.qst"_s, longLine + "\r\nnext\r\n")));
    const LineText stopped = streams.readLine(1, 1000);
    EXPECT_FALSE(stopped.whole);
    EXPECT_EQ(streams.offset(1), maxLineBytes + 1000); // read no further
    EXPECT_TRUE(streams.atEnd(1)); // the stream reads nothing more until it is moved
    streams.rewind(1);
    EXPECT_TRUE(streams.readLine(1, 0).cut);
    EXPECT_TRUE(streams.atEnd(1));
    streams.rewind(1);
    EXPECT_TRUE(streams.readLine(1).whole); // without a limit: the whole line is passed
    EXPECT_EQ(streams.readLine(1).text, u"next"_s);
}

TEST(Streams, ALineAfterAMegabyteOfAsciiIsReadInTheEncodingItsBytesDecide)
{
    QByteArray ascii;
    while (ascii.size() < 2 * maxLineBytes)
        ascii += "; ASCII only\r\n";
    for (const QByteArray& text : {u"pln Жёлтый"_s.toUtf8(), windows1251(u"pln Жёлтый"_s)}) {
        SCOPED_TRACE(text.toHex().toStdString());
        QuestDir dir;
        const QString path = dir.write(u"q.qst"_s, ascii + text + "\r\n" + text);
        ScriptStreams streams;
        ASSERT_TRUE(streams.open(1, path));
        QStringList lines;
        while (!streams.atEnd(1))
            lines.append(streams.readLine(1).text);
        EXPECT_EQ(lines.last(), u"pln Жёлтый"_s);
        EXPECT_EQ(lines[lines.size() - 2], u"pln Жёлтый"_s);
        // A reader moved straight to the line, past bytes it never saw, reads it alike.
        LineReader moved;
        ASSERT_TRUE(moved.open(path));
        moved.seek(ascii.size(), lines.size() - 2);
        EXPECT_EQ(moved.readLine().text, u"pln Жёлтый"_s);
        EXPECT_EQ(moved.encoding(), streams.encoding(1));
    }
}
