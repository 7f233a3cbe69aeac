// SPDX-License-Identifier: GPL-3.0-or-later
// server_session.h: a language server driven as an editor drives it, without a process: each
// message given, then its work done slice by slice as the program does while no input waits.
#pragma once

#include "lsp/server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace tarnwick::test {

using namespace Qt::Literals::StringLiterals;

inline const QString uri = u"file:///nowhere/hello.qst"_s;

inline QJsonObject at(qint64 line, qint64 character, const QString& document = uri)
{
    return {{u"textDocument"_s, QJsonObject{{u"uri"_s, document}}},
            {u"position"_s, QJsonObject{{u"line"_s, line}, {u"character"_s, character}}}};
}

// "line:from-to" of a Range.
inline QString span(const QJsonValue& range)
{
    const QJsonObject start = range[u"start"_s].toObject();
    const QJsonObject end = range[u"end"_s].toObject();
    EXPECT_EQ(start[u"line"_s], end[u"line"_s]);
    return u"%1:%2-%3"_s.arg(start[u"line"_s].toInt() + 1)
        .arg(start[u"character"_s].toInt())
        .arg(end[u"character"_s].toInt());
}

inline QStringList spansOf(const QJsonValue& locations, const QString& document = uri)
{
    QStringList spans;
    for (const QJsonValue& location : locations.toArray()) {
        EXPECT_EQ(location[u"uri"_s], document);
        spans += span(location[u"range"_s]);
    }
    return spans;
}

inline QJsonObject parsed(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}

inline QJsonObject message(int id, const QString& method, const QJsonObject& params)
{
    return {{u"jsonrpc"_s, u"2.0"_s}, {u"id"_s, id}, {u"method"_s, method}, {u"params"_s, params}};
}

inline QJsonObject notice(const QString& method, const QJsonObject& params)
{
    return {{u"jsonrpc"_s, u"2.0"_s}, {u"method"_s, method}, {u"params"_s, params}};
}

class Session
{
public:
    // capabilities: the editor's, as initialize gives them.
    explicit Session(const lsp::ServerLimits& limits = {}, const QJsonObject& capabilities = {})
        : m_server(limits)
    {
        request(u"initialize"_s, QJsonObject{{u"capabilities"_s, capabilities}});
    }
    // The response to a request, its work all done; the messages the server shows the
    // author meanwhile go to shown().
    QJsonObject request(const QString& method, const QJsonObject& params)
    {
        const int id = ++m_id;
        QJsonObject response;
        int responses = 0;
        for (const QByteArray& body :
             finished(m_server.receive(frame(message(id, method, params))))) {
            const QJsonObject out = parsed(body);
            if (out[u"method"_s] == u"window/showMessage"_s) {
                m_shown += out[u"params"_s][u"message"_s].toString();
            } else {
                EXPECT_EQ(out[u"id"_s], id) << body.data();
                response = out;
                ++responses;
            }
        }
        EXPECT_EQ(responses, 1) << method.toStdString();
        return response;
    }
    QJsonValue result(const QString& method, const QJsonObject& params)
    {
        const QJsonObject response = request(method, params);
        EXPECT_FALSE(response.contains(u"error"_s)) << QJsonDocument(response).toJson().data();
        return response[u"result"_s];
    }
    void notify(const QString& method, const QJsonObject& params)
    {
        EXPECT_TRUE(finished(m_server.receive(frame(notice(method, params)))).empty());
    }
    void open(const QString& text, const QString& document = uri)
    {
        notify(u"textDocument/didOpen"_s,
               {{u"textDocument"_s, QJsonObject{{u"uri"_s, document},
                                                {u"version"_s, 1},
                                                {u"languageId"_s, u"tarnwick"_s},
                                                {u"text"_s, text}}}});
    }
    // The publishDiagnostics params sent once the input is idle.
    std::vector<QJsonObject> idle()
    {
        std::vector<QJsonObject> published;
        for (const QByteArray& body : m_server.idle()) {
            const QJsonObject out = parsed(body);
            EXPECT_EQ(out[u"method"_s], u"textDocument/publishDiagnostics"_s);
            published.push_back(out[u"params"_s].toObject());
        }
        return published;
    }
    // What the server showed the author since the last call.
    QStringList shown() { return std::exchange(m_shown, {}); }
    lsp::LanguageServer& server() { return m_server; }

    static lsp::Frame frame(const QJsonObject& message)
    {
        return {QJsonDocument(message).toJson(QJsonDocument::Compact), {}};
    }

private:
    // out, and what the work it started sends once done.
    std::vector<QByteArray> finished(std::vector<QByteArray> out)
    {
        while (m_server.busy())
            for (QByteArray& body : m_server.work())
                out.push_back(std::move(body));
        return out;
    }

    lsp::LanguageServer m_server;
    int m_id = 0;
    QStringList m_shown;
};

} // namespace tarnwick::test
