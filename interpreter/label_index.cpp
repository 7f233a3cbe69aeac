// SPDX-License-Identifier: GPL-3.0-or-later
// label_index.cpp: the label form and the scan that finds every label line.
#include "interpreter/label_index.h"

#include "interpreter/upper_case.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <string>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QChar blank = u' ';
constexpr qint64 scanChunk = 1 << 20;

// Upper case of every Windows-1251 byte, as upperCase gives it for the decoded character.
struct UpperTable
{
    char16_t chars[256];
    UpperTable()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            chars[b] = upperCase(decodeWindows1251(&byte, 1)[0]).unicode();
        }
    }
};

// Collects the label lines while the bytes of the file go by: each line is only searched
// for its end, unless its first character after blanks is a colon. The detector has seen
// the bytes before the scanner does, so a label line is decoded in the file's encoding.
class Scanner
{
public:
    Scanner(std::vector<LabelLine>& labels, const EncodingDetector& detector)
        : m_labels(labels), m_detector(detector), m_lineStart(detector.result().textStart)
    {}

    void feed(const char* data, qsizetype size, qint64 at)
    {
        const char* const end = data + size;
        m_nextCR = m_nextLF = nullptr;
        const char* p = data;
        while (p < end) {
            if (m_afterCR) { // an LF right after a CR belongs to the same line end
                m_afterCR = false;
                if (*p == '\n') {
                    ++p;
                    passLf(at + (p - data));
                    continue;
                }
            }
            if (m_state == State::Start) {
                while (p < end && *p == ' ')
                    ++p;
                if (p == end)
                    break;
                // A colon past what a reader keeps of the line makes no label line.
                m_state = *p == ':' && at + (p - data) - m_lineStart < maxLineBytes ? State::Label
                                                                                    : State::Other;
            }
            const char* e = nextLineEnd(p, end);
            if (m_state == State::Label)
                keep(p, e, at + (p - data));
            if (e == end)
                break; // the line goes on in the next chunk
            p = e + 1;
            m_afterCR = *e == '\r';
            endLine(at + (p - data));
        }
    }

    qint64 finish(qint64 size)
    {
        if (m_lineStart < size) // a last line without a line end
            endLine(size);
        return m_lines;
    }

private:
    enum class State { Start, Label, Other };

    // The first CR or LF from p on, or end; each byte is looked at once per chunk.
    const char* nextLineEnd(const char* p, const char* end)
    {
        const auto next = [&](const char*& cached, char c) {
            if (!cached || cached < p) {
                cached = static_cast<const char*>(std::memchr(p, c, size_t(end - p)));
                if (!cached)
                    cached = end;
            }
            return cached;
        };
        return std::min(next(m_nextCR, '\r'), next(m_nextLF, '\n'));
    }

    // The bytes from p to e, which stand at offset at, as far as a reader keeps the line.
    void keep(const char* p, const char* e, qint64 at)
    {
        const qsizetype n =
            qsizetype(std::clamp<qint64>(m_lineStart + maxLineBytes - at, 0, e - p));
        m_line.append(p, size_t(n));
        m_cut = m_cut || n < e - p;
    }

    void endLine(qint64 after)
    {
        if (m_state == State::Label) {
            const quint64 key = LabelIndex::keyOf(formOfLabelLine());
            m_labels.push_back({key, m_lines, m_lineStart, after});
        }
        ++m_lines;
        lineStartsAt(after);
    }

    // The label form of the line from its colon on: the blanks before the colon melt into
    // the padding blank.
    QStringView formOfLabelLine()
    {
        const TextEncoding encoding = m_detector.result().encoding;
        const QByteArrayView line(m_line.data(), m_cut ? wholeCharacters(encoding, m_line)
                                                       : qsizetype(m_line.size()));
        if (encoding == TextEncoding::Utf8) {
            m_form = labelForm(decodeText(encoding, line));
            return m_form;
        }
        // Windows-1251, a character per byte: upper-cased through a table on the way.
        static const UpperTable upper;
        m_form.resize(line.size() + 2);
        QChar* out = m_form.data();
        qsizetype w = 0;
        out[w++] = blank;
        for (const char byte : line) {
            const QChar c(upper.chars[uchar(byte)]);
            if (c != blank || out[w - 1] != blank)
                out[w++] = c;
        }
        if (out[w - 1] != blank)
            out[w++] = blank;
        return QStringView(out, w);
    }

    // The LF of a CR LF, which ends at: the next line starts after it, and so does what
    // follows a label line that the CR ended (and only such a one: its end is the CR's).
    void passLf(qint64 at)
    {
        if (!m_labels.empty() && m_labels.back().after == at - 1)
            m_labels.back().after = at;
        m_lineStart = at;
    }

    void lineStartsAt(qint64 at)
    {
        m_lineStart = at;
        if (m_state == State::Label) {
            m_line.clear();
            m_cut = false;
        }
        m_state = State::Start;
    }

    std::vector<LabelLine>& m_labels;
    const EncodingDetector& m_detector;
    std::string m_line; // the bytes of the current label line from its colon on, as kept
    bool m_cut = false; // the line goes on past what is kept
    QString m_form;
    State m_state = State::Start;
    bool m_afterCR = false;
    const char* m_nextCR = nullptr;
    const char* m_nextLF = nullptr;
    qint64 m_lineStart = 0;
    qint64 m_lines = 0;
};

} // namespace

bool mayBeLabelLine(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] == blank)
        ++i;
    return i < line.size() && line[i] == u':';
}

QString labelForm(QStringView line)
{
    QString out;
    out.reserve(line.size() + 2);
    out.append(blank);
    for (QChar c : line)
        if (c != blank || out.back() != blank)
            out.append(upperCase(c));
    if (out.back() != blank)
        out.append(blank);
    return out;
}

QString wantedLabelForm(QStringView label)
{
    if (label.endsWith(blank))
        label.chop(1); // the padding blank of the statement, only that one
    // Not made one blank per run: a label with two blanks in a row never matches.
    QString wanted = u" :"_s;
    wanted += label;
    wanted += blank;
    return upperCase(wanted);
}

Columns labelColumns(QStringView line)
{
    qsizetype to = line.size();
    while (to > 0 && line[to - 1] == blank)
        --to;
    return {std::clamp<qsizetype>(line.indexOf(u':'), 0, to), to};
}

quint64 LabelIndex::keyOf(QStringView form)
{
    return qHash(form, 0);
}

std::optional<LabelIndex> LabelIndex::build(QIODevice& file, const FileIdentity& identity,
                                            EncodingDetector detector)
{
    LabelIndex index;
    index.m_identity = identity;
    QByteArray chunk(scanChunk, Qt::Uninitialized);
    std::optional<Scanner> scanner;
    // Never past the size the file was seen with; an empty file is one round.
    for (qint64 at = 0; at < identity.size || !scanner;) {
        const qint64 want = std::min(scanChunk, identity.size - at);
        if (want > 0 && file.read(chunk.data(), want) != want)
            return std::nullopt; // it changed while it was read, or a read failed
        detector.feedAt(at, QByteArrayView(chunk.constData(), want));
        if (!scanner) // the first chunk told whether the byte-order mark is there
            scanner.emplace(index.m_labels, detector);
        // The byte-order mark is no part of the first line.
        const qint64 skip = std::clamp<qint64>(detector.result().textStart - at, 0, want);
        scanner->feed(chunk.constData() + skip, want - skip, at + skip);
        at += want;
    }
    index.m_encoding = detector.result();
    index.m_lineCount = scanner->finish(identity.size);
    index.chain();
    return index;
}

void LabelIndex::chain()
{
    // Buckets, at least twice as many as labels; each holds the first label of its
    // keys, and each label the next one of its bucket, in the order of the file.
    size_t buckets = 16;
    while (buckets < 2 * m_labels.size())
        buckets *= 2;
    m_first.assign(buckets, none);
    m_next.assign(m_labels.size(), none);
    for (size_t i = m_labels.size(); i-- > 0;) {
        quint32& head = m_first[m_labels[i].key & (buckets - 1)];
        m_next[i] = head;
        head = quint32(i);
    }
}

std::vector<LabelLine> LabelIndex::candidates(quint64 key) const
{
    std::vector<LabelLine> found;
    if (m_first.empty())
        return found;
    for (quint32 i = m_first[key & (m_first.size() - 1)]; i != none; i = m_next[i])
        if (m_labels[i].key == key)
            found.push_back(m_labels[i]);
    return found;
}

} // namespace tarnwick
