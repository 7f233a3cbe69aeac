// SPDX-License-Identifier: GPL-3.0-or-later
// streams.h: numbered script streams, 1 to 255, each a quest or saved-game file read line by
// line, and the reader behind each. A number is either closed or holds exactly one open file.
#pragma once

#include "interpreter/regular_file.h"
#include "interpreter/text_encoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarnwick {

inline constexpr int firstStream = 1;
inline constexpr int lastStream = 255;
inline constexpr int mainStream = 1;

// The encodings decided for the last few files, by their identity: a file opened again in
// the same state (every "proc" opens the quest) is not looked through again, and each stream
// on it reads it in the encoding another stream or the label scan found.
class EncodingMemo
{
public:
    std::optional<DetectedEncoding> find(const FileIdentity& identity) const;
    void keep(const FileIdentity& identity, DetectedEncoding encoding);

private:
    std::vector<std::pair<FileIdentity, DetectedEncoding>> m_known; // the latest last
};

// A line as the reader gives it: at most maxLineBytes of it; the rest of a longer line is
// passed without being kept, and the line counts as one.
struct LineBytes
{
    QByteArrayView bytes; // no line end in them; valid until the reader next reads or moves
    bool cut = false;     // the line was longer, and its end is left out
    bool whole = true;    // false: the limit came first, and the reader stands inside the line
};

struct LineText
{
    QString text;
    bool cut = false;
    bool whole = true;
};

// A line as LineText holds it, its text kept by the reader until it next reads or moves.
struct LineView
{
    QStringView text;
    bool cut = false;
    bool whole = true;
};

// A quest or saved-game file read line by line, in its encoding. It reads in chunks, so
// that a label near the top is found without reading the rest, and never past the size the
// file had when it was opened. Lines end at a CR, with an LF right after it belonging to the
// same line end, or at a lone LF; a line end after the last line makes no extra empty line.
// It always knows the number of the line it stands on.
class LineReader
{
public:
    // Opens path, a regular file, at its first line. The encoding is decided as the bytes
    // come by, at the first bytes that are not ASCII (or at once by memo or the byte-order
    // mark); a line is read in it whenever it holds such bytes. False when it cannot be
    // opened.
    bool open(const QString& path, EncodingMemo* memo = nullptr);

    // True when no line is left to read, or reading stopped inside a line (below) and the
    // reader was not moved since.
    bool atEnd() { return m_stalled || (m_pos >= m_buffer.size() && !available(1)); }
    // The next line, when atEnd() is false. The rest of a line longer than maxLineBytes is
    // passed, at most skipLimit bytes of it (negative: all); when the limit comes first, the
    // line is not whole and reading stops there.
    LineBytes readLineBytes(qint64 skipLimit = -1)
    {
        // Most lines end within the bytes held: those are taken here, the rest further on.
        const qsizetype buffered = m_buffer.size() - m_pos;
        const qsizetype look = std::min(buffered, maxLineBytes + 1);
        const char* data = m_buffer.constData() + m_pos;
        const qsizetype i = lineEndIn(data, look); // bytes after m_pos that hold no line end
        if (i < look && (data[i] == '\n' || i + 1 < buffered)) // a CR LF or a lone end
            return {take(i, data[i] == '\r' && data[i + 1] == '\n' ? i + 2 : i + 1)};
        return readLineBytesFrom(i, skipLimit);
    }
    LineText readLine(qint64 skipLimit = -1);
    LineView readLineView(qint64 skipLimit = -1)
    {
        const LineBytes line = readLineBytes(skipLimit);
        // An empty line, which quests have many of, leaves the text it needs: an empty one
        // that is not null, as decoding gives.
        if (line.bytes.isEmpty() && !m_text.isNull())
            return {QStringView(m_text.constData(), 0), line.cut, line.whole};
        return {decodeTextInto(m_detector.result().encoding, line.bytes, m_text), line.cut,
                line.whole};
    }
    // Where the next line starts, in bytes from the start of the file, and its number from 0.
    qint64 offset() const { return m_bufferStart + m_pos; }
    qint64 lineNumber() const { return m_line; }
    // Moves to offset, a line start of this file (or its end) found before, which is line
    // number line.
    void seek(qint64 offset, qint64 line);
    // Past the next lines, which were read before, the last of them ending where the line
    // at after starts.
    void skipLine(qint64 after) { skipLines(after, 1); }
    void skipLines(qint64 after, qint64 lines)
    {
        if (after - m_bufferStart > m_buffer.size())
            return seek(after, m_line + lines);
        m_pos = after - m_bufferStart; // the lines started here in the buffer: all are here
        m_line += lines;
    }
    // Where the bytes the reader holds end: lines before it are passed without reading.
    qint64 bufferEnd() const { return m_bufferStart + m_buffer.size(); }
    // Whether the encoding is decided: no line read or passed from now on changes it.
    bool encodingDecided() const { return m_detector.decided(); }
    // The encoding as decided, the file read on from the bytes looked at so far when it was
    // not, as far as its first bytes that are not ASCII, its end, or most bytes more (a huge
    // file of ASCII is not read through: as undecided, it counts as Windows-1251); the place
    // stays.
    DetectedEncoding decidedEncoding(qint64 most)
    {
        if (!m_detector.decided())
            decideEncoding(most);
        return encoding();
    }
    // Back to the first line.
    void rewind() { seek(m_detector.result().textStart, 0); }

    const QString& path() const { return m_path; }
    // The encoding as decided so far: Windows-1251 while every byte read was ASCII.
    DetectedEncoding encoding() const;
    const std::optional<FileIdentity>& identity() const { return m_identity; }

private:
    // Where the first CR or LF of size bytes at data is: size when there is none. Eight
    // bytes at a time at first: most lines are short, too short for memchr to pay; past
    // 64 bytes, memchr (a long line may be a megabyte), for the LF first, then for a CR
    // before it: in a file whose lines end in CR LF or in LF alone neither search goes past
    // the line's end. (Lines that end in CR alone have each search for an LF run to the end
    // of the bytes held.)
    static qsizetype lineEndIn(const char* data, qsizetype size)
    {
        constexpr quint64 ones = 0x0101010101010101;
        constexpr quint64 highs = 0x8080808080808080;
        // The high bit of the first zero byte of x is its lowest set bit (bits above it may
        // be set as well).
        const auto zeroBytes = [](quint64 x) { return (x - ones) & ~x & highs; };
        if (size > 0 && (data[0] == '\r' || data[0] == '\n')) // an empty line, as many are
            return 0;
        qsizetype i = 0;
        for (; i + 8 <= size && i < 64; i += 8) {
            const quint64 word = qFromLittleEndian<quint64>(data + i);
            if (const quint64 ends =
                    zeroBytes(word ^ (ones * '\r')) | zeroBytes(word ^ (ones * '\n')))
                return i + std::countr_zero(ends) / 8;
        }
        if (i == 64) {
            const auto* lf =
                static_cast<const char*>(std::memchr(data + i, '\n', size_t(size - i)));
            const qsizetype before = lf ? lf - data : size;
            const auto* cr =
                static_cast<const char*>(std::memchr(data + i, '\r', size_t(before - i)));
            return cr ? cr - data : before;
        }
        while (i < size && data[i] != '\r' && data[i] != '\n')
            ++i;
        return i;
    }
    // The line of length bytes at m_pos, and the reader past consumed bytes.
    QByteArrayView take(qsizetype length, qsizetype consumed)
    {
        const QByteArrayView line(m_buffer.constData() + m_pos, length);
        if (consumed > 0 || length > 0)
            ++m_line;
        m_pos += consumed;
        if (!m_detector.decided() && !isAscii(line))
            decideEncoding();
        return line;
    }
    // readLineBytes, the first i bytes known to hold no line end.
    LineBytes readLineBytesFrom(qsizetype i, qint64 skipLimit);
    LineBytes readLongLine(qint64 skipLimit);
    bool passRestOfLine(qint64 limit);
    void passLineEnd();
    bool available(qsizetype n); // at least n unread bytes buffered, reading more as needed
    // The encoding decided, before a line with bytes that are not ASCII is decoded; or, with
    // most, as far as most bytes more can decide it.
    void decideEncoding(qint64 most = -1);
    void noteDecision();

    QFile m_file;
    QString m_path;
    std::optional<FileIdentity> m_identity;
    qint64 m_size = 0; // as it was when opened: nothing past it is read
    EncodingMemo* m_memo = nullptr;
    EncodingDetector m_detector{0};
    QByteArray m_buffer;
    qint64 m_bufferStart = 0; // the file offset of m_buffer[0]
    qsizetype m_pos = 0;
    qint64 m_line = 0;
    qsizetype m_chunk = 0; // what the next read asks for
    bool m_eof = false;
    bool m_stalled = false;
    QByteArray m_longLine; // what is kept of a line longer than maxLineBytes
    QString m_text;        // the text of the last readLineView
};

// The lines of a text held whole in memory (an editor's), split as a LineReader splits a
// file: at a CR, a CR LF or a lone LF; a line end after the last line makes no empty line.
std::vector<QStringView> splitLines(QStringView text);

class ScriptStreams
{
public:
    ScriptStreams();
    ~ScriptStreams();
    ScriptStreams(const ScriptStreams&) = delete;
    ScriptStreams& operator=(const ScriptStreams&) = delete;

    // Closes n, then opens path on it at its first line. False (and n closed) when the
    // file cannot be opened for reading.
    bool open(int n, const QString& path);
    void close(int n);
    void closeAll();
    bool isOpen(int n) const { return n >= firstStream && n <= lastStream && m_files[n]; }
    // The reader of n; none when n is closed. Valid until n is closed or opened again.
    LineReader* reader(int n) { return isOpen(n) ? m_files[n].get() : nullptr; }
    // True when no line is left to read; a closed number has nothing to read.
    bool atEnd(int n) { return !isOpen(n) || m_files[n]->atEnd(); }
    // The next line without its line end (see LineReader); nothing at the end.
    LineText readLine(int n, qint64 skipLimit = -1);
    LineView readLineView(int n, qint64 skipLimit = -1)
    {
        if (atEnd(n))
            return {};
        return m_files[n]->readLineView(skipLimit);
    }
    // Where the next line of n starts, in bytes from the start of its file, and its number
    // from 0; moving n to a place found before in this file, or to its first line.
    qint64 offset(int n) const { return isOpen(n) ? m_files[n]->offset() : 0; }
    qint64 lineNumber(int n) const { return isOpen(n) ? m_files[n]->lineNumber() : 0; }
    void seek(int n, qint64 offset, qint64 line);
    void skipLine(int n, qint64 after) { skipLines(n, after, 1); }
    void skipLines(int n, qint64 after, qint64 lines)
    {
        if (isOpen(n))
            m_files[n]->skipLines(after, lines);
    }
    // Of the reader of n (see LineReader): -1 and false when n is closed.
    qint64 bufferEnd(int n) const { return isOpen(n) ? m_files[n]->bufferEnd() : -1; }
    bool encodingDecided(int n) const { return isOpen(n) && m_files[n]->encodingDecided(); }
    DetectedEncoding decidedEncoding(int n, qint64 most)
    {
        return isOpen(n) ? m_files[n]->decidedEncoding(most) : DetectedEncoding{};
    }
    void rewind(int n);
    // The file n has open: its path as it was opened, its encoding, and its identity as it
    // was when it was opened.
    QString path(int n) const;
    DetectedEncoding encoding(int n) const
    {
        return isOpen(n) ? m_files[n]->encoding() : DetectedEncoding{};
    }
    std::optional<FileIdentity> identity(int n) const;
    // Which opening of a file n holds: a number no other opening of any stream had before;
    // 0 when n is closed. What was learnt of an open file holds while this stays the same.
    quint64 openedAs(int n) const { return isOpen(n) ? m_openings[n] : 0; }
    // What every stream and the label scan learn of the encodings of the files they read.
    EncodingMemo& encodings() { return m_encodings; }
    // The smallest free number from 1 to 255, or 0 when every number is in use.
    int lowestFree() const;
    QList<int> openNumbers() const;

private:
    std::array<std::unique_ptr<LineReader>, lastStream + 1> m_files;
    std::array<quint64, lastStream + 1> m_openings{}; // of each open number, see openedAs
    quint64 m_opened = 0;                             // openings so far
    EncodingMemo m_encodings;
};

} // namespace tarnwick
