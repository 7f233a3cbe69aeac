// SPDX-License-Identifier: GPL-3.0-or-later
// json_rpc.h: JSON-RPC 2.0 as the language server protocol uses it: a message body read as a
// request, a notification or a response, and the bodies the server sends, framed.
#pragma once

#include "lsp/body_texts.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <variant>

namespace tarnwick::lsp {

// The error codes of JSON-RPC and of the protocol.
enum class ErrorCode {
    ParseError = -32700,
    InvalidRequest = -32600,
    MethodNotFound = -32601,
    InvalidParams = -32602,
    ServerNotInitialized = -32002,
    RequestFailed = -32803,
    RequestCancelled = -32800,
    ContentModified = -32801,
};

struct Message
{
    enum class Kind { Request, Notification, Response } kind = Kind::Notification;
    QJsonValue id; // of a request or a response
    QString method;
    QJsonValue params;
    // The texts of documents in params, taken out as the body was read; "" stands for each
    // there.
    BodyTexts texts;
};

// Why a body is no message, and the id of the request it seems to be, if any (else null).
struct BadMessage
{
    QJsonValue id;
    ErrorCode code = ErrorCode::ParseError;
    QString reason;
};

std::variant<Message, BadMessage> readMessage(const QByteArray& body);

QByteArray resultMessage(const QJsonValue& id, const QJsonValue& result);
QByteArray errorMessage(const QJsonValue& id, ErrorCode code, const QString& reason);
QByteArray notificationMessage(const QString& method, const QJsonValue& params);
// The header to send before the body: the body is sent as it is, not copied behind it.
QByteArray frameHeader(const QByteArray& body);

} // namespace tarnwick::lsp
