// SPDX-License-Identifier: GPL-3.0-or-later
// message_reader.cpp: finding messages in the bytes that come in.
#include "lsp/message_reader.h"

#include <QList>

#include <utility>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QByteArrayView headerEnd = "\r\n\r\n";
constexpr QByteArrayView lengthField = "Content-Length:";

// The body length a header gives, or why it gives none.
std::optional<qint64> bodyLength(QByteArrayView header, QString* why)
{
    std::optional<qint64> length;
    for (const QByteArray& field : header.toByteArray().split('\n')) {
        const QByteArray line = field.endsWith('\r') ? field.chopped(1) : field;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.contains('\r')) {
            *why = u"a header field without a name and a colon"_s;
            return std::nullopt;
        }
        if (line.first(colon).compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue; // Content-Type and the like change nothing: bodies are UTF-8 JSON
        const QByteArray value = line.sliced(colon + 1).trimmed();
        // Ten digits at most: a longer number is no length anything sends.
        bool ok = value.size() <= 10 && !value.isEmpty();
        for (char c : value)
            ok = ok && c >= '0' && c <= '9';
        if (!ok) {
            *why = u"a Content-Length that is not a length"_s;
            return std::nullopt;
        }
        length = value.toLongLong();
    }
    if (!length)
        *why = u"a header without Content-Length"_s;
    return length;
}

} // namespace

void MessageReader::feed(QByteArrayView bytes)
{
    passRefused();
    const qsizetype passed = qsizetype(std::min<qint64>(m_refusedLeft, bytes.size()));
    m_refusedLeft -= passed;
    bytes = bytes.sliced(passed);
    if (m_pos > 0 && m_pos >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(bytes);
}

void MessageReader::passRefused()
{
    const qsizetype passed = qsizetype(std::min<qint64>(m_refusedLeft, unread()));
    m_refusedLeft -= passed;
    m_pos += passed;
}

std::optional<Frame> MessageReader::next()
{
    passRefused();
    if (m_refusedLeft > 0)
        return std::nullopt;
    while (!m_bodyLength) {
        const qsizetype before = m_pos;
        if (std::optional<Frame> fault = readHeader())
            return fault;
        if (!m_bodyLength && m_pos == before)
            return std::nullopt; // more bytes are needed
    }
    if (unread() < *m_bodyLength)
        return std::nullopt;
    Frame frame;
    if (m_pos == 0 && m_buffer.size() == *m_bodyLength) { // all that is held: not copied
        frame.body = std::exchange(m_buffer, {});
    } else {
        frame.body = m_buffer.sliced(m_pos, *m_bodyLength);
        m_pos += *m_bodyLength;
    }
    m_bodyLength.reset();
    return frame;
}

std::optional<Frame> MessageReader::readHeader()
{
    // Bytes skipped go on to the next "Content-Length:" however they came in: a header is
    // looked for nowhere else, or a skip would end where a piece happened to end.
    if (m_skipping) {
        const qsizetype next = m_buffer.indexOf(lengthField, m_pos);
        m_pos = next >= 0 ? next : std::max(m_pos, m_buffer.size() - (lengthField.size() - 1));
        if (next < 0)
            return std::nullopt;
    }
    // Line ends between messages are harmless.
    while (m_pos < m_buffer.size() && (m_buffer[m_pos] == '\r' || m_buffer[m_pos] == '\n'))
        ++m_pos;
    // Too long whether its end has come or not, so that the pieces the bytes came in change
    // nothing.
    const qsizetype end = m_buffer.indexOf(headerEnd, m_pos);
    if ((end < 0 && unread() > maxHeader) || end - m_pos > maxHeader)
        return skipToNextHeader(u"a header longer than 8 KiB"_s, m_pos + 1);
    if (end < 0)
        return std::nullopt;
    QString why;
    const std::optional<qint64> length =
        bodyLength(QByteArrayView(m_buffer).sliced(m_pos, end - m_pos), &why);
    if (!length)
        return skipToNextHeader(why, end + headerEnd.size());
    m_pos = end + headerEnd.size();
    m_skipping = false;
    if (*length > m_maxBody) {
        m_refusedLeft = *length;
        return Frame{{},
                     u"a message of %1 bytes was skipped: the server takes messages of up to %2 "
                     u"bytes"_s.arg(QString::number(*length), QString::number(m_maxBody)),
                     true};
    }
    m_bodyLength = qsizetype(*length);
    if (unread() < *m_bodyLength) {
        // The body's room at once, the bytes before it let go: a long body is not copied
        // as it grows, and is handed over without a copy when it is all that is held.
        m_buffer.remove(0, m_pos);
        m_pos = 0;
        m_buffer.reserve(*m_bodyLength);
    }
    return std::nullopt;
}

std::optional<Frame> MessageReader::skipToNextHeader(const QString& why, qsizetype past)
{
    const qsizetype next = m_buffer.indexOf(lengthField, m_pos + 1);
    // Without one, skip at least the bytes known to be no message, and keep what could be
    // the start of the next.
    m_pos = next >= 0 ? next
                      : std::min(m_buffer.size(),
                                 std::max(past, m_buffer.size() - (lengthField.size() - 1)));
    if (std::exchange(m_skipping, true))
        return std::nullopt; // the same run of bytes that frame nothing, said once
    return Frame{{}, u"bytes that frame no message were skipped: "_s + why};
}

std::optional<Frame> MessageReader::finish()
{
    const bool inside =
        m_bodyLength || m_refusedLeft > 0 || m_buffer.indexOf(lengthField, m_pos) >= 0;
    m_buffer.clear();
    m_pos = 0;
    m_bodyLength.reset();
    m_skipping = false;
    m_refusedLeft = 0;
    if (!inside)
        return std::nullopt;
    return Frame{{}, u"the input ended inside a message"_s};
}

} // namespace tarnwick::lsp
