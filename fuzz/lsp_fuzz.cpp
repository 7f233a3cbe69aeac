// SPDX-License-Identifier: GPL-3.0-or-later
// lsp_fuzz.cpp: any bytes as what an editor sends tarnwick-lsp. The first byte chooses the
// size of the pieces the rest comes in. The messages and the faults the reader finds must be
// the same whatever the pieces, and the server must answer every one of them with a JSON-RPC
// object, without a crash, a leak or undefined behaviour.
#include "fuzz_support.h"
#include "lsp/message_reader.h"
#include "lsp/server.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace tarnwick;
using namespace tarnwick::lsp;

namespace {

std::vector<Frame> framesOf(QByteArrayView bytes, qsizetype piece)
{
    MessageReader reader;
    std::vector<Frame> frames;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        reader.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
        while (std::optional<Frame> frame = reader.next())
            frames.push_back(std::move(*frame));
    }
    if (std::optional<Frame> rest = reader.finish())
        frames.push_back(std::move(*rest));
    return frames;
}

bool sameFrames(const std::vector<Frame>& a, const std::vector<Frame>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].body != b[i].body || a[i].fault.isEmpty() != b[i].fault.isEmpty())
            return false;
    return true;
}

bool areAnswers(const std::vector<QByteArray>& bodies)
{
    for (const QByteArray& body : bodies) {
        const QJsonObject message = QJsonDocument::fromJson(body).object();
        if (message.value(QStringLiteral("jsonrpc")) != QStringLiteral("2.0"))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const std::vector<Frame> whole = framesOf(bytes, std::max<qsizetype>(bytes.size(), 1));
    REQUIRE(sameFrames(whole, framesOf(bytes, 1 + data[0] % 32)));
    LanguageServer server;
    REQUIRE(areAnswers(
        server.receive({R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})", {}})));
    for (const Frame& frame : whole) {
        REQUIRE(frame.body.size() <= bytes.size());
        REQUIRE(areAnswers(server.receive(frame)));
        if (server.exitStatus())
            break;
        while (server.busy())
            REQUIRE(areAnswers(server.work()));
    }
    REQUIRE(areAnswers(server.idle()));
    return 0;
}
