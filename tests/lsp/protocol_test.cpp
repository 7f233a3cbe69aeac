// SPDX-License-Identifier: GPL-3.0-or-later
// tarnwick-lsp as a program: the protocol's cases at its edges, each a run of the server on
// the bytes an editor (or a broken one) sends, judged by its answers and its exit status.
#include "support/program_run.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// extraLength makes the header claim more bytes than the body has.
QByteArray framed(const QByteArray& body, qsizetype extraLength = 0)
{
    return "Content-Length: " + QByteArray::number(body.size() + extraLength) + "\r\n\r\n" + body;
}

// params is spliced in as raw JSON text, so "null" can stand there as well as an object.
QByteArray request(int id, const char* method, const QByteArray& params = "{}")
{
    return framed(R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id) + R"(,"method":")" + method +
                  R"(","params":)" + params + "}");
}

QByteArray notification(const char* method)
{
    return framed(R"({"jsonrpc":"2.0","method":")" + QByteArray(method) + R"(","params":{}})");
}

// Ids 1 and 9 are the ones the expected answers below name for initialize and shutdown.
const QByteArray initialize = request(1, "initialize");
const QByteArray shutdown = request(9, "shutdown");
const QByteArray exitNow = notification("exit");

// Each response as "id ok" or "id code"; notifications are left out.
QStringList answersIn(const QByteArray& out)
{
    QStringList answers;
    for (qsizetype at = 0; at < out.size();) {
        // Each frame is found by the blank line that ends its header.
        const qsizetype end = out.indexOf("\r\n\r\n", at);
        // A missing blank line fails the test and breaks off, since the loop could not advance
        // past it.
        EXPECT_GE(end, 0);
        if (end < 0)
            break;
        // Skips the 16 characters of "Content-Length: ", so this reads only output whose header is
        // that one field.
        const qsizetype length = out.sliced(at + 16, end - at - 16).toLongLong();
        const QJsonObject message = QJsonDocument::fromJson(out.sliced(end + 4, length)).object();
        at = end + 4 + length;
        // A message with a method is a notification from the server, not an answer.
        if (message.contains(u"method"_s))
            continue;
        // An id that is null shows as "null"; {"id":2,"error":{"code":-32601}} gives "2 -32601".
        const QString id =
            message[u"id"_s].isNull() ? u"null"_s : QString::number(message[u"id"_s].toInt());
        answers +=
            id + u' ' +
            (message.contains(u"error"_s) ? QString::number(message[u"error"_s][u"code"_s].toInt())
                                          : u"ok"_s);
    }
    return answers;
}

} // namespace

// The codes are those of JSON-RPC and LSP: -32700 parse error, -32600 invalid request, -32601
// method not found, -32602 invalid params, -32002 server not initialized. In these cases status 0
// follows shutdown then exit, and 1 an exit without shutdown or input that ends without exit.
TEST(LspProtocol, AnswersEveryCaseAtItsEdgesAndGoesOn)
{
    struct Case
    {
        const char* what;
        QByteArray input;
        QStringList answers;
        int status;
    };
    const QByteArray definition =
        R"({"textDocument":{"uri":"file:///q.qst"},"position":{"line":0,"character":0}})";
    // In the short-body case the 30 extra bytes take in the start of the hover request, so neither
    // request 2 nor request 3 gets an answer of its own. In the 64 MiB case, 67108865 being one
    // byte over it, shutdown and exit fall inside the refused body, so neither is served and the
    // status is 1.
    for (const Case& c : {
             Case{"requests before initialize are refused; notifications are dropped",
                  request(2, "textDocument/definition", definition) + notification("initialized") +
                      initialize + shutdown + exitNow,
                  {u"2 -32002"_s, u"1 ok"_s, u"9 ok"_s},
                  0},
             Case{"unknown methods: a request is refused, a notification is ignored",
                  initialize + request(2, "textDocument/formatting") + notification("$/unknown") +
                      shutdown + exitNow,
                  {u"1 ok"_s, u"2 -32601"_s, u"9 ok"_s},
                  0},
             Case{"a body shorter than its Content-Length: the next message is lost with it",
                  initialize + framed(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})", 30) +
                      request(3, "textDocument/hover", definition) + shutdown + exitNow,
                  {u"1 ok"_s, u"null -32700"_s, u"null -32700"_s, u"9 ok"_s},
                  0},
             Case{"invalid JSON",
                  initialize + framed("{\"jsonrpc\": \"2.0\", \"id\": 2,") + shutdown + exitNow,
                  {u"1 ok"_s, u"null -32700"_s, u"9 ok"_s},
                  0},
             Case{"invalid UTF-8",
                  initialize + framed("{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"x\xff\"}") +
                      shutdown + exitNow,
                  {u"1 ok"_s, u"null -32700"_s, u"9 ok"_s},
                  0},
             Case{"JSON that is no request",
                  initialize + framed("[1,2]") +
                      framed(R"({"jsonrpc":"1.0","id":3,"method":"shutdown"})") +
                      framed(R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})") + shutdown +
                      exitNow,
                  {u"1 ok"_s, u"null -32600"_s, u"3 -32600"_s, u"null -32600"_s, u"9 ok"_s},
                  0},
             Case{"params that name no place",
                  initialize + request(2, "textDocument/hover") + shutdown + exitNow,
                  {u"1 ok"_s, u"2 -32602"_s, u"9 ok"_s},
                  0},
             Case{"initialize twice",
                  initialize + request(2, "initialize") + shutdown + exitNow,
                  {u"1 ok"_s, u"2 -32600"_s, u"9 ok"_s},
                  0},
             Case{"a request after shutdown is refused",
                  initialize + shutdown + request(3, "textDocument/definition", definition) +
                      exitNow,
                  {u"1 ok"_s, u"9 ok"_s, u"3 -32600"_s},
                  0},
             Case{"params null, as some editors send with shutdown and exit, count as none",
                  initialize + request(9, "shutdown", "null") +
                      framed(R"({"jsonrpc":"2.0","method":"exit","params":null})"),
                  {u"1 ok"_s, u"9 ok"_s},
                  0},
             Case{"params null where a place is needed name none",
                  initialize + request(2, "textDocument/hover", "null") + shutdown + exitNow,
                  {u"1 ok"_s, u"2 -32602"_s, u"9 ok"_s},
                  0},
             Case{"exit without shutdown", initialize + exitNow, {u"1 ok"_s}, 1},
             Case{"the input ends without exit", initialize, {u"1 ok"_s}, 1},
             Case{"a body over 64 MiB is refused at its header, its bytes passed as they come",
                  initialize + "Content-Length: 67108865\r\n\r\n" + shutdown + exitNow,
                  {u"1 ok"_s, u"null -32600"_s, u"null -32700"_s},
                  1},
             Case{"the input ends inside a message",
                  initialize + "Content-Length: 50\r\n\r\n{\"jsonrpc\"",
                  {u"1 ok"_s, u"null -32700"_s},
                  1},
         }) {
        SCOPED_TRACE(c.what);
        // TARNWICK_LSP names the built program, and the input is what it reads on its standard
        // input.
        const ProgramRun run = runProgram(QStringLiteral(TARNWICK_LSP), {}, c.input);
        EXPECT_EQ(answersIn(run.out), c.answers);
        // Standard error is printed when the status differs, to show why.
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    }
}

TEST(LspProtocol, SaysItsVersionAndUsage)
{
    const ProgramRun version = runProgram(QStringLiteral(TARNWICK_LSP), {u"--version"_s});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith("tarnwick-lsp ")) << version.out.data();
    // An unknown option ends with status 2 and is named on standard error.
    const ProgramRun wrong = runProgram(QStringLiteral(TARNWICK_LSP), {u"--tcp"_s});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.contains(u"--tcp"_s));
}
