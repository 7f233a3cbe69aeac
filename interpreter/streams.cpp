// SPDX-License-Identifier: GPL-3.0-or-later
// streams.cpp: numbered script streams and the line reader behind each of them.
#include "interpreter/streams.h"

#include <cstring>

#include <unistd.h>

namespace tarnwick {

namespace {

constexpr qsizetype firstChunk = 4 * 1024;
constexpr qsizetype chunkSize = 64 * 1024;
constexpr size_t rememberedEncodings = 4;

} // namespace

std::optional<DetectedEncoding> EncodingMemo::find(const FileIdentity& identity) const
{
    for (const auto& [file, encoding] : m_known)
        if (file == identity)
            return encoding;
    return std::nullopt;
}

void EncodingMemo::keep(const FileIdentity& identity, DetectedEncoding encoding)
{
    if (find(identity))
        return; // decided once: the same bytes decide the same again
    if (m_known.size() == rememberedEncodings)
        m_known.erase(m_known.begin());
    m_known.emplace_back(identity, encoding);
}

std::vector<QStringView> splitLines(QStringView text)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.sliced(start));
    return lines;
}

bool LineReader::open(const QString& path, EncodingMemo* memo)
{
    if (!openRegularFile(m_file, path))
        return false;
    m_path = path;
    m_identity = identityOf(m_file);
    m_size = m_identity ? m_identity->size : 0;
    m_memo = memo;
    const std::optional<DetectedEncoding> known =
        memo && m_identity ? memo->find(*m_identity) : std::nullopt;
    m_detector = known ? EncodingDetector::decidedAs(*known) : EncodingDetector(m_size);
    if (!known) {
        // The byte-order mark is known before the first line is read: it is not text. Read
        // past the file's own buffer, which the reading proper then starts afresh.
        char head[3];
        const ssize_t got = ::pread(m_file.handle(), head, size_t(std::min<qint64>(3, m_size)), 0);
        m_detector.feedAt(0, QByteArrayView(head, std::max<ssize_t>(got, 0)));
        noteDecision();
    }
    m_bufferStart = -1; // nothing buffered: the rewind below reads from the file
    rewind();
    return true;
}

DetectedEncoding LineReader::encoding() const
{
    if (!m_detector.decided() && m_memo && m_identity)
        if (const std::optional<DetectedEncoding> known = m_memo->find(*m_identity))
            return *known;
    return m_detector.result();
}

void LineReader::seek(qint64 offset, qint64 line)
{
    m_line = line;
    m_stalled = false;
    if (offset >= m_bufferStart && offset <= m_bufferStart + m_buffer.size()) {
        m_pos = offset - m_bufferStart;
        return;
    }
    // A quest of one chunk is kept whole, so that jumps about it read nothing more; in
    // a longer one a jump reads a little at first, more as the run goes on.
    const bool whole = m_size <= chunkSize;
    m_buffer.clear();
    m_bufferStart = whole ? 0 : offset;
    m_pos = offset - m_bufferStart;
    m_eof = !m_file.seek(m_bufferStart);
    m_chunk = whole ? chunkSize : firstChunk;
}

LineText LineReader::readLine(qint64 skipLimit)
{
    const LineBytes line = readLineBytes(skipLimit);
    return {decodeText(m_detector.result().encoding, line.bytes), line.cut, line.whole};
}

LineBytes LineReader::readLineBytesFrom(qsizetype i, qint64 skipLimit)
{
    for (;;) {
        const qsizetype buffered = m_buffer.size() - m_pos;
        const qsizetype look = std::min(buffered, maxLineBytes + 1);
        const char* data = m_buffer.constData() + m_pos;
        if (i < look)
            i += lineEndIn(data + i, look - i);
        if (i > maxLineBytes)
            return readLongLine(skipLimit);
        if (i == buffered) {
            if (!available(i + 1))
                return {take(i, i)}; // the last line, without a line end
            continue;
        }
        if (data[i] == '\n')
            return {take(i, i + 1)};
        // A CR: an LF right after it belongs to the same line end, even across chunks.
        const bool lf =
            (i + 2 <= buffered || available(i + 2)) && m_buffer.constData()[m_pos + i + 1] == '\n';
        return {take(i, i + (lf ? 2 : 1))};
    }
}

LineBytes LineReader::readLongLine(qint64 skipLimit)
{
    m_longLine = QByteArray(m_buffer.constData() + m_pos, maxLineBytes);
    m_pos += maxLineBytes;
    ++m_line;
    if (!passRestOfLine(skipLimit))
        return {{}, true, false};
    if (!m_detector.decided() && !isAscii(m_longLine))
        decideEncoding();
    m_longLine.truncate(wholeCharacters(m_detector.result().encoding, m_longLine));
    return {m_longLine, true, true};
}

bool LineReader::passRestOfLine(qint64 limit)
{
    for (qint64 passed = 0;;) {
        if (m_pos == m_buffer.size() && !available(1))
            return true; // the end of the file ends the line
        qsizetype room = m_buffer.size() - m_pos;
        if (limit >= 0)
            room = qsizetype(std::min<qint64>(room, limit - passed));
        if (room == 0) {
            m_stalled = true;
            return false;
        }
        const qsizetype run = lineEndIn(m_buffer.constData() + m_pos, room);
        m_pos += run;
        passed += run;
        if (run < room) {
            passLineEnd();
            return true;
        }
    }
}

void LineReader::passLineEnd()
{
    const char end = m_buffer[m_pos++];
    if (end == '\r' && available(1) && m_buffer[m_pos] == '\n')
        ++m_pos;
}

bool LineReader::available(qsizetype n)
{
    while (m_buffer.size() - m_pos < n && !m_eof) {
        if (m_pos > 0 && m_pos <= m_buffer.size()) {
            m_buffer.remove(0, m_pos);
            m_bufferStart += m_pos;
            m_pos = 0;
        }
        const qsizetype old = m_buffer.size();
        const qint64 at = m_bufferStart + old;
        // Never past the size the file had when it was opened: a file that grows as it is
        // read (or a file of the kernel's that reads without end) ends there.
        const qsizetype want = qsizetype(std::min<qint64>(m_chunk, m_size - at));
        m_buffer.resize(old + std::max<qsizetype>(want, 0));
        const qint64 got = want > 0 ? m_file.read(m_buffer.data() + old, want) : 0;
        m_chunk = std::min(m_chunk * 2, chunkSize);
        m_buffer.resize(old + std::max<qint64>(got, 0));
        if (got <= 0) {
            m_eof = true; // end of file, or a read error: the stream ends here
        } else if (!m_detector.decided()) {
            m_detector.feedAt(at, QByteArrayView(m_buffer).sliced(old));
            noteDecision();
        }
    }
    return m_buffer.size() - m_pos >= n;
}

void LineReader::decideEncoding(qint64 most)
{
    if (const std::optional<DetectedEncoding> known =
            m_memo && m_identity ? m_memo->find(*m_identity) : std::nullopt) {
        m_detector = EncodingDetector::decidedAs(*known);
        return;
    }
    // The reader was moved past bytes it did not look at: they are looked at now, as far as
    // the first bytes that are not ASCII, which stand no later than the line just read.
    const qint64 pos = m_file.pos();
    m_detector.readOn(m_file, most);
    m_file.seek(pos);
    noteDecision();
}

void LineReader::noteDecision()
{
    if (m_detector.decided() && m_memo && m_identity)
        m_memo->keep(*m_identity, m_detector.result());
}

ScriptStreams::ScriptStreams() = default;
ScriptStreams::~ScriptStreams() = default;

bool ScriptStreams::open(int n, const QString& path)
{
    close(n);
    if (n < firstStream || n > lastStream)
        return false;
    auto reader = std::make_unique<LineReader>();
    if (!reader->open(path, &m_encodings))
        return false;
    m_files[n] = std::move(reader);
    m_openings[n] = ++m_opened;
    return true;
}

void ScriptStreams::close(int n)
{
    if (n >= firstStream && n <= lastStream)
        m_files[n].reset();
}

void ScriptStreams::closeAll()
{
    for (auto& file : m_files)
        file.reset();
}

LineText ScriptStreams::readLine(int n, qint64 skipLimit)
{
    if (atEnd(n))
        return {};
    return m_files[n]->readLine(skipLimit);
}

void ScriptStreams::seek(int n, qint64 offset, qint64 line)
{
    if (isOpen(n))
        m_files[n]->seek(offset, line);
}

void ScriptStreams::rewind(int n)
{
    if (isOpen(n))
        m_files[n]->rewind();
}

QString ScriptStreams::path(int n) const
{
    return isOpen(n) ? m_files[n]->path() : QString();
}

std::optional<FileIdentity> ScriptStreams::identity(int n) const
{
    return isOpen(n) ? m_files[n]->identity() : std::nullopt;
}

int ScriptStreams::lowestFree() const
{
    for (int n = firstStream; n <= lastStream; ++n)
        if (!m_files[n])
            return n;
    return 0;
}

QList<int> ScriptStreams::openNumbers() const
{
    QList<int> numbers;
    for (int n = firstStream; n <= lastStream; ++n)
        if (m_files[n])
            numbers.append(n);
    return numbers;
}

} // namespace tarnwick
