// SPDX-License-Identifier: GPL-3.0-or-later
// server.h: the language server: the protocol's life cycle (initialize, shutdown, exit), the
// documents the editor syncs whole, and the requests on them. It reads message bodies and
// gives the bodies to send; its owner moves the bytes.
#pragma once

#include "lsp/documents.h"
#include "lsp/json_rpc.h"
#include "lsp/label_features.h"
#include "lsp/message_reader.h"
#include "lsp/protocol_json.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace tarnwick::lsp {

// What bounds the server's work and its answers; tests make them small.
struct ServerLimits
{
    // Of a quest not open, read from its file.
    qint64 bytesRead = maxBytesRead;
    // Of a text whose facts are read between two looks at the input: a few milliseconds
    // of work.
    qsizetype sliceCharacters = 64 * 1024;
    // Places in an answer of references, and edits in a rename: an editor lists a few
    // thousand usefully, and a million made an answer of over 100 MB.
    qsizetype locations = 5000;
    // New text in a rename (its edits times the new name), in characters.
    qsizetype renameCharacters = 16 * 1024 * 1024;
};

// Requests on a document whose facts are not yet known wait while work() reads them slice by
// slice; between two slices the owner gives receive() what came meanwhile. So a request on a
// document whose facts are known is answered at once however long another one takes, a
// "$/cancelRequest" for a request still waiting answers it as cancelled (RequestCancelled),
// and a change to its document as modified (ContentModified). The newest request waiting is
// worked on first; all those waiting on one document are answered once its facts are known.
class LanguageServer
{
public:
    explicit LanguageServer(const ServerLimits& limits = {});

    // What to send for one message read, or for bytes skipped, in order.
    std::vector<QByteArray> receive(const Frame& frame);
    // Whether requests wait for work().
    bool busy() const { return !m_waiting.empty(); }
    // One slice of the work the requests waiting need; what to send: the answers to those it
    // finished.
    std::vector<QByteArray> work();
    // The input is idle: the diagnostics of every document changed since the last time.
    std::vector<QByteArray> idle();
    // After "exit": 0 when "shutdown" came first, else 1.
    std::optional<int> exitStatus() const { return m_exitStatus; }

    struct Reply
    {
        QJsonValue result;
        std::optional<ErrorCode> error;
        QString reason;
    };

private:
    enum class Stage { Starting, Running, ShutDown };

    // The answer, or nothing while the request waits.
    std::optional<QByteArray> request(const Message& message);
    // A text in the message is moved into the document it is of.
    void notification(Message& message);
    // Whether a request on a document waits for its facts; if so, it is kept to wait.
    bool waits(const Message& message);
    // Every request waiting on uri answered as made moot by a change of the document, but
    // those on the document of serial current.
    void abandon(const QString& uri, quint64 current = 0);
    // A warning the editor shows the author, sent after the answer.
    void warn(const QString& text);
    // What was said meanwhile (logs, messages, cuts of files read), after out.
    void sayMeanwhile(std::vector<QByteArray>& out);

    Reply initialize(const QJsonObject& params);
    Reply shutdown(const QJsonObject& params);
    Reply definition(const QJsonObject& params);
    Reply references(const QJsonObject& params);
    Reply prepareRename(const QJsonObject& params);
    Reply rename(const QJsonObject& params);
    Reply hover(const QJsonObject& params);
    Reply documentSymbol(const QJsonObject& params);
    Reply foldingRange(const QJsonObject& params);
    Reply documentHighlight(const QJsonObject& params);
    Reply completion(const QJsonObject& params);
    Reply codeAction(const QJsonObject& params);

    void didOpen(Message& message);
    void didChange(Message& message);
    void didClose(Message& message);
    void exit(Message& message);
    void cancelRequest(Message& message);

    struct Place
    {
        QString uri;
        const Document* document = nullptr; // none: the document cannot be had
        Position position;
        // The label whose word stands at the position, when the document is had.
        std::optional<LabelAt> label() const
        {
            return document ? labelAt(document->facts(), position) : std::nullopt;
        }
    };
    // The document and position of params, or why they are not in it.
    std::optional<Place> placeOf(const QJsonObject& params, Reply* invalid);
    // The answer about the label at the place params name: null where none stands.
    using LabelAnswer = std::function<Reply(const Place&, const LabelAt&)>;
    Reply aboutLabel(const QJsonObject& params, const LabelAnswer& answer);
    // The answer about the whole document the params name; null for one not open.
    Reply aboutDocument(const QJsonObject& params, QJsonArray (*answer)(const Document& document));
    std::optional<Reply> renameRefused(const Document& document, const QString& form,
                                       const QString& newName);
    std::optional<Reply> tooManyEdits(size_t edits);

    struct Waiting
    {
        Message message;
        QString uri;
        quint64 serial = 0; // of the document it is on
    };

    ServerLimits m_limits;
    Stage m_stage = Stage::Starting;
    HoverFormat m_hoverFormat = HoverFormat::Markdown; // the editor's first choice
    Documents m_documents;
    std::vector<Waiting> m_waiting; // in the order they came
    std::set<QString> m_changed;    // documents whose diagnostics are due
    std::vector<QByteArray> m_log;
    std::optional<int> m_exitStatus;
};

} // namespace tarnwick::lsp
