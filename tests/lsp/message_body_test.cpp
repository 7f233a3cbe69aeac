// SPDX-License-Identifier: GPL-3.0-or-later
// Message bodies as the server reads and writes them: a document's text taken out of a body
// reads as a JSON parser reads the whole body, faults are told as the parser tells them, and
// the diagnostics written by hand parse as the JSON tree they stand for.
#include "lsp/diagnostics.h"
#include "lsp/json_rpc.h"
#include "checker/quest_check.h"
#include "server_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::lsp;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Parses the whole body with Qt's own JSON parser, the reference every test here compares the
// reader against; a parse error fails the test without stopping it and prints the body, and the
// result is an empty object when the body is not a JSON object.
QJsonObject parsedWhole(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << body.toStdString();
    return document.object();
}

// params with the text at the end of path (members, then an index in an array) set to text.
QJsonValue withText(const QJsonValue& value, QStringList path, qsizetype index, const QString& text)
{
    // With the path used up, the value is the array of changes and the entry at index gets the
    // text; path {"contentChanges"} with index 1 descends into params.contentChanges and sets the
    // text of its second entry.
    if (path.isEmpty()) {
        QJsonArray changes = value.toArray();
        QJsonObject change = changes[index].toObject();
        change[u"text"_s] = text;
        changes[index] = change;
        return changes;
    }
    QJsonObject object = value.toObject();
    // The path is a copy, so taking its first name leaves the caller's list as it was; a name of
    // "text" ends the descent, which is why index plays no part for a path such as
    // {"textDocument", "text"}.
    const QString name = path.takeFirst();
    if (name == u"text"_s)
        object[name] = text;
    else
        object[name] = withText(object[name], path, index, text);
    return object;
}

} // namespace

TEST(MessageBody, ADocumentsTextReadsAsTheParserReadsTheWholeBody)
{
    struct Case
    {
        const char* what;
        QByteArray body;
        bool taken; // false: left to the parser, which reads it
    };
    // open stops just before the text's value, and opening closes textDocument, params and the
    // message with the three braces, so each case below gives only the value.
    const QByteArray open = R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":)"
                            R"({"textDocument":{"uri":"file:///q.qst","version":1,"text":)";
    const auto opening = [&](const QByteArray& text) { return open + text + "}}}"; };
    // No expected text is written out: each is what Qt reads from the same body, escapes,
    // surrogates and byte order marks included. The long case repeats a, ж and 😀, of 1, 2 and 4
    // bytes in UTF-8, 20000 times, 140000 bytes in all.
    for (const Case& c : {
             Case{"each escape of JSON",
                  opening(R"("a\"b\\c\/d\be\ff\ng\rh\ti\u0041\u00e9\u0416\u001F")"), true},
             Case{"a surrogate pair escaped, a character of four bytes and a lone surrogate",
                  opening("\"\\ud83d\\ude00 \xF0\x9F\x98\x80 \\uD800x \\uDFFF\""), true},
             Case{"UTF-8 of two and three bytes beside escapes",
                  opening("\"\xD0\x96\\r\\n\xE2\x82\xAC\\r\\n\""), true},
             Case{"a byte order mark opening a text with no escape: the parser leaves it out",
                  opening("\"\xEF\xBB\xBFgoto A \xEF\xBB\xBF\""), true},
             Case{"a byte order mark opening a text with escapes: the parser keeps it",
                  opening("\"\xEF\xBB\xBFgoto A\\n\xEF\xBB\xBF\""), true},
             Case{"an empty text", opening(R"("")"), true},
             Case{"a long text with no escape, characters across the slices it is decoded in",
                  opening('"' + u"aж😀"_s.repeated(20000).toUtf8() + '"'), true},
             Case{"members in any order, blanks between them",
                  R"( { "params" : { "textDocument" : { "text" : "goto A\r\n" , "version" : 7 ,)"
                  R"( "uri" : "file:///q.qst" } } , "method" : "textDocument/didOpen" ,)"
                  R"( "jsonrpc" : "2.0" } )",
                  true},
             Case{"a text given twice: the last",
                  R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
                  R"({"text":"first","uri":"file:///q.qst","text":"second"}}})",
                  true},
             Case{"texts elsewhere are the parser's",
                  R"({"jsonrpc":"2.0","method":"x","text":"a","params":{"text":"b",)"
                  R"("textDocument":{"uri":"u","other":{"text":"c"},"text":"d"}}})",
                  true},
             Case{"a control character as it is: the parser's", opening("\"a\tb\""), false},
             Case{"an escape JSON has not: the parser's", opening(R"("a\qb")"), false},
             Case{"a member named with an escape: the parser's",
                  R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
                  R"({"uri":"file:///q.qst","te\u0078t":"x","text":"y"}}})",
                  false},
         }) {
        SCOPED_TRACE(c.what);
        // parsedWhole expects no error on the cases left to the parser too, so the reader must
        // still return a Message for them, with their text kept inside params.
        const QJsonObject whole = parsedWhole(c.body);
        // With the text given twice this is "second", and with texts elsewhere it is "d", the one
        // directly under params.textDocument.
        const QString expected = whole[u"params"_s][u"textDocument"_s][u"text"_s].toString();
        std::variant<Message, BadMessage> read = readMessage(c.body);
        ASSERT_TRUE(std::holds_alternative<Message>(read));
        const Message& message = std::get<Message>(read);
        EXPECT_EQ(message.method, whole[u"method"_s].toString());
        // ASSERT rather than EXPECT, since the branch below dereferences the optional.
        ASSERT_EQ(message.texts.document.has_value(), c.taken);
        if (c.taken) {
            EXPECT_EQ(*message.texts.document, expected);
            // Everything else as the parser reads it, the text standing as "".
            EXPECT_EQ(message.params,
                      withText(whole[u"params"_s], {u"textDocument"_s, u"text"_s}, 0, {}));
        } else {
            // A text the reader did not take stays in params just as Qt parsed it.
            EXPECT_EQ(message.params, whole[u"params"_s]);
        }
    }
}

// Every entry of contentChanges has its text taken, keyed by its position, the entry with a range
// included as key 1; a didChange has no textDocument.text, so texts.document stays empty.
TEST(MessageBody, EachWholeTextOfAChangeIsTakenByItsPlace)
{
    const QByteArray body =
        R"({"params":{"contentChanges":[{"text":"goto A\n"},{"range":{},"text":"x"},)"
        R"({"text":"goto \"C\"\n"}],"textDocument":{"uri":"file:///q.qst","version":2}},)"
        R"("jsonrpc":"2.0","method":"textDocument/didChange"})";
    std::variant<Message, BadMessage> read = readMessage(body);
    ASSERT_TRUE(std::holds_alternative<Message>(read));
    const Message& message = std::get<Message>(read);
    EXPECT_FALSE(message.texts.document);
    EXPECT_EQ(message.texts.changes, (std::map<qsizetype, QString>{
                                         {0, u"goto A\n"_s}, {1, u"x"_s}, {2, u"goto \"C\"\n"_s}}));
    // Blanking each of the three texts in Qt's parse must leave exactly the params the reader
    // kept.
    QJsonValue params = parsedWhole(body)[u"params"_s];
    for (qsizetype i : {0, 1, 2})
        params = withText(params, {u"contentChanges"_s}, i, {});
    EXPECT_EQ(message.params, params);
}

// Where Qt rejects a body, the code is ParseError and the reason repeats Qt's message and byte
// offset, even for a fault inside a text the reader scans itself; where Qt accepts it, as the
// top-level array, the code is InvalidRequest because the document is not an object.
TEST(MessageBody, AFaultIsToldAsTheParserTellsIt)
{
    const QByteArray open = R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":)"
                            R"({"textDocument":{"uri":"file:///q.qst","text":)";
    for (const QByteArray& body : {
             open + R"("goto A)",                               // the text never ends
             open + "\"goto \xD0\"}}}",                         // a character cut short
             open + "\"goto \xFF\"}}}",                         // a byte UTF-8 has not
             open + '"' + QByteArray(65536, 'a') + "\x96\"}}}", // one, where a slice ends
             open + "\"goto \xED\xA0\x80\"}}}",                 // a surrogate in UTF-8
             open + R"("goto \u12G4"}}})",                      // an escape not of hex
             open + R"("goto \u12"}}})",                        // one cut short
             open + R"("goto A" "uri":"x"}}})",                 // no comma after the text
             open + R"("goto A"}}} and more)",                  // bytes after the object
             open + R"("goto A","version":1,"x":tru}}})",       // no such word
             open + "\"goto A\"},\"id\":\"\xFF\"}}",            // not UTF-8 after the text
             open + R"("goto A"}}})" + QByteArray(2000, '['),   // deep, and never closed
             QByteArray(R"(["text","goto A"])"),                // no object
         }) {
        // Only the first 120 bytes go into the trace, since one body is over 64 KiB and another
        // ends in 2000 brackets.
        SCOPED_TRACE(body.left(120).toStdString());
        QJsonParseError error;
        const QJsonDocument whole = QJsonDocument::fromJson(body, &error);
        const std::variant<Message, BadMessage> read = readMessage(body);
        ASSERT_TRUE(std::holds_alternative<BadMessage>(read));
        const BadMessage& bad = std::get<BadMessage>(read);
        if (error.error == QJsonParseError::NoError) {
            EXPECT_EQ(bad.code, ErrorCode::InvalidRequest);
            EXPECT_TRUE(!whole.isObject());
        } else {
            EXPECT_EQ(bad.code, ErrorCode::ParseError);
            // For an offset of 73 the reason reads "the message is not JSON: " followed by Qt's
            // error string and " at byte 73".
            EXPECT_EQ(bad.reason, u"the message is not JSON: %1 at byte %2"_s.arg(
                                      error.errorString(), QString::number(error.offset)));
        }
    }
}

TEST(MessageBody, ATextThatIsNoStringOpensOrChangesNothing)
{
    const QString opened = u"goto Нигде\r\n"_s;
    // Each value is of a JSON type other than string, two of them holding the text one level down,
    // in an object and in an array.
    for (const QJsonValue& notText :
         {QJsonValue(5), QJsonValue(QJsonValue::Null), QJsonValue(QJsonObject{{u"text"_s, opened}}),
          QJsonValue(QJsonArray{opened}), QJsonValue(true)}) {
        // The value is wrapped in an array because QJsonDocument serializes only objects and
        // arrays.
        SCOPED_TRACE(QJsonDocument(QJsonArray{notText}).toJson().toStdString());
        // A fresh session for each value, so nothing opened for one value carries into the next.
        Session session;
        session.notify(u"textDocument/didOpen"_s,
                       {{u"textDocument"_s,
                         QJsonObject{{u"uri"_s, uri}, {u"version"_s, 1}, {u"text"_s, notText}}}});
        // A didOpen whose text is no string publishes no diagnostics.
        EXPECT_TRUE(session.idle().empty());

        // A change whose last text is no string leaves the document as it was, whatever
        // the changes before it held.
        session.open(opened);
        // The open publishes exactly once, which the checks below rely on to see whether a later
        // change publishes again.
        ASSERT_EQ(session.idle().size(), 1u);
        const auto change = [&](const QJsonArray& changes) {
            return Session::frame(
                notice(u"textDocument/didChange"_s,
                       {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}, {u"version"_s, 2}}},
                        {u"contentChanges"_s, changes}}));
        };
        // receive returns what the server says at once: here a single log message, with no
        // diagnostics published after it.
        const std::vector<QByteArray> said = session.server().receive(
            change({QJsonObject{{u"text"_s, u"End\r\n"_s}}, QJsonObject{{u"text"_s, notText}}}));
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(parsed(said[0])[u"method"_s], u"window/logMessage"_s);
        EXPECT_TRUE(session.idle().empty());
        // And the last text is the document, whatever came before it.
        EXPECT_TRUE(session.server()
                        .receive(change({QJsonObject{{u"text"_s, opened}},
                                         QJsonObject{{u"text"_s, notText}},
                                         QJsonObject{{u"text"_s, u"End\r\n"_s}}}))
                        .empty());
        const std::vector<QJsonObject> published = session.idle();
        ASSERT_EQ(published.size(), 1u);
        // Version 2 shows the change was applied although a text that is no string stood before
        // its last.
        EXPECT_EQ(published[0][u"version"_s], 2);
        EXPECT_TRUE(published[0][u"diagnostics"_s].toArray().isEmpty());
    }
}

// Diagnostics are rebuilt here from the checker's findings with Qt's JSON types, and the server's
// own written message must parse to the same tree.
TEST(MessageBody, DiagnosticsParseAsTheTreeTheyStandFor)
{
    // Findings that quote labels with quotes, backslashes, control characters, characters
    // beyond 16 bits and a lone surrogate; a URI that needs escapes.
    const QString text = u"goto Но\"вый\\путь😀\r\n"_s + u"goto a\u0001b\u001fc\r\n"_s +
                         u"goto x"_s + QChar(0xD800) + u"y\r\nbtn Z,Кнопка\r\nEnd\r\n"_s;
    const QString where = u"file:///q/\"ques\\t\u0007\".qst"_s;
    // The 42 given here is the version the published params must carry.
    const Document document(text, TextEncoding::Utf8, 42, 1);
    const QuestCheck check = checkQuestText(text, TextEncoding::Utf8);
    // At least four findings keep the comparison from passing on a near-empty list.
    ASSERT_GE(check.findings.size(), 4u);

    QJsonArray diagnostics;
    for (const Finding& f : check.findings) {
        const auto position = [&](qsizetype character) {
            return QJsonObject{{u"line"_s, f.line - 1}, {u"character"_s, character}};
        };
        // Severity is the enum's value plus one, so a value of 0 is written as 1.
        diagnostics.append(
            QJsonObject{{u"range"_s, QJsonObject{{u"start"_s, position(f.words.from)},
                                                 {u"end"_s, position(f.words.to)}}},
                        {u"severity"_s, int(f.severity) + 1},
                        {u"source"_s, u"tarnwick-check"_s},
                        {u"message"_s, f.text}});
    }
    const QJsonObject expected{
        {u"jsonrpc"_s, u"2.0"_s},
        {u"method"_s, u"textDocument/publishDiagnostics"_s},
        {u"params"_s,
         QJsonObject{{u"uri"_s, where}, {u"diagnostics"_s, diagnostics}, {u"version"_s, 42}}}};
    // QJsonObject equality ignores member order, so only the values, the escaped strings among
    // them, must match.
    EXPECT_EQ(parsedWhole(diagnosticsMessage(where, &document)), expected);

    const QJsonObject cleared{
        {u"jsonrpc"_s, u"2.0"_s},
        {u"method"_s, u"textDocument/publishDiagnostics"_s},
        {u"params"_s, QJsonObject{{u"uri"_s, where}, {u"diagnostics"_s, QJsonArray{}}}}};
    // With no document the diagnostics are emptied, and params carries no version.
    EXPECT_EQ(parsedWhole(diagnosticsMessage(where, nullptr)), cleared);
}
