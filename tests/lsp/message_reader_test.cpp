// SPDX-License-Identifier: GPL-3.0-or-later
// The message reader: messages found in bytes that come in pieces of any size, and bytes that
// frame no message skipped and said, with the messages after them still found.
#include "lsp/message_reader.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using namespace tarnwick::lsp;
using namespace Qt::Literals::StringLiterals;

namespace {

// The length counts bytes of the body, so each byte of a UTF-8 character counts.
QByteArray message(const QByteArray& body)
{
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Each frame as its body, or "fault" for bytes skipped.
std::vector<QByteArray> framesOf(const QByteArray& bytes, qsizetype piece)
{
    // One reader takes all the slices, so a frame split across slices must be joined inside it.
    MessageReader reader;
    std::vector<QByteArray> frames;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        // The last slice is shorter: 10 bytes in pieces of 4 go in as 4, 4 and 2.
        reader.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        while (const std::optional<Frame> frame = reader.next())
            frames.push_back(frame->fault.isEmpty() ? frame->body : QByteArray("fault"));
    }
    // finish reports input left unframed when the bytes run out.
    if (const std::optional<Frame> rest = reader.finish())
        frames.push_back("fault at the end");
    return frames;
}

} // namespace

TEST(MessageReader, FindsEachMessageWhateverPiecesTheBytesComeIn)
{
    const QByteArray first = R"({"jsonrpc":"2.0","method":"initialized"})";
    const QByteArray second = QStringLiteral(R"({"text":"pln Привет\r\n"})").toUtf8();
    // The second message has an extra Content-Type field, a lower-case content-length and a line
    // end after its body; all three frames must still come out.
    const QByteArray bytes = message(first) +
                             "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n"
                             "content-length: " +
                             QByteArray::number(second.size()) + "\r\n\r\n" + second + "\r\n" +
                             message("{}");
    // Pieces range from one byte to more than the whole input.
    for (qsizetype piece : {1, 2, 7, 64, 4096}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(framesOf(bytes, piece), (std::vector<QByteArray>{first, second, "{}"}));
    }
}

TEST(MessageReader, SkipsWhatFramesNoMessageAndFindsTheMessagesAfterIt)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        std::vector<QByteArray> frames;
    };
    const QByteArray next = message(R"({"id":2})");
    for (const Case& c : {
             // Content-Length 12 against an 8-byte body takes "Cont" from the next header; the
             // rest of that header frames nothing, so its message {"id":3} is lost with the fault
             // and only {"id":2} follows.
             Case{"a body shorter than its length takes in the start of the next message",
                  "Content-Length: 12\r\n\r\n{\"id\":1}" + message("{\"id\":3}") + next,
                  {"{\"id\":1}Cont", "fault", "{\"id\":2}"}},
             Case{"a header without Content-Length",
                  "Content-Type: text/plain\r\n\r\n{}" + next,
                  {"fault", "{\"id\":2}"}},
             Case{"a length that is no number",
                  "Content-Length: 1e3\r\n\r\n{}" + next,
                  {"fault", "{\"id\":2}"}},
             Case{"a negative length",
                  "Content-Length: -2\r\n\r\n{}" + next,
                  {"fault", "{\"id\":2}"}},
             Case{"a length of more than ten digits",
                  "Content-Length: 99999999999\r\n\r\n{}" + next,
                  {"fault", "{\"id\":2}"}},
             Case{"junk before a header", "junk" + next, {"fault", "{\"id\":2}"}},
             Case{"a field without a colon",
                  "Content-Length: 2\r\nBad field\r\n\r\n{}" + next,
                  {"fault", "{\"id\":2}"}},
             Case{
                 "a header that never ends", QByteArray(9000, 'x') + next, {"fault", "{\"id\":2}"}},
             Case{"line ends between messages are harmless", "\r\n\n" + next, {"{\"id\":2}"}},
             Case{"an empty body", message({}) + next, {"", "{\"id\":2}"}},
             Case{"the input ends inside a body",
                  "Content-Length: 20\r\n\r\n{}",
                  {"fault at the end"}},
             Case{"the input ends inside a header",
                  next + "Content-Length: 2",
                  {"{\"id\":2}", "fault at the end"}},
         }) {
        SCOPED_TRACE(c.what);
        // Each case runs in one piece and in pieces of 3 bytes, which must give the same frames.
        EXPECT_EQ(framesOf(c.bytes, c.bytes.size()), c.frames);
        EXPECT_EQ(framesOf(c.bytes, 3), c.frames);
    }
}

TEST(MessageReader, PassesABodyTooLongByItsLengthWithoutHoldingIt)
{
    // Its body holds what looks like a header: the bytes are passed by the length alone.
    const QByteArray refused =
        message("{\"text\":\"" + QByteArray(500, 'x') + "Content-Length: 2\r\n\r\n{}\"}");
    const QByteArray bytes = refused + message(R"({"id":2})");
    for (qsizetype piece : {1, 7, 64, 4096}) {
        SCOPED_TRACE(piece);
        // A bound of 100 bytes, under this body of over 500.
        MessageReader reader(100);
        QStringList frames;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            reader.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
            // The reader holds at most a slice or the bound plus a few header bytes: with pieces
            // of 1 that is 140, never the whole refused body.
            EXPECT_LE(reader.held(), std::max<qsizetype>(piece, 100) + 40);
            while (const std::optional<Frame> frame = reader.next())
                frames += frame->refused ? frame->fault : QString::fromUtf8(frame->body);
        }
        // The body's size is every byte after the blank line that ends its header.
        const qsizetype body = refused.size() - refused.indexOf("\r\n\r\n") - 4;
        EXPECT_EQ(frames, (QStringList{u"a message of %1 bytes was skipped: the server takes "
                                       u"messages of up to 100 bytes"_s.arg(body),
                                       u"{\"id\":2}"_s}));
        // The second message ends the input, so finish has nothing left to report.
        EXPECT_FALSE(reader.finish());
    }
}
