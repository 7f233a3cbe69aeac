// SPDX-License-Identifier: GPL-3.0-or-later
// server.cpp: the life cycle and the dispatch; each request on a document asks the facts of
// its text (label_features, completion) or the checker (diagnostics).
#include "lsp/server.h"

#include "lsp/completion.h"
#include "lsp/diagnostics.h"
#include "lsp/label_features.h"
#include "common/version.h"

#include <QJsonArray>

#include <algorithm>
#include <iterator>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

using Reply = LanguageServer::Reply;

Reply failed(ErrorCode code, const QString& reason)
{
    // No result and an error code: request() sees the error and sends an error message with the
    // reason.
    return {{}, code, reason};
}

// The protocol's TextDocumentSyncKind for full sync: each didChange carries the whole text.
constexpr int fullSync = 1;
constexpr int warningMessage = 2; // the protocol's MessageType

// The reason given with ContentModified to every request abandon() drops.
const QString outdated = u"the document changed before the answer was ready"_s;

QJsonObject capabilities()
{
    // utf-16 matches Position, which counts QString columns. A typed space asks for completion.
    return {
        {u"positionEncoding"_s, u"utf-16"_s},
        {u"textDocumentSync"_s, QJsonObject{{u"openClose"_s, true}, {u"change"_s, fullSync}}},
        {u"definitionProvider"_s, true},
        {u"referencesProvider"_s, true},
        {u"renameProvider"_s, QJsonObject{{u"prepareProvider"_s, true}}},
        {u"documentSymbolProvider"_s, true},
        {u"foldingRangeProvider"_s, true},
        {u"documentHighlightProvider"_s, true},
        {u"hoverProvider"_s, true},
        {u"codeActionProvider"_s, QJsonObject{{u"codeActionKinds"_s, QJsonArray{u"quickfix"_s}}}},
        {u"completionProvider"_s, QJsonObject{{u"triggerCharacters"_s, QJsonArray{u" "_s}}}}};
}

} // namespace

LanguageServer::LanguageServer(const ServerLimits& limits)
    : m_limits(limits), m_documents(limits.bytesRead)
{}

std::vector<QByteArray> LanguageServer::receive(const Frame& frame)
{
    std::vector<QByteArray> out;
    if (!frame.fault.isEmpty()) {
        // A message too long to take is an invalid request whatever it held; what it would
        // have changed is not known, and the author is told.
        out.push_back(errorMessage(
            {}, frame.refused ? ErrorCode::InvalidRequest : ErrorCode::ParseError, frame.fault));
        if (frame.refused)
            warn(frame.fault);
        // Sent after the error, so the warning about a refused message follows its error.
        sayMeanwhile(out);
        return out;
    }
    std::variant<Message, BadMessage> read = readMessage(frame.body);
    if (const BadMessage* bad = std::get_if<BadMessage>(&read)) {
        out.push_back(errorMessage(bad->id, bad->code, bad->reason));
        // Returns before sayMeanwhile, so warnings already queued wait for a later call.
        return out;
    }
    Message& message = std::get<Message>(read);
    if (message.kind == Message::Kind::Request) {
        if (std::optional<QByteArray> answer = request(message))
            out.push_back(std::move(*answer));
    } else if (message.kind == Message::Kind::Notification) {
        notification(message);
    }
    sayMeanwhile(out);
    // A message that is neither a request nor a notification gets nothing back.
    return out; // a response to a request of ours: the server sends none
}

std::vector<QByteArray> LanguageServer::work()
{
    std::vector<QByteArray> out;
    if (m_waiting.empty())
        return out;
    // Only the newest waiting request's document is worked on in this call.
    const QString uri = m_waiting.back().uri;
    const Document* document = m_documents.find(uri);
    if (!document || document->serial() != m_waiting.back().serial) {
        // The document was closed or its text changed since the request came, so every request
        // waiting on it gets ContentModified.
        abandon(uri); // its file changed or went
    } else if (document->workOutFacts(m_limits.sliceCharacters)) {
        // Every request waiting on the document is answered, in the order they came.
        std::vector<Message> done;
        // Pulls the requests on this document out in the order they came, leaving the others
        // waiting.
        std::erase_if(m_waiting, [&](Waiting& w) {
            if (w.uri == uri)
                done.push_back(std::move(w.message));
            return w.uri == uri;
        });
        for (const Message& message : done)
            if (std::optional<QByteArray> answer = request(message))
                out.push_back(std::move(*answer));
    }
    sayMeanwhile(out);
    return out;
}

std::vector<QByteArray> LanguageServer::idle()
{
    std::vector<QByteArray> out;
    // Diagnostics are sent for each changed document. A closed one is passed as null.
    for (const QString& uri : m_changed) {
        const Document* open = m_documents.isOpen(uri) ? m_documents.find(uri) : nullptr;
        out.push_back(diagnosticsMessage(uri, open));
    }
    // Cleared, so each change is reported once per idle.
    m_changed.clear();
    return out;
}

void LanguageServer::warn(const QString& text)
{
    // Shown, not only logged: each says that what the author sees is not all there is.
    m_log.push_back(notificationMessage(
        u"window/showMessage"_s, QJsonObject{{u"type"_s, warningMessage}, {u"message"_s, text}}));
}

void LanguageServer::sayMeanwhile(std::vector<QByteArray>& out)
{
    // Cuts the documents made when reading files become warnings before the log is moved out.
    for (const QString& cut : m_documents.takeCuts())
        warn(cut);
    std::move(m_log.begin(), m_log.end(), std::back_inserter(out));
    // The moved-from entries stay in m_log, so it is emptied.
    m_log.clear();
}

std::optional<QByteArray> LanguageServer::request(const Message& message)
{
    using Answer = Reply (LanguageServer::*)(const QJsonObject&);
    struct Handler
    {
        QString method;
        Answer answer;
        bool onFacts; // it reads the facts of the document its params name
    };
    // onFacts marks the handlers that read a document's facts. Only those may wait for work().
    static const Handler handlers[] = {
        {u"initialize"_s, &LanguageServer::initialize, false},
        {u"shutdown"_s, &LanguageServer::shutdown, false},
        {u"textDocument/definition"_s, &LanguageServer::definition, true},
        {u"textDocument/references"_s, &LanguageServer::references, true},
        {u"textDocument/prepareRename"_s, &LanguageServer::prepareRename, true},
        {u"textDocument/rename"_s, &LanguageServer::rename, true},
        {u"textDocument/hover"_s, &LanguageServer::hover, true},
        {u"textDocument/documentSymbol"_s, &LanguageServer::documentSymbol, true},
        {u"textDocument/foldingRange"_s, &LanguageServer::foldingRange, true},
        {u"textDocument/documentHighlight"_s, &LanguageServer::documentHighlight, true},
        {u"textDocument/completion"_s, &LanguageServer::completion, true},
        {u"textDocument/codeAction"_s, &LanguageServer::codeAction, false},
    };
    Reply reply;
    const auto handler = std::find_if(std::begin(handlers), std::end(handlers),
                                      [&](const Handler& h) { return h.method == message.method; });
    // The stage is checked before the method name. Before initialize, even an unknown method gets
    // ServerNotInitialized; after shutdown, every request gets InvalidRequest.
    if (m_stage == Stage::Starting && message.method != u"initialize"_s)
        reply = failed(ErrorCode::ServerNotInitialized, u"initialize comes first"_s);
    else if (m_stage == Stage::ShutDown)
        reply = failed(ErrorCode::InvalidRequest, u"the server is shut down: only exit is left"_s);
    else if (handler == std::end(handlers))
        reply = failed(ErrorCode::MethodNotFound, u"no such method: "_s + message.method);
    else if (handler->onFacts && waits(message))
        return std::nullopt;
    else
        reply = (this->*handler->answer)(message.params.toObject());
    if (reply.error)
        return errorMessage(message.id, *reply.error, reply.reason);
    return resultMessage(message.id, reply.result);
}

bool LanguageServer::waits(const Message& message)
{
    const QString uri = documentUri(message.params.toObject());
    const Document* document = uri.isEmpty() ? nullptr : m_documents.find(uri);
    // With no uri, an unknown document, or facts already known, the request is answered at once.
    if (!document || document->factsKnown())
        return false;
    // Requests waiting on an older text of this document are dropped as modified before this one
    // is queued.
    abandon(uri, document->serial()); // those on what its file held before
    m_waiting.push_back({message, uri, document->serial()});
    return true;
}

void LanguageServer::abandon(const QString& uri, quint64 current)
{
    std::erase_if(m_waiting, [&](const Waiting& w) {
        // Kept are requests on other documents and those on the given serial.
        if (w.uri != uri || w.serial == current)
            return false;
        m_log.push_back(errorMessage(w.message.id, ErrorCode::ContentModified, outdated));
        return true;
    });
}

void LanguageServer::cancelRequest(Message& message)
{
    const QJsonValue id = message.params.toObject().value(u"id"_s);
    std::erase_if(m_waiting, [&](const Waiting& w) {
        // Ids are compared as JSON values, so 1 and "1" differ. A request already answered is not
        // touched.
        if (w.message.id != id)
            return false;
        m_log.push_back(errorMessage(w.message.id, ErrorCode::RequestCancelled,
                                     u"the request was cancelled"_s));
        return true;
    });
}

void LanguageServer::notification(Message& message)
{
    using Handler = void (LanguageServer::*)(Message&);
    static const std::pair<QString, Handler> handlers[] = {
        {u"textDocument/didOpen"_s, &LanguageServer::didOpen},
        {u"textDocument/didChange"_s, &LanguageServer::didChange},
        {u"textDocument/didClose"_s, &LanguageServer::didClose},
        {u"$/cancelRequest"_s, &LanguageServer::cancelRequest},
        {u"exit"_s, &LanguageServer::exit},
    };
    const auto handler = std::find_if(std::begin(handlers), std::end(handlers),
                                      [&](const auto& h) { return h.first == message.method; });
    // Before initialize and after shutdown only exit counts; unknown notifications, such as
    // "initialized", need nothing done.
    const bool running = m_stage == Stage::Running;
    // exit is taken at any stage; the other notifications only while running.
    if (handler != std::end(handlers) && (running || message.method == u"exit"_s))
        (this->*handler->second)(message);
}

LanguageServer::Reply LanguageServer::initialize(const QJsonObject& params)
{
    // A second initialize is refused, and the stage stays as it is.
    if (m_stage != Stage::Starting)
        return failed(ErrorCode::InvalidRequest, u"the server is initialized already"_s);
    m_stage = Stage::Running;
    // MarkupKind, the editor's choices in the order it prefers them; Markdown when it says
    // none.
    const QJsonArray formats =
        params.value(u"capabilities"_s)[u"textDocument"_s][u"hover"_s][u"contentFormat"_s]
            .toArray();
    // Only plaintext as the editor's first choice switches the format: ["markdown","plaintext"]
    // keeps Markdown.
    if (!formats.isEmpty() && formats.first().toString() == u"plaintext"_s)
        m_hoverFormat = HoverFormat::PlainText;
    const QJsonObject info{{u"name"_s, u"tarnwick-lsp"_s},
                           {u"version"_s, programVersion.toString()}};
    return {QJsonObject{{u"capabilities"_s, capabilities()}, {u"serverInfo"_s, info}}, {}, {}};
}

LanguageServer::Reply LanguageServer::shutdown(const QJsonObject&)
{
    m_stage = Stage::ShutDown;
    // The result is JSON null, not absent, since a success response carries a result.
    return {QJsonValue::Null, {}, {}};
}

void LanguageServer::exit(Message&)
{
    // Exit status is 0 only when shutdown came first. An exit while starting or running gives 1.
    m_exitStatus = m_stage == Stage::ShutDown ? 0 : 1;
}

} // namespace tarnwick::lsp
