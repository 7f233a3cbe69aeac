// Which encoding a file is read in, and what its bytes become.
#include "quest_files.h"
#include "text_encoding.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

DetectedEncoding fromDevice(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return detectEncoding(buffer);
}

constexpr DetectedEncoding utf8{TextEncoding::Utf8, 0};
constexpr DetectedEncoding utf8WithMark{TextEncoding::Utf8, 3};
constexpr DetectedEncoding ansi{TextEncoding::Windows1251, 0};

} // namespace

TEST(TextEncoding, DetectionFollowsTheRule)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        DetectedEncoding expected;
    };
    const QByteArray kb64(64 * 1024 - 1, 'a'); // a sequence after it is split between reads
    for (const Case& c : {
             Case{"the byte-order mark", "\xEF\xBB\xBFpln hi\r\n", utf8WithMark},
             Case{"the mark alone", "\xEF\xBB\xBF", utf8WithMark},
             Case{"the mark before bytes that are no UTF-8", "\xEF\xBB\xBFpln \xCF\xF0\r\n",
                  utf8WithMark},
             Case{"plain UTF-8 Cyrillic", u"pln Привет, ёж\r\n"_s.toUtf8(), utf8},
             Case{"UTF-8 of four bytes", "pln \xF0\x9F\x98\x80\r\n", utf8},
             Case{"Windows-1251 Cyrillic", windows1251(u"pln Привет, ёж\r\n"_s), ansi},
             // "РёР" in Windows-1251 is D0 B8 D0: "и" and a cut sequence in UTF-8.
             Case{"Windows-1251 letters that happen to pair as UTF-8", windows1251(u"Рё"_s), utf8},
             Case{"... until one byte does not pair", windows1251(u"РёР"_s), ansi},
             Case{"pure ASCII", "pln hello\r\nEnd\r\n", ansi},
             Case{"an empty file", "", ansi},
             Case{"an overlong form", "pln \xC0\x80", ansi},
             Case{"a surrogate", "pln \xED\xA0\x80", ansi},
             Case{"beyond U+10FFFF", "pln \xF4\x90\x80\x80", ansi},
             Case{"a sequence cut short at the end", "pln \xD0", ansi},
             Case{"a continuation byte alone", "pln \x80", ansi},
             Case{"a sequence across two reads", kb64 + u"Ж"_s.toUtf8(), utf8},
             Case{"a bad byte after the first read", kb64 + u"Ж"_s.toUtf8() + "\xFF", ansi},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(detectEncoding(c.bytes), c.expected);
        EXPECT_EQ(fromDevice(c.bytes), c.expected);
    }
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
        EXPECT_EQ(isValidText(c.encoding, c.bytes), c.valid);
    }
    EXPECT_EQ(encodingName(TextEncoding::Utf8), u"utf-8"_s);
    EXPECT_EQ(encodingName(TextEncoding::Windows1251), u"windows-1251"_s);
}
