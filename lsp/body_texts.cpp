// SPDX-License-Identifier: GPL-3.0-or-later
// body_texts.cpp: a scan of a message body's JSON that follows where each value stands only
// as far as the texts of documents need, and decodes those texts.
#include "lsp/body_texts.h"

#include <QStringDecoder>

#include <algorithm>
#include <utility>
#include <vector>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

// Where a value stands, as far as the texts taken are concerned.
enum class Place { Root, Params, TextDocument, Changes, Change, Text, Elsewhere };

// Deeper than this a body is left to the parser, which has its own bound.
constexpr int maxDepth = 64;

constexpr QByteArrayView byteOrderMark = "\xEF\xBB\xBF";

// The bytes of a text decoded at once, at most.
constexpr qsizetype decodedSlice = 64 * 1024;

Place placeOf(Place holder, QByteArrayView key)
{
    switch (holder) {
    case Place::Root:
        return key == "params" ? Place::Params : Place::Elsewhere;
    case Place::Params:
        return key == "textDocument"     ? Place::TextDocument
               : key == "contentChanges" ? Place::Changes
                                         : Place::Elsewhere;
    case Place::TextDocument:
    case Place::Change:
        return key == "text" ? Place::Text : Place::Elsewhere;
    default:
        return Place::Elsewhere;
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct Escape
{
    char16_t unit;
    qsizetype length;
};

class Scan
{
public:
    explicit Scan(QByteArrayView body) : m_body(body) {}

    // False when the body is left to the parser.
    bool value(Place place, int depth, qsizetype index);
    BodyTexts& texts() { return m_texts; }
    // The spans of the texts taken, their quotes included, in order.
    const std::vector<std::pair<qsizetype, qsizetype>>& taken() const { return m_taken; }

private:
    bool object(Place place, int depth, qsizetype index);
    bool array(Place place, int depth);
    bool text(Place holder, qsizetype index);
    std::optional<QString> decodedString();
    std::optional<Escape> escapeAt(qsizetype at) const;
    std::optional<QByteArrayView> key();
    bool skipString();
    bool skipScalar();
    void skipBlanks()
    {
        while (m_at < m_body.size() && (m_body[m_at] == ' ' || m_body[m_at] == '\n' ||
                                        m_body[m_at] == '\r' || m_body[m_at] == '\t'))
            ++m_at;
    }
    // Past c, when it comes next after blanks.
    bool next(char c)
    {
        skipBlanks();
        if (m_at >= m_body.size() || m_body[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    QByteArrayView m_body;
    qsizetype m_at = 0;
    BodyTexts m_texts;
    std::vector<std::pair<qsizetype, qsizetype>> m_taken;
};

bool Scan::value(Place place, int depth, qsizetype index)
{
    skipBlanks();
    if (m_at >= m_body.size() || depth > maxDepth)
        return false;
    switch (m_body[m_at]) {
    case '{':
        return object(place, depth + 1, index);
    case '[':
        return array(place, depth + 1);
    case '"':
        return skipString();
    default:
        return skipScalar();
    }
}

bool Scan::object(Place place, int depth, qsizetype index)
{
    ++m_at;
    if (next('}'))
        return true;
    do {
        skipBlanks();
        const std::optional<QByteArrayView> name = key();
        if (!name || !next(':'))
            return false;
        const Place inner = placeOf(place, *name);
        skipBlanks();
        const bool read = inner == Place::Text && m_at < m_body.size() && m_body[m_at] == '"'
                              ? text(place, index)
                              : value(inner, depth, 0);
        if (!read)
            return false;
    } while (next(','));
    return next('}');
}

bool Scan::array(Place place, int depth)
{
    ++m_at;
    if (next(']'))
        return true;
    qsizetype index = 0;
    do {
        if (!value(place == Place::Changes ? Place::Change : Place::Elsewhere, depth, index++))
            return false;
    } while (next(','));
    return next(']');
}

bool Scan::text(Place holder, qsizetype index)
{
    const qsizetype start = m_at;
    std::optional<QString> text = decodedString();
    if (!text)
        return false;
    m_taken.emplace_back(start, m_at);
    if (holder == Place::TextDocument)
        m_texts.document = std::move(*text);
    else
        m_texts.changes[index] = std::move(*text);
    return true;
}

// The string at m_at, made at its size and decoded into it; nothing for one left to the
// parser: with a control character, an escape other than JSON's own, or bytes not UTF-8.
std::optional<QString> Scan::decodedString()
{
    qsizetype from = m_at + 1;
    // Its length in UTF-16 code units: one for each byte that starts a character, two for
    // one of four bytes (a pair of surrogates), one for each escape.
    qsizetype units = 0;
    qsizetype end = from;
    bool escaped = false;
    while (end < m_body.size() && m_body[end] != '"') {
        const uchar c = uchar(m_body[end]);
        if (c == '\\') {
            const std::optional<Escape> escape = escapeAt(end);
            if (!escape)
                return std::nullopt;
            escaped = true;
            ++units;
            end += escape->length;
            continue;
        }
        if (c < 0x20)
            return std::nullopt;
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
        ++end;
    }
    // The parser leaves out a byte order mark that opens a string without escapes.
    if (!escaped && m_body.sliced(from, end - from).startsWith(byteOrderMark)) {
        from += byteOrderMark.size();
        --units;
    }
    if (end >= m_body.size())
        return std::nullopt;
    QString text(units, Qt::Uninitialized);
    QChar* out = text.data();
    QChar* const last = out + units;
    // Each run between escapes on its own (escapes are ASCII, never inside a character), a
    // slice at a time, each slice ending where a character starts.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    for (qsizetype at = from; at < end;) {
        if (m_body[at] == '\\') {
            if (out == last)
                return std::nullopt;
            const Escape e = *escapeAt(at);
            *out++ = QChar(e.unit);
            at += e.length;
            continue;
        }
        qsizetype stop = std::min(end, at + decodedSlice);
        if (const qsizetype escape = m_body.sliced(at, stop - at).indexOf('\\'); escape >= 0)
            stop = at + escape;
        else
            for (int back = 0; stop < end && back < 3 && (uchar(m_body[stop]) & 0xC0) == 0x80;
                 ++back)
                --stop;
        const QByteArrayView run = m_body.sliced(at, stop - at);
        if (utf8.requiredSpace(run.size()) <= last - out) {
            out = utf8.appendToBuffer(out, run);
        } else { // near the end: bytes not UTF-8 could make more than counted
            const QString piece = utf8.decode(run);
            if (piece.size() > last - out)
                return std::nullopt;
            out = std::copy(piece.begin(), piece.end(), out);
        }
        if (utf8.hasError())
            return std::nullopt;
        at = stop;
    }
    if (out != last)
        return std::nullopt;
    m_at = end + 1;
    return text;
}

std::optional<Escape> Scan::escapeAt(qsizetype at) const
{
    if (at + 1 >= m_body.size())
        return std::nullopt;
    switch (m_body[at + 1]) {
    case '"':
        return Escape{u'"', 2};
    case '\\':
        return Escape{u'\\', 2};
    case '/':
        return Escape{u'/', 2};
    case 'b':
        return Escape{u'\b', 2};
    case 'f':
        return Escape{u'\f', 2};
    case 'n':
        return Escape{u'\n', 2};
    case 'r':
        return Escape{u'\r', 2};
    case 't':
        return Escape{u'\t', 2};
    case 'u':
        break;
    default:
        return std::nullopt;
    }
    if (at + 6 > m_body.size())
        return std::nullopt;
    // A surrogate stands for itself, as in the parser: a pair comes as two escapes.
    char16_t unit = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int digit = hexValue(m_body[i]);
        if (digit < 0)
            return std::nullopt;
        unit = char16_t(unit * 16 + digit);
    }
    return Escape{unit, 6};
}

// A member's name, as it is in the body: one with an escape is left to the parser, or a
// "text" written with one would not be told from the others.
std::optional<QByteArrayView> Scan::key()
{
    if (m_at >= m_body.size() || m_body[m_at] != '"')
        return std::nullopt;
    const qsizetype end = m_body.indexOf('"', m_at + 1);
    if (end < 0)
        return std::nullopt;
    const QByteArrayView name = m_body.sliced(m_at + 1, end - m_at - 1);
    if (name.contains('\\'))
        return std::nullopt;
    m_at = end + 1;
    return name;
}

bool Scan::skipString()
{
    for (qsizetype at = m_at + 1; at < m_body.size(); ++at) {
        if (m_body[at] == '\\') {
            ++at;
        } else if (m_body[at] == '"') {
            m_at = at + 1;
            return true;
        }
    }
    return false;
}

// A number, true, false or null; the parser finds out which, and whether it is one.
bool Scan::skipScalar()
{
    const qsizetype start = m_at;
    while (m_at < m_body.size()) {
        const char c = m_body[m_at];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '-' || c == '+' || c == '.'))
            break;
        ++m_at;
    }
    return m_at > start;
}

} // namespace

std::optional<BodyWithoutTexts> takeBodyTexts(QByteArrayView body)
{
    Scan scan(body);
    if (!scan.value(Place::Root, 0, 0) || scan.taken().empty())
        return std::nullopt;
    BodyWithoutTexts result;
    qsizetype kept = body.size();
    for (const auto& [from, to] : scan.taken())
        kept -= to - from - 2;
    result.rest.reserve(kept);
    qsizetype at = 0;
    for (const auto& [from, to] : scan.taken()) {
        result.rest.append(body.sliced(at, from - at));
        result.rest.append("\"\"");
        at = to;
    }
    result.rest.append(body.sliced(at));
    result.texts = std::move(scan.texts());
    return result;
}

} // namespace tarnwick::lsp
