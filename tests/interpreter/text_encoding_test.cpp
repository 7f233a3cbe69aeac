// SPDX-License-Identifier: GPL-3.0-or-later
// Which encoding a file is read in, and what its bytes become.
#include "interpreter/label_index.h"
#include "support/quest_files.h"
#include "interpreter/streams.h"
#include "interpreter/text_encoding.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The second member is 3 only in the cases that begin with the three mark bytes EF BB BF, and 0 in
// every other expected result.
constexpr DetectedEncoding utf8{TextEncoding::Utf8, 0};
constexpr DetectedEncoding utf8WithMark{TextEncoding::Utf8, 3};
constexpr DetectedEncoding ansi{TextEncoding::Windows1251, 0};

// A megabyte of ASCII lines before the text: deciding must not stop short of them.
QByteArray afterAMegabyte(const QByteArray& text)
{
    // Each filler line is 26 bytes of ASCII, and the loop stops at the first multiple of 26 that
    // reaches 1 << 20: 40330 lines, 1048580 bytes, so the text starts just past a megabyte.
    QByteArray filler;
    while (filler.size() < (1 << 20))
        filler += "; nothing but ASCII here\r\n";
    return filler + text;
}

DetectedEncoding readToTheEnd(const QString& path)
{
    // Every line is read so the encoding reported is the one the reader holds after the whole
    // file, not only after its first read.
    LineReader reader;
    EXPECT_TRUE(reader.open(path));
    while (!reader.atEnd())
        reader.readLineBytes();
    return reader.encoding();
}

DetectedEncoding scanned(const QString& path)
{
    QFile file;
    EXPECT_TRUE(openRegularFile(file, path));
    const std::optional<FileIdentity> identity = identityOf(file);
    const std::optional<LabelIndex> index =
        LabelIndex::build(file, *identity, EncodingDetector(identity->size));
    // A failed build gives a mark count of -1, which no expected value has, so the comparison
    // fails instead of matching by chance.
    return index ? index->encoding() : DetectedEncoding{TextEncoding::Utf8, -1};
}

DetectedEncoding readAhead(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The detector is told the buffer's full size, so reaching the end of the buffer counts as the
    // end of the file and the detector has to decide there, as checked below.
    EncodingDetector detector(bytes.size());
    detector.readOn(buffer);
    EXPECT_TRUE(detector.decided());
    return detector.result();
}

} // namespace

TEST(TextEncoding, EveryReaderDecidesByTheFirstBytesThatAreNotAscii)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        DetectedEncoding expected;
    };
    // 65535 bytes of 'a' put the two bytes of the following letter at offsets 65535 and 65536, on
    // either side of the 64 KiB mark.
    const QByteArray kb64(64 * 1024 - 1, 'a'); // a sequence after it is split between reads
    // C6 B8 is itself a well-formed two-byte UTF-8 letter, but EB then needs two continuation
    // bytes and F2 is not one, so the first word as a whole is not UTF-8.
    const QByteArray yellow1251 = windows1251(u"pln Жёлтый\r\n"_s); // C6 B8 EB F2 ...
    // A complete mark decides UTF-8 whatever follows it. Without one, the first non-ASCII bytes
    // decide, and they count as UTF-8 only if they are well formed. Input with no such bytes, an
    // empty file and a cut-short mark all give Windows-1251.
    for (const Case& c : {
             Case{"the byte-order mark", "\xEF\xBB\xBFpln hi\r\n", utf8WithMark},
             Case{"the mark alone", "\xEF\xBB\xBF", utf8WithMark},
             Case{"the mark before bytes that are no UTF-8", "\xEF\xBB\xBFpln \xCF\xF0\r\n",
                  utf8WithMark},
             Case{"the mark cut short", "\xEF\xBB", ansi},
             Case{"plain UTF-8 Cyrillic", u"pln Привет, ёж\r\n"_s.toUtf8(), utf8},
             Case{"UTF-8 of four bytes", "pln \xF0\x9F\x98\x80\r\n", utf8},
             Case{"Windows-1251 Cyrillic", windows1251(u"pln Привет, ёж\r\n"_s), ansi},
             Case{"ASCII, then UTF-8 Cyrillic after a megabyte",
                  afterAMegabyte(u"pln Жёлтый\r\n"_s.toUtf8()), utf8},
             Case{"ASCII, then Windows-1251 after a megabyte", afterAMegabyte(yellow1251), ansi},
             // The blind spot: "ЖЁ" in Windows-1251 is C6 A8, one whole UTF-8 letter.
             Case{"a Windows-1251 first word whose letters pair up as UTF-8",
                  windows1251(u"pln ЖЁ, жёлтый\r\n"_s), utf8},
             Case{"... and one whose first pair does, but not the rest (Жёлтый)", yellow1251, ansi},
             Case{"UTF-8 first, bytes that are no UTF-8 later", u"pln Ёж\r\n"_s.toUtf8() + "\xFF",
                  utf8},
             Case{"Windows-1251 first, UTF-8 later", yellow1251 + u"Ёж"_s.toUtf8(), ansi},
             Case{"a long run decides after its first sixteen letters",
                  u"Ж"_s.repeated(16).toUtf8() + "\xFF", utf8},
             Case{"pure ASCII", "pln hello\r\nEnd\r\n", ansi},
             Case{"an empty file", "", ansi},
             Case{"an overlong form", "pln \xC0\x80", ansi},
             Case{"a surrogate", "pln \xED\xA0\x80", ansi},
             Case{"beyond U+10FFFF", "pln \xF4\x90\x80\x80", ansi},
             Case{"a sequence cut short by the end of the file", "pln \xD0", ansi},
             Case{"a sequence cut short by ASCII", "pln \xD0x", ansi},
             Case{"a continuation byte alone", "pln \x80", ansi},
             Case{"a sequence across two reads", kb64 + u"Ж"_s.toUtf8(), utf8},
             Case{"a bad byte right after the first read", kb64 + u"Ж"_s.toUtf8() + "\xFF", ansi},
         }) {
        SCOPED_TRACE(c.what);
        QuestDir dir;
        const QString path = dir.write(u"q.qst"_s, c.bytes);
        // The same bytes go through four paths: the whole array, a detector on memory, a line
        // reader on the file, and the label index built from the file. All four must agree.
        EXPECT_EQ(detectEncoding(c.bytes), c.expected);
        EXPECT_EQ(readAhead(c.bytes), c.expected);
        EXPECT_EQ(readToTheEnd(path), c.expected);
        EXPECT_EQ(scanned(path), c.expected);
    }
}

TEST(TextEncoding, DecidingReadsNoFurtherThanTheFirstBytesThatAreNotAscii)
{
    // The 8 MiB of 'x' after the deciding line is there to show the detector stops reading once it
    // has decided.
    const QByteArray rest(8 << 20, 'x');
    QBuffer buffer;
    buffer.setData(afterAMegabyte(windows1251(u"pln Жёлтый\r\n"_s)) + rest);
    buffer.open(QIODevice::ReadOnly);
    EncodingDetector detector(buffer.size());
    detector.readOn(buffer);
    EXPECT_EQ(detector.result(), ansi);
    // The bound allows the megabyte of filler plus one 64 KiB read, so none of the 8 MiB after the
    // deciding line was read.
    EXPECT_LT(buffer.pos(), (1 << 20) + 64 * 1024);
    // ASCII decides nothing until the end, which is as far as it goes: never past the size
    // the file was seen with, however much more there is to read.
    QBuffer ascii;
    ascii.setData(rest);
    ascii.open(QIODevice::ReadOnly);
    EncodingDetector detector2(1000);
    detector2.readOn(ascii);
    EXPECT_EQ(detector2.result(), ansi);
    EXPECT_EQ(ascii.pos(), 1000);
}

TEST(TextEncoding, DecodingAndValidityOfALine)
{
    struct Case
    {
        TextEncoding encoding;
        QByteArray bytes;
        QString text;
        bool valid;
    };
    for (const Case& c : {
             Case{TextEncoding::Windows1251, windows1251(u"Ёлка №1"_s), u"Ёлка №1"_s, true},
             Case{TextEncoding::Windows1251, QByteArray("a\0b", 3), u"a\u0000b"_s, true},
             // 0x98 is the one byte Windows-1251 leaves without a character.
             Case{TextEncoding::Windows1251, "\x98", u"\u0098"_s, false},
             Case{TextEncoding::Utf8, u"Ёлка №1 😀"_s.toUtf8(), u"Ёлка №1 😀"_s, true},
             Case{TextEncoding::Utf8, "a\xD0(", u"a\uFFFD("_s, false},
             Case{TextEncoding::Utf8, "\xEF\xBF\xBD", u"\uFFFD"_s, true},
             Case{TextEncoding::Utf8, "\xE2\x82", u"\uFFFD\uFFFD"_s, false},
         }) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(decodeText(c.encoding, c.bytes), c.text);
        // The room starts out longer than any decoded line, so the returned view must cover only
        // the new text and none of the leftover tail.
        QString room = u"a text longer than the line's, left behind"_s;
        EXPECT_EQ(decodeTextInto(c.encoding, c.bytes, room), c.text);
        EXPECT_EQ(isValidText(c.encoding, c.bytes), c.valid);
    }
    // Every byte after every length of ASCII (ASCII is taken eight bytes at a time), decoded
    // into room used again, as decoding anew gives it.
    QString room;
    for (int b = 0; b < 256; ++b) {
        // Lengths 0 to 17 place the tested byte at every position within and just past two
        // eight-byte ASCII steps. The trailing "Ab\x7f" keeps ASCII, up to DEL, after it.
        for (int before = 0; before <= 17; ++before) {
            QByteArray bytes = QByteArray("the quick brown fox").first(before);
            bytes += char(b);
            bytes += "Ab\x7f";
            SCOPED_TRACE(bytes.toHex().toStdString());
            const QStringView text = decodeTextInto(TextEncoding::Windows1251, bytes, room);
            ASSERT_EQ(text, decodeText(TextEncoding::Windows1251, bytes));
            ASSERT_FALSE(text.isNull());
        }
    }
    // An empty line decodes to an empty view that is still not null.
    EXPECT_FALSE(decodeTextInto(TextEncoding::Windows1251, "", room).isNull());
    EXPECT_EQ(encodingName(TextEncoding::Utf8), u"utf-8"_s);
    EXPECT_EQ(encodingName(TextEncoding::Windows1251), u"windows-1251"_s);
}

TEST(TextEncoding, ALineCutInsideAUtf8LetterKeepsTheWholeLettersBeforeIt)
{
    struct Case
    {
        TextEncoding encoding;
        QByteArray kept;
        qsizetype whole;
    };
    for (const Case& c : {
             // The result is the length of the prefix that holds only complete letters. Here D0
             // begins a two-byte letter with no second byte, so 2 bytes are kept.
             Case{TextEncoding::Utf8, "ab\xD0", 2},
             Case{TextEncoding::Utf8, "ab\xD0\x96", 4},
             Case{TextEncoding::Utf8, "a\xE2\x82", 1},
             Case{TextEncoding::Utf8, "a\xF0\x9F\x98", 1},
             Case{TextEncoding::Utf8, "a\xF0\x9F\x98\x80", 5},
             Case{TextEncoding::Utf8, "a\x80\x80", 3}, // no letter began there: nothing to cut
             Case{TextEncoding::Windows1251, "ab\xD0", 3},
         }) {
        SCOPED_TRACE(c.kept.toHex().toStdString());
        EXPECT_EQ(wholeCharacters(c.encoding, c.kept), c.whole);
    }
}
