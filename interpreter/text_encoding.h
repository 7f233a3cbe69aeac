// text_encoding.h: the two encodings quests and saved games are read in, how a file's is
// found, and turning a line's bytes into text. A file that begins with the UTF-8 byte-order
// mark, or that is all well-formed UTF-8 with at least one multi-byte sequence, is UTF-8;
// every other file is Windows-1251, the encoding quests were always written in.
#pragma once

#include <QByteArrayView>
#include <QString>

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

// Reads file from its start only as far as it takes to decide (a Windows-1251 file with
// letters in it is decided within its first line; a UTF-8 one is read to its end). A read
// error ends the reading there, and what was read decides.
DetectedEncoding detectEncoding(QIODevice& file);
DetectedEncoding detectEncoding(QByteArrayView bytes);

// The bytes of a line (no line end in them) as text. Windows-1251: one character per byte,
// NUL and junk included. UTF-8: a malformed sequence becomes U+FFFD.
QString decodeText(TextEncoding encoding, QByteArrayView bytes);
QString decodeWindows1251(const char* bytes, qsizetype size);

// Whether every byte has its place in the encoding: well-formed UTF-8 (no overlong form,
// no surrogate, nothing beyond U+10FFFF, no sequence cut short); in Windows-1251 every
// byte but 0x98, the one that stands for no character.
bool isValidText(TextEncoding encoding, QByteArrayView bytes);

} // namespace tarnwick
