// text_encoding.cpp: finding a file's encoding and decoding its lines.
#include "text_encoding.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char bom[] = "\xEF\xBB\xBF";
constexpr qsizetype bomSize = 3;
constexpr uchar noCharacter1251 = 0x98;
constexpr qint64 detectChunk = 16 * 1024; // on the stack: opening a file allocates nothing

struct Windows1251Table
{
    char16_t chars[256];
    Windows1251Table()
    {
        QStringDecoder decoder("windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString one = decoder.isValid() ? decoder.decode(QByteArrayView(&byte, 1))
                                                  : QString(QChar(char16_t(b)));
            chars[b] = one.size() == 1 ? one[0].unicode() : char16_t(0xFFFD);
            decoder.resetState();
        }
    }
};

const Windows1251Table& windows1251()
{
    static const Windows1251Table table;
    return table;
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
                // Runs of ASCII, eight bytes at a time: most of any quest.
                for (quint64 word; i + 8 <= n; i += 8) {
                    std::memcpy(&word, p + i, 8);
                    if (word & 0x8080808080808080ull)
                        break;
                }
                while (i < n && p[i] < 0x80)
                    ++i;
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
    bool sawMultiByte() const { return m_multiByte; }

private:
    void lead(uchar b)
    {
        // The second byte's range excludes overlong forms, surrogates and what lies beyond
        // U+10FFFF; every later byte is 0x80 to 0xBF.
        m_multiByte = true;
        if (b >= 0xC2 && b <= 0xDF)
            expect(1, 0x80, 0xBF);
        else if (b == 0xE0)
            expect(2, 0xA0, 0xBF);
        else if (b == 0xED)
            expect(2, 0x80, 0x9F);
        else if (b >= 0xE1 && b <= 0xEF)
            expect(2, 0x80, 0xBF);
        else if (b == 0xF0)
            expect(3, 0x90, 0xBF);
        else if (b >= 0xF1 && b <= 0xF3)
            expect(3, 0x80, 0xBF);
        else if (b == 0xF4)
            expect(3, 0x80, 0x8F);
        else
            m_valid = false;
    }
    void expect(int need, uchar low, uchar high)
    {
        m_need = need;
        m_low = low;
        m_high = high;
    }

    int m_need = 0; // continuation bytes still to come
    uchar m_low = 0x80;
    uchar m_high = 0xBF;
    bool m_valid = true;
    bool m_multiByte = false;
};

DetectedEncoding decide(const Utf8Checker& checker, bool withBom)
{
    if (withBom)
        return {TextEncoding::Utf8, bomSize};
    if (checker.complete() && checker.sawMultiByte())
        return {TextEncoding::Utf8, 0};
    return {};
}

} // namespace

QString encodingName(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? u"utf-8"_s : u"windows-1251"_s;
}

DetectedEncoding detectEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith(QByteArrayView(bom, bomSize)))
        return decide({}, true);
    Utf8Checker checker;
    checker.feed(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
    return decide(checker, false);
}

DetectedEncoding detectEncoding(QIODevice& file)
{
    char chunk[detectChunk];
    char head[bomSize]; // the first bytes, until it is known whether the mark begins the file
    qsizetype headSize = 0;
    Utf8Checker checker;
    for (;;) {
        const qint64 got = file.read(chunk, detectChunk);
        if (got <= 0)
            break;
        const QByteArrayView piece(chunk, got);
        if (headSize < bomSize) {
            const qsizetype more = std::min(bomSize - headSize, piece.size());
            std::memcpy(head + headSize, piece.data(), size_t(more));
            headSize += more;
            if (QByteArrayView(head, headSize) == QByteArrayView(bom, bomSize))
                return decide(checker, true);
        }
        if (!checker.feed(reinterpret_cast<const uchar*>(piece.data()), piece.size()))
            break; // not UTF-8: nothing later can change that
    }
    return decide(checker, false);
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

QString decodeText(TextEncoding encoding, QByteArrayView bytes)
{
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes);
    return decodeWindows1251(bytes.data(), bytes.size());
}

bool isValidText(TextEncoding encoding, QByteArrayView bytes)
{
    if (encoding == TextEncoding::Windows1251)
        return !bytes.contains(char(noCharacter1251));
    Utf8Checker checker;
    checker.feed(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
    return checker.complete();
}

} // namespace tarnwick
