// SPDX-License-Identifier: GPL-3.0-or-later
// message_reader.h: the messages of the language server protocol as they come in: a header of
// fields, each ended by CR LF, with "Content-Length: N", a CR LF after the header, and N bytes
// of body. Bytes come in pieces of any size. Bytes that frame no message (a broken header, a
// body cut short and the next message read into it) are skipped up to the next
// "Content-Length:", and said once, so that the server answers and goes on. A body longer
// than the reader takes is passed by its length as its bytes come, never held, and said.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tarnwick::lsp {

struct Frame
{
    QByteArray body;
    QString fault;        // when not empty: bytes were skipped, and why; body is empty
    bool refused = false; // the bytes skipped were a whole message, too long to be taken
};

class MessageReader
{
public:
    // The largest body taken by default: the text of a quest of maxBytesRead (16 MB, more
    // than any quest a reader plays) in a didOpen or didChange, with room for each byte of
    // it to take four of JSON (a Windows-1251 letter takes two bytes of UTF-8, a CR LF four
    // as "\r\n"). A longer body would cost the server several times its size.
    static constexpr qsizetype defaultMaxBody = 64 * 1024 * 1024;
    // The longest header looked for.
    static constexpr qsizetype maxHeader = 8 * 1024;

    explicit MessageReader(qsizetype maxBody = defaultMaxBody) : m_maxBody(maxBody) {}

    void feed(QByteArrayView bytes);
    // The next message, or bytes skipped; nothing while more bytes are needed.
    std::optional<Frame> next();
    // The input has ended: what was left of a message, if anything.
    std::optional<Frame> finish();
    // The bytes held: at most a message taken, or a header and a piece of input.
    qsizetype held() const { return m_buffer.size(); }

private:
    std::optional<Frame> readHeader();
    // past: the skip goes at least this far, when no next header is in sight.
    std::optional<Frame> skipToNextHeader(const QString& why, qsizetype past);
    qsizetype unread() const { return m_buffer.size() - m_pos; }
    void passRefused(); // the bytes of a refused body that are held

    qsizetype m_maxBody;
    QByteArray m_buffer;
    qsizetype m_pos = 0;                   // the unread bytes start here
    std::optional<qsizetype> m_bodyLength; // the header is read, its body not yet
    bool m_skipping = false;               // since the last fault said, until a header is read
    qint64 m_refusedLeft = 0;              // bytes of a refused body still to come
};

} // namespace tarnwick::lsp
