// streams.cpp: numbered script streams and the line reader behind each of them.
#include "streams.h"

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
    if (m_known.size() == rememberedEncodings)
        m_known.erase(m_known.begin());
    m_known.emplace_back(identity, encoding);
}

bool LineReader::open(const QString& path, EncodingMemo* memo)
{
    if (!openRegularFile(m_file, path))
        return false;
    m_path = path;
    m_identity = identityOf(m_file);
    const std::optional<DetectedEncoding> known =
        memo && m_identity ? memo->find(*m_identity) : std::nullopt;
    if (known) {
        m_encoding = *known;
    } else {
        m_encoding = detectEncoding(m_file);
        if (memo && m_identity)
            memo->keep(*m_identity, m_encoding);
    }
    m_bufferStart = -1; // nothing buffered: the rewind below reads from the file
    rewind();
    return true;
}

void LineReader::seek(qint64 offset, qint64 line)
{
    m_line = line;
    if (offset >= m_bufferStart && offset <= m_bufferStart + m_buffer.size()) {
        m_pos = offset - m_bufferStart;
        return;
    }
    // A quest of one chunk is kept whole, so that jumps about it read nothing more; in
    // a longer one a jump reads a little at first, more as the run goes on.
    const bool whole = m_identity && m_identity->size <= chunkSize;
    m_buffer.clear();
    m_bufferStart = whole ? 0 : offset;
    m_pos = offset - m_bufferStart;
    m_eof = !m_file.seek(m_bufferStart);
    m_chunk = whole ? chunkSize : firstChunk;
}

QByteArrayView LineReader::readLineBytes()
{
    qsizetype i = 0; // bytes after m_pos known to hold no line end
    for (;;) {
        const qsizetype buffered = m_buffer.size() - m_pos;
        const char* data = m_buffer.constData() + m_pos;
        while (i < buffered && data[i] != '\r' && data[i] != '\n')
            ++i;
        if (i == buffered) {
            if (!available(i + 1))
                return take(i, i); // the last line, without a line end
            continue;
        }
        if (data[i] == '\n')
            return take(i, i + 1);
        // A CR: an LF right after it belongs to the same line end, even across chunks.
        const bool lf = available(i + 2) && m_buffer[m_pos + i + 1] == '\n';
        return take(i, i + (lf ? 2 : 1));
    }
}

QByteArrayView LineReader::take(qsizetype length, qsizetype consumed)
{
    const QByteArrayView line(m_buffer.constData() + m_pos, length);
    if (consumed > 0 || length > 0)
        ++m_line;
    m_pos += consumed;
    return line;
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
        m_buffer.resize(old + m_chunk);
        const qint64 got = m_file.read(m_buffer.data() + old, m_chunk);
        m_chunk = std::min(m_chunk * 2, chunkSize);
        m_buffer.resize(old + std::max<qint64>(got, 0));
        if (got <= 0)
            m_eof = true; // end of file, or a read error: the stream ends here
    }
    return m_buffer.size() - m_pos >= n;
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

QString ScriptStreams::readLine(int n)
{
    if (atEnd(n))
        return {};
    return m_files[n]->readLine();
}

qint64 ScriptStreams::offset(int n) const
{
    return isOpen(n) ? m_files[n]->offset() : 0;
}

qint64 ScriptStreams::lineNumber(int n) const
{
    return isOpen(n) ? m_files[n]->lineNumber() : 0;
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
