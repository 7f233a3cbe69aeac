// SPDX-License-Identifier: GPL-3.0-or-later
// text_encoding.cpp: finding a file's encoding and decoding its lines.
#include "interpreter/text_encoding.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr uchar noCharacter1251 = 0x98;
constexpr qint64 detectChunk = 16 * 1024; // on the stack: deciding allocates nothing
// Whole sequences after which a run counts as UTF-8 without being read to its end. A
// Windows-1251 word pairs up as UTF-8 for a letter or two at most.
constexpr int decisiveSequences = 16;

struct Windows1251Table
{
    char16_t chars[256];
    // The other way: the characters of bytes 0x80 and above, in order, with their bytes.
    // U+FFFD (a byte that stands for no character) has none.
    std::array<std::pair<char16_t, uchar>, 128> upper;
    qsizetype upperCount = 0;
    Windows1251Table()
    {
        QStringDecoder decoder("windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString one = decoder.isValid() ? decoder.decode(QByteArrayView(&byte, 1))
                                                  : QString(QChar(char16_t(b)));
            chars[b] = one.size() == 1 ? one[0].unicode() : char16_t(0xFFFD);
            decoder.resetState();
            if (b >= 0x80 && chars[b] != 0xFFFD && chars[b] >= 0x80)
                upper[upperCount++] = {chars[b], uchar(b)};
        }
        std::sort(upper.begin(), upper.begin() + upperCount);
    }
    // The byte of c, when Windows-1251 has one.
    std::optional<uchar> byteOf(char16_t c) const
    {
        if (c < 0x80)
            return uchar(c);
        const auto end = upper.begin() + upperCount;
        const auto found = std::lower_bound(upper.begin(), end, std::pair<char16_t, uchar>{c, 0});
        if (found == end || found->first != c)
            return std::nullopt;
        return found->second;
    }
};

const Windows1251Table& windows1251()
{
    static const Windows1251Table table;
    return table;
}

// What a lead byte asks of the bytes after it: how many continuation bytes, and the range
// of the first of them, which keeps out overlong forms, surrogates and what lies beyond
// U+10FFFF (every later one is 0x80 to 0xBF). need < 0: the byte begins no sequence.
struct Utf8Lead
{
    int need;
    uchar low;
    uchar high;
};

Utf8Lead utf8Lead(uchar b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {1, 0x80, 0xBF};
    if (b == 0xE0)
        return {2, 0xA0, 0xBF};
    if (b == 0xED)
        return {2, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {2, 0x80, 0xBF};
    if (b == 0xF0)
        return {3, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {3, 0x80, 0xBF};
    if (b == 0xF4)
        return {3, 0x80, 0x8F};
    return {-1, 0, 0};
}

// How many bytes from p on are ASCII, eight at a time: most of any quest.
qsizetype asciiPrefix(const uchar* p, qsizetype n)
{
    qsizetype i = 0;
    for (quint64 word; i + 8 <= n; i += 8) {
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

// Checks bytes for well-formed UTF-8 as they come, in pieces of any size: a sequence may
// be split between two pieces.
class Utf8Checker
{
public:
    // False from the first byte that cannot stand where it stands on.
    bool feed(const uchar* p, qsizetype n)
    {
        qsizetype i = 0;
        while (m_valid && i < n) {
            if (m_need == 0) {
                i += asciiPrefix(p + i, n - i);
                if (i < n)
                    lead(p[i++]);
                continue;
            }
            const uchar b = p[i++];
            if (b < m_low || b > m_high)
                m_valid = false;
            --m_need;
            m_low = 0x80;
            m_high = 0xBF;
        }
        return m_valid;
    }
    bool complete() const { return m_valid && m_need == 0; }

private:
    void lead(uchar b)
    {
        const Utf8Lead lead = utf8Lead(b);
        m_valid = lead.need > 0;
        m_need = std::max(lead.need, 0);
        m_low = lead.low;
        m_high = lead.high;
    }

    int m_need = 0; // continuation bytes still to come
    uchar m_low = 0x80;
    uchar m_high = 0xBF;
    bool m_valid = true;
};

const uchar* bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const uchar*>(bytes.data());
}

} // namespace

QString encodingName(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? u"utf-8"_s : u"windows-1251"_s;
}

EncodingDetector EncodingDetector::decidedAs(const DetectedEncoding& encoding)
{
    EncodingDetector detector(0);
    detector.m_result = encoding;
    return detector;
}

void EncodingDetector::feedAt(qint64 at, QByteArrayView bytes)
{
    if (m_decided || at > m_seen || at + bytes.size() <= m_seen)
        return;
    const qsizetype known = qsizetype(m_seen - at);
    feed(bytesOf(bytes) + known, bytes.size() - known);
}

void EncodingDetector::readOn(QIODevice& file, qint64 most)
{
    if (m_decided)
        return;
    if (!file.seek(m_seen))
        return finish();
    const qint64 end = most < 0 ? m_size : std::min(m_size, m_seen + most);
    char chunk[detectChunk];
    while (!m_decided && m_seen < end) {
        const qint64 got = file.read(chunk, std::min(detectChunk, end - m_seen));
        if (got <= 0)
            return finish();
        feed(reinterpret_cast<const uchar*>(chunk), got);
    }
}

void EncodingDetector::feed(const uchar* p, qsizetype n)
{
    for (qsizetype i = 0; !m_decided && i < n;) {
        if (!m_inRun) {
            i += asciiPrefix(p + i, n - i);
            if (i == n)
                break;
            m_inRun = true;
            m_bom = m_seen + i == 0 && p[i] == 0xEF; // the mark can only begin the file
        }
        step(p[i++]);
    }
    m_seen += n;
    if (!m_decided && m_seen >= m_size)
        finish();
}

void EncodingDetector::step(uchar b)
{
    if (m_need == 0) {
        if (b < 0x80) // the run ended with its last sequence whole
            return decide(TextEncoding::Utf8);
        const Utf8Lead lead = utf8Lead(b);
        if (lead.need < 0)
            return decide(TextEncoding::Windows1251);
        m_need = lead.need;
        m_low = lead.low;
        m_high = lead.high;
        return;
    }
    if (b < m_low || b > m_high)
        return decide(TextEncoding::Windows1251);
    m_bom = m_bom && b == (m_need == 2 ? 0xBB : 0xBF);
    m_low = 0x80;
    m_high = 0xBF;
    if (--m_need > 0)
        return;
    if (m_bom)
        return decide(TextEncoding::Utf8, 3);
    if (++m_sequences == decisiveSequences)
        decide(TextEncoding::Utf8);
}

void EncodingDetector::finish()
{
    // A run that reached the end of the file decides by whether its last sequence is whole;
    // a file without a run is ASCII.
    decide(m_inRun && m_need == 0 ? TextEncoding::Utf8 : TextEncoding::Windows1251);
}

void EncodingDetector::decide(TextEncoding encoding, qsizetype textStart)
{
    m_decided = true;
    m_result = {encoding, textStart};
}

DetectedEncoding detectEncoding(QByteArrayView bytes)
{
    EncodingDetector detector(bytes.size());
    detector.feedAt(0, bytes);
    return detector.result();
}

qsizetype wholeCharacters(TextEncoding encoding, QByteArrayView kept)
{
    if (encoding != TextEncoding::Utf8)
        return kept.size();
    // Back over the continuation bytes at the end to the byte that began their sequence.
    qsizetype start = kept.size();
    while (start > 0 && kept.size() - start < 3 && (uchar(kept[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return kept.size();
    const Utf8Lead lead = utf8Lead(uchar(kept[start - 1]));
    return lead.need > kept.size() - start ? start - 1 : kept.size();
}

qsizetype keptCharacters(TextEncoding encoding, QStringView line)
{
    if (encoding != TextEncoding::Utf8)
        return std::min(line.size(), maxLineBytes); // a byte per character
    if (line.size() <= maxLineBytes / 3)
        return line.size(); // no character takes more than three bytes, or two units
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < line.size()) {
        const char16_t c = line[i].unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < line.size() &&
                          QChar::isLowSurrogate(line[i + 1].unicode());
        const qsizetype size = c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
        if (bytes + size > maxLineBytes)
            break;
        bytes += size;
        i += pair ? 2 : 1;
    }
    return i;
}

bool isAscii(QByteArrayView bytes)
{
    return asciiPrefix(bytesOf(bytes), bytes.size()) == bytes.size();
}

QString decodeWindows1251(const char* bytes, qsizetype size)
{
    const Windows1251Table& table = windows1251();
    QString out(size, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < size; ++i)
        d[i] = QChar(table.chars[uchar(bytes[i])]);
    return out;
}

std::optional<QByteArray> encodeWindows1251(QStringView text)
{
    const Windows1251Table& table = windows1251();
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<uchar> byte = table.byteOf(text[i].unicode());
        if (!byte)
            return std::nullopt;
        d[i] = char(*byte);
    }
    return out;
}

QString decodeText(TextEncoding encoding, QByteArrayView bytes)
{
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes);
    return decodeWindows1251(bytes.data(), bytes.size());
}

QStringView decodeTextInto(TextEncoding encoding, QByteArrayView bytes, QString& out)
{
    if (encoding == TextEncoding::Utf8) {
        out = QString::fromUtf8(bytes);
        return out;
    }
    const qsizetype n = bytes.size();
    if (out.size() < n || out.isNull()) // an empty text is not null, as decodeText's
        out.resize(n);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const uchar* p = bytesOf(bytes);
    // ASCII, as most of a quest is, is itself in Windows-1251.
    const qsizetype ascii = asciiPrefix(p, n);
    for (qsizetype i = 0; i < ascii; ++i)
        d[i] = p[i];
    if (ascii < n) {
        const Windows1251Table& table = windows1251();
        for (qsizetype i = ascii; i < n; ++i)
            d[i] = table.chars[p[i]];
    }
    return QStringView(out.constData(), n);
}

bool isValidText(TextEncoding encoding, QByteArrayView bytes)
{
    if (encoding == TextEncoding::Windows1251)
        return !bytes.contains(char(noCharacter1251));
    Utf8Checker checker;
    checker.feed(bytesOf(bytes), bytes.size());
    return checker.complete();
}

} // namespace tarnwick
