// SPDX-License-Identifier: GPL-3.0-or-later
// server.cpp: the life cycle and the dispatch; each request on a document asks the facts of
// its text (label_features, completion) or the checker (diagnostics).
#include "server.h"

#include "completion.h"
#include "diagnostics.h"
#include "label_features.h"
#include "version.h"

#include <QJsonArray>

#include <algorithm>
#include <iterator>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

using Reply = LanguageServer::Reply;

Reply failed(ErrorCode code, const QString& reason)
{
    return {{}, code, reason};
}

constexpr int fullSync = 1;

QJsonObject capabilities()
{
    return {
        {u"positionEncoding"_s, u"utf-16"_s},
        {u"textDocumentSync"_s, QJsonObject{{u"openClose"_s, true}, {u"change"_s, fullSync}}},
        {u"definitionProvider"_s, true},
        {u"referencesProvider"_s, true},
        {u"renameProvider"_s, QJsonObject{{u"prepareProvider"_s, true}}},
        {u"documentSymbolProvider"_s, true},
        {u"hoverProvider"_s, true},
        {u"codeActionProvider"_s, QJsonObject{{u"codeActionKinds"_s, QJsonArray{u"quickfix"_s}}}},
        {u"completionProvider"_s, QJsonObject{{u"triggerCharacters"_s, QJsonArray{u" "_s}}}}};
}

} // namespace

std::vector<QByteArray> LanguageServer::receive(const Frame& frame)
{
    std::vector<QByteArray> out;
    if (!frame.fault.isEmpty()) {
        out.push_back(errorMessage({}, ErrorCode::ParseError, frame.fault));
        return out;
    }
    const std::variant<Message, BadMessage> read = readMessage(frame.body);
    if (const BadMessage* bad = std::get_if<BadMessage>(&read)) {
        out.push_back(errorMessage(bad->id, bad->code, bad->reason));
        return out;
    }
    const Message& message = std::get<Message>(read);
    if (message.kind == Message::Kind::Request)
        out.push_back(request(message));
    else if (message.kind == Message::Kind::Notification)
        notification(message);
    std::move(m_log.begin(), m_log.end(), std::back_inserter(out));
    m_log.clear();
    return out; // a response to a request of ours: the server sends none
}

std::vector<QByteArray> LanguageServer::idle()
{
    std::vector<QByteArray> out;
    for (const QString& uri : m_changed) {
        const Document* open = m_documents.isOpen(uri) ? m_documents.find(uri) : nullptr;
        out.push_back(
            notificationMessage(u"textDocument/publishDiagnostics"_s, diagnosticsOf(uri, open)));
    }
    m_changed.clear();
    return out;
}

QByteArray LanguageServer::request(const Message& message)
{
    using Handler = Reply (LanguageServer::*)(const QJsonObject&);
    static const std::pair<QString, Handler> handlers[] = {
        {u"initialize"_s, &LanguageServer::initialize},
        {u"shutdown"_s, &LanguageServer::shutdown},
        {u"textDocument/definition"_s, &LanguageServer::definition},
        {u"textDocument/references"_s, &LanguageServer::references},
        {u"textDocument/prepareRename"_s, &LanguageServer::prepareRename},
        {u"textDocument/rename"_s, &LanguageServer::rename},
        {u"textDocument/hover"_s, &LanguageServer::hover},
        {u"textDocument/documentSymbol"_s, &LanguageServer::documentSymbol},
        {u"textDocument/completion"_s, &LanguageServer::completion},
        {u"textDocument/codeAction"_s, &LanguageServer::codeAction},
    };
    Reply reply;
    const auto handler = std::find_if(std::begin(handlers), std::end(handlers),
                                      [&](const auto& h) { return h.first == message.method; });
    if (m_stage == Stage::Starting && message.method != u"initialize"_s)
        reply = failed(ErrorCode::ServerNotInitialized, u"initialize comes first"_s);
    else if (m_stage == Stage::ShutDown)
        reply = failed(ErrorCode::InvalidRequest, u"the server is shut down: only exit is left"_s);
    else if (handler == std::end(handlers))
        reply = failed(ErrorCode::MethodNotFound, u"no such method: "_s + message.method);
    else
        reply = (this->*handler->second)(message.params.toObject());
    if (reply.error)
        return errorMessage(message.id, *reply.error, reply.reason);
    return resultMessage(message.id, reply.result);
}

void LanguageServer::notification(const Message& message)
{
    using Handler = void (LanguageServer::*)(const QJsonObject&);
    static const std::pair<QString, Handler> handlers[] = {
        {u"textDocument/didOpen"_s, &LanguageServer::didOpen},
        {u"textDocument/didChange"_s, &LanguageServer::didChange},
        {u"textDocument/didClose"_s, &LanguageServer::didClose},
        {u"exit"_s, &LanguageServer::exit},
    };
    const auto handler = std::find_if(std::begin(handlers), std::end(handlers),
                                      [&](const auto& h) { return h.first == message.method; });
    // Before initialize and after shutdown only exit counts; unknown notifications, such as
    // "initialized" and "$/cancelRequest", need nothing done.
    const bool running = m_stage == Stage::Running;
    if (handler != std::end(handlers) && (running || message.method == u"exit"_s))
        (this->*handler->second)(message.params.toObject());
}

LanguageServer::Reply LanguageServer::initialize(const QJsonObject&)
{
    if (m_stage != Stage::Starting)
        return failed(ErrorCode::InvalidRequest, u"the server is initialized already"_s);
    m_stage = Stage::Running;
    const QJsonObject info{{u"name"_s, u"tarnwick-lsp"_s},
                           {u"version"_s, programVersion.toString()}};
    return {QJsonObject{{u"capabilities"_s, capabilities()}, {u"serverInfo"_s, info}}, {}, {}};
}

LanguageServer::Reply LanguageServer::shutdown(const QJsonObject&)
{
    m_stage = Stage::ShutDown;
    return {QJsonValue::Null, {}, {}};
}

void LanguageServer::exit(const QJsonObject&)
{
    m_exitStatus = m_stage == Stage::ShutDown ? 0 : 1;
}

} // namespace tarnwick::lsp
