// SPDX-License-Identifier: GPL-3.0-or-later
// json_rpc.cpp: reading and writing JSON-RPC bodies.
#include "lsp/json_rpc.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool isId(const QJsonValue& id)
{
    return id.isString() || (id.isDouble() && id.toDouble() == double(id.toInteger()));
}

std::variant<Message, BadMessage> messageOf(const QJsonObject& object)
{
    const QJsonValue id = object.value(u"id"_s);
    const QJsonValue idOrNull = isId(id) ? id : QJsonValue();
    if (object.value(u"jsonrpc"_s) != u"2.0"_s)
        return BadMessage{idOrNull, ErrorCode::InvalidRequest, u"\"jsonrpc\" is not \"2.0\""_s};
    const QJsonValue method = object.value(u"method"_s);
    if (method.isUndefined()) {
        if (isId(id) && (object.contains(u"result"_s) || object.contains(u"error"_s)))
            return Message{Message::Kind::Response, id, {}, {}, {}};
        return BadMessage{idOrNull, ErrorCode::InvalidRequest, u"a message without a method"_s};
    }
    if (!method.isString())
        return BadMessage{idOrNull, ErrorCode::InvalidRequest, u"a method that is no string"_s};
    // null counts as no params: editors send it with "shutdown" and "exit", which take none.
    const QJsonValue given = object.value(u"params"_s);
    const QJsonValue params = given.isNull() ? QJsonValue(QJsonValue::Undefined) : given;
    if (!params.isUndefined() && !params.isObject() && !params.isArray())
        return BadMessage{idOrNull, ErrorCode::InvalidRequest, u"params that are no object"_s};
    if (id.isUndefined())
        return Message{Message::Kind::Notification, {}, method.toString(), params, {}};
    if (!isId(id))
        return BadMessage{{}, ErrorCode::InvalidRequest, u"an id that is no number or string"_s};
    return Message{Message::Kind::Request, id, method.toString(), params, {}};
}

} // namespace

std::variant<Message, BadMessage> readMessage(const QByteArray& body)
{
    // A document's text, nearly all of a long body, is decoded once into the string the
    // document keeps, and the parser reads what is left; the parser reads any body the scan
    // leaves to it whole, faults included, so that they are told where they are.
    if (std::optional<BodyWithoutTexts> taken = takeBodyTexts(body)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(taken->rest, &error);
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            std::variant<Message, BadMessage> read = messageOf(document.object());
            if (Message* message = std::get_if<Message>(&read))
                message->texts = std::move(taken->texts);
            return read;
        }
    }
    // The parser refuses bytes that are not UTF-8 ("invalid UTF8 string").
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return BadMessage{{},
                          ErrorCode::ParseError,
                          u"the message is not JSON: %1 at byte %2"_s.arg(
                              error.errorString(), QString::number(error.offset))};
    if (!document.isObject())
        return BadMessage{{}, ErrorCode::InvalidRequest, u"the message is no JSON object"_s};
    return messageOf(document.object());
}

QByteArray resultMessage(const QJsonValue& id, const QJsonValue& result)
{
    return compact({{u"jsonrpc"_s, u"2.0"_s}, {u"id"_s, id}, {u"result"_s, result}});
}

QByteArray errorMessage(const QJsonValue& id, ErrorCode code, const QString& reason)
{
    const QJsonObject error{{u"code"_s, int(code)}, {u"message"_s, reason}};
    return compact({{u"jsonrpc"_s, u"2.0"_s}, {u"id"_s, id}, {u"error"_s, error}});
}

QByteArray notificationMessage(const QString& method, const QJsonValue& params)
{
    return compact({{u"jsonrpc"_s, u"2.0"_s}, {u"method"_s, method}, {u"params"_s, params}});
}

QByteArray frameHeader(const QByteArray& body)
{
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
}

} // namespace tarnwick::lsp
