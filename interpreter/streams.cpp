// streams.cpp: numbered script streams and the line reader behind each of them.
#include "streams.h"

#include "regular_file.h"

#include <QFile>
#include <QStringDecoder>

namespace tarnwick {

namespace {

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

constexpr qsizetype firstChunk = 4 * 1024;
constexpr qsizetype chunkSize = 64 * 1024;

} // namespace

QString decodeWindows1251(const char* bytes, qsizetype size)
{
    const Windows1251Table& table = windows1251();
    QString out(size, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < size; ++i)
        d[i] = QChar(table.chars[uchar(bytes[i])]);
    return out;
}

// Reads a file in chunks so that opening a stream costs nothing until lines are read and
// a label near the top is found without reading the rest of the file.
class LineReader
{
public:
    bool open(const QString& path)
    {
        if (!openRegularFile(m_file, path))
            return false;
        m_identity = identityOf(m_file);
        return true;
    }

    bool atEnd() { return !available(1); }
    qint64 offset() const { return m_bufferStart + m_pos; }
    const std::optional<FileIdentity>& identity() const { return m_identity; }

    void seek(qint64 offset)
    {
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

    QString readLine()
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

private:
    QString take(qsizetype length, qsizetype consumed)
    {
        QString line = decodeWindows1251(m_buffer.constData() + m_pos, length);
        m_pos += consumed;
        return line;
    }

    // True when at least n unread bytes are buffered, reading more as needed.
    bool available(qsizetype n)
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

    QFile m_file;
    std::optional<FileIdentity> m_identity;
    QByteArray m_buffer;
    qint64 m_bufferStart = 0; // the file offset of m_buffer[0]
    qsizetype m_pos = 0;
    qsizetype m_chunk = chunkSize; // what the next read asks for
    bool m_eof = false;
};

ScriptStreams::ScriptStreams() = default;
ScriptStreams::~ScriptStreams() = default;

bool ScriptStreams::open(int n, const QString& path)
{
    close(n);
    if (n < firstStream || n > lastStream)
        return false;
    auto reader = std::make_unique<LineReader>();
    if (!reader->open(path))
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

bool ScriptStreams::isOpen(int n) const
{
    return n >= firstStream && n <= lastStream && m_files[n];
}

bool ScriptStreams::atEnd(int n)
{
    return !isOpen(n) || m_files[n]->atEnd();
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

void ScriptStreams::seek(int n, qint64 offset)
{
    if (isOpen(n))
        m_files[n]->seek(offset);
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
