// SPDX-License-Identifier: GPL-3.0-or-later
// message_reader.h: the messages of the language server protocol as they come in: a header of
// fields, each ended by CR LF, with "Content-Length: N", a CR LF after the header, and N bytes
// of body. Bytes come in pieces of any size. Bytes that frame no message (a broken header, a
// body cut short and the next message read into it) are skipped up to the next
// "Content-Length:", and said once, so that the server answers and goes on.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tarnwick::lsp {

struct Frame
{
    QByteArray body;
    QString fault; // when not empty: bytes were skipped, and why; body is empty
};

class MessageReader
{
public:
    // The largest body taken, and the longest header looked for.
    static constexpr qsizetype maxBody = 512 * 1024 * 1024;
    static constexpr qsizetype maxHeader = 8 * 1024;

    void feed(QByteArrayView bytes);
    // The next message, or bytes skipped; nothing while more bytes are needed.
    std::optional<Frame> next();
    // The input has ended: what was left of a message, if anything.
    std::optional<Frame> finish();

private:
    std::optional<Frame> readHeader();
    // past: the skip goes at least this far, when no next header is in sight.
    std::optional<Frame> skipToNextHeader(const QString& why, qsizetype past);
    qsizetype unread() const { return m_buffer.size() - m_pos; }

    QByteArray m_buffer;
    qsizetype m_pos = 0;                   // the unread bytes start here
    std::optional<qsizetype> m_bodyLength; // the header is read, its body not yet
    bool m_skipping = false;               // since the last fault said, until a header is read
};

} // namespace tarnwick::lsp
