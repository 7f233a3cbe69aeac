// SPDX-License-Identifier: GPL-3.0-or-later
// text_encoding.h: the two encodings quests and saved games are read in, how a file's is
// found, and turning a line's bytes into text. A file that begins with the UTF-8 byte-order
// mark is UTF-8; any other is decided at its first run of bytes of 0x80 and above: UTF-8 when
// that run is well-formed UTF-8, Windows-1251 (the encoding quests were always written in)
// when not. A file without such bytes is ASCII, which both read alike; it counts as
// Windows-1251.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class QIODevice;

namespace tarnwick {

enum class TextEncoding { Windows1251, Utf8 };

// "windows-1251" or "utf-8".
QString encodingName(TextEncoding encoding);

struct DetectedEncoding
{
    TextEncoding encoding = TextEncoding::Windows1251;
    qsizetype textStart = 0; // the byte-order mark, when there is one, is not text
    friend bool operator==(const DetectedEncoding&, const DetectedEncoding&) = default;
};

// Finds the encoding of a file of a known size from its bytes, fed from its start in pieces
// of any size. It decides at the byte-order mark, or at the end of the first run of bytes of
// 0x80 and above (or once that run has shown a few whole UTF-8 sequences, so a long run is
// not read to its end), or at the end of the file. Until it decides, what it has seen is
// ASCII and its result is Windows-1251, which reads ASCII as UTF-8 does.
class EncodingDetector
{
public:
    explicit EncodingDetector(qint64 fileSize) : m_size(fileSize)
    {
        if (m_size <= 0)
            finish();
    }
    // One that knows the answer already.
    static EncodingDetector decidedAs(const DetectedEncoding& encoding);

    // The bytes of the file from offset at. Only what continues the bytes seen so far is
    // looked at: a piece from further on, past bytes not seen, is left alone.
    void feedAt(qint64 at, QByteArrayView bytes);
    // Reads file on from the bytes seen until it decides, never past the file's size, nor
    // more than most bytes when most is not negative (then it may stay undecided). A read
    // error ends the reading there, and what was read decides.
    void readOn(QIODevice& file, qint64 most = -1);

    bool decided() const { return m_decided; }
    const DetectedEncoding& result() const { return m_result; }

private:
    void feed(const uchar* p, qsizetype n);
    void step(uchar b); // a byte of the run
    void finish();      // the end of the file
    void decide(TextEncoding encoding, qsizetype textStart = 0);

    qint64 m_size;
    qint64 m_seen = 0;
    bool m_decided = false;
    DetectedEncoding m_result;
    bool m_inRun = false;
    int m_sequences = 0; // whole UTF-8 sequences of the run so far
    int m_need = 0;      // continuation bytes the sequence still needs
    uchar m_low = 0x80;  // the range of the next continuation byte
    uchar m_high = 0xBF;
    bool m_bom = false; // the run so far is the start of the byte-order mark
};

// The encoding of bytes that are a whole file.
DetectedEncoding detectEncoding(QByteArrayView bytes);

// The most bytes of a line that are kept; the rest of a longer line is read past without
// being kept.
inline constexpr qsizetype maxLineBytes = 1 << 20;

// How many of the bytes of a line cut at maxLineBytes make whole characters: in UTF-8 a
// sequence the cut went through is left out with the rest of the line.
qsizetype wholeCharacters(TextEncoding encoding, QByteArrayView kept);

// How many characters of a line held as text the player keeps of it once it is written in
// encoding: as many as make whole characters in its first maxLineBytes bytes.
qsizetype keptCharacters(TextEncoding encoding, QStringView line);

// Whether every byte is below 0x80: such bytes read alike in both encodings.
bool isAscii(QByteArrayView bytes);

// The bytes of a line (no line end in them) as text. Windows-1251: one character per byte,
// NUL and junk included. UTF-8: a malformed sequence becomes U+FFFD.
QString decodeText(TextEncoding encoding, QByteArrayView bytes);
// decodeText into out, whose room is used again: the text, at the start of out (which is
// never shorter than the longest text before it). A line read after a line costs no new
// string once the lines are no longer than the longest before.
QStringView decodeTextInto(TextEncoding encoding, QByteArrayView bytes, QString& out);
QString decodeWindows1251(const char* bytes, qsizetype size);
// The text's bytes in Windows-1251; nothing when a character of it has no byte there (an
// emoji, "ü", U+FFFD), so that writing it would lose the character.
std::optional<QByteArray> encodeWindows1251(QStringView text);

// Whether every byte has its place in the encoding: well-formed UTF-8 (no overlong form,
// no surrogate, nothing beyond U+10FFFF, no sequence cut short); in Windows-1251 every
// byte but 0x98, the one that stands for no character.
bool isValidText(TextEncoding encoding, QByteArrayView bytes);

} // namespace tarnwick
