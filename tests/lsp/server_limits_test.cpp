// SPDX-License-Identifier: GPL-3.0-or-later
// The language server within its bounds: long answers cut and said, a body too long refused
// with the stream kept, a long request that yields to a cancel, a newer request and a change,
// a new label name whose lines the player would cut refused, and a quest not open read only
// as far as the bound. The bounds are made small, so that small texts reach them.
#include "support/quest_files.h"
#include "server_session.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::lsp;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// ":A", then uses lines of "goto A".
QString namedTimes(int uses)
{
    return u":A\n"_s + u"goto A\n"_s.repeated(uses);
}

// Each message as "id code" (an error), "id ok" or the method of a notification.
QStringList kinds(const std::vector<QByteArray>& out)
{
    QStringList found;
    for (const QByteArray& body : out) {
        const QJsonObject m = parsed(body);
        const QString id = m[u"id"_s].isNull() ? u"null"_s : QString::number(m[u"id"_s].toInt());
        if (m.contains(u"method"_s))
            found += m[u"method"_s].toString();
        else if (m.contains(u"error"_s))
            found += id + u' ' + QString::number(m[u"error"_s][u"code"_s].toInt());
        else
            found += id + u" ok"_s;
    }
    return found;
}

QJsonObject renaming(qint64 line, qint64 character, const QString& newName,
                     const QString& document = uri)
{
    QJsonObject params = at(line, character, document);
    params[u"newName"_s] = newName;
    return params;
}

} // namespace

TEST(LanguageServerLimits, ListsTheFirstPlacesOfALongAnswerAndSaysSo)
{
    struct Case
    {
        int uses;
        bool withLabelLine;
        QStringList listed;
    };
    for (const Case& c : {Case{5, true, {u"1:1-2"_s, u"2:5-6"_s, u"3:5-6"_s}},
                          Case{5, false, {u"2:5-6"_s, u"3:5-6"_s, u"4:5-6"_s}},
                          Case{2, true, {u"1:1-2"_s, u"2:5-6"_s, u"3:5-6"_s}}}) {
        SCOPED_TRACE(c.uses * 10 + c.withLabelLine);
        Session session({.locations = 3});
        session.open(namedTimes(c.uses));
        QJsonObject params = at(1, 5);
        params[u"context"_s] = QJsonObject{{u"includeDeclaration"_s, c.withLabelLine}};
        EXPECT_EQ(spansOf(session.result(u"textDocument/references"_s, params)), c.listed);
        const qsizetype all = c.uses + (c.withLabelLine ? 1 : 0);
        const QStringList said{u"%1 places name this label; the first 3 are listed"_s.arg(all)};
        EXPECT_EQ(session.shown(), all > 3 ? said : QStringList{});
    }
}

TEST(LanguageServerLimits, RefusesARenameOfMorePlacesThanAnAnswerHolds)
{
    Session session({.locations = 3});
    session.open(namedTimes(3)); // four places with the label line
    for (const QString& method : {u"textDocument/prepareRename"_s, u"textDocument/rename"_s}) {
        SCOPED_TRACE(method.toStdString());
        const QJsonObject refused = session.request(method, renaming(2, 5, u"B"_s));
        EXPECT_EQ(refused[u"error"_s][u"code"_s], -32803);
        EXPECT_EQ(refused[u"error"_s][u"message"_s],
                  u"the label is named in 4 places, more than the 3 that one rename changes"_s);
    }
    session.open(namedTimes(2));
    EXPECT_EQ(session.result(u"textDocument/rename"_s, renaming(2, 5, u"B"_s))[u"changes"_s][uri]
                  .toArray()
                  .size(),
              3);

    // The new text of a rename is bounded too: its edits times the name.
    Session small({.renameCharacters = 8});
    small.open(namedTimes(2));
    EXPECT_EQ(
        small.request(u"textDocument/rename"_s, renaming(2, 5, u"BBB"_s))[u"error"_s][u"code"_s],
        -32803);
    EXPECT_FALSE(small.result(u"textDocument/rename"_s, renaming(2, 5, u"BB"_s)).isNull());
}

TEST(LanguageServerLimits, RefusesABodyTooLongAndServesTheNextMessage)
{
    Session session;
    session.open(u"goto A\n:A\n"_s);
    const auto frame = [](const QJsonObject& message) {
        const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
        return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    // A change to a text the reader would not take, then a request on the document.
    const QByteArray change = frame(notice(
        u"textDocument/didChange"_s,
        {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}, {u"version"_s, 2}}},
         {u"contentChanges"_s,
          QJsonArray{QJsonObject{{u"text"_s, u":Far\n"_s.repeated(100) + u"goto A\n:A\n"_s}}}}}));
    const QByteArray bytes = change + frame(message(7, u"textDocument/definition"_s, at(0, 6)));
    MessageReader reader(200);
    std::vector<QByteArray> out;
    for (qsizetype piece = 0; piece < bytes.size(); piece += 100) {
        reader.feed(
            QByteArrayView(bytes).sliced(piece, std::min<qsizetype>(100, bytes.size() - piece)));
        EXPECT_LE(reader.held(), 300); // never the refused body of over 500 bytes
        while (const std::optional<Frame> read = reader.next())
            for (QByteArray& body : session.server().receive(*read))
                out.push_back(std::move(body));
        while (session.server().busy())
            for (QByteArray& body : session.server().work())
                out.push_back(std::move(body));
    }
    EXPECT_EQ(kinds(out), (QStringList{u"null -32600"_s, u"window/showMessage"_s, u"7 ok"_s}));
    ASSERT_EQ(out.size(), 3u);
    const QString said = parsed(out[1])[u"params"_s][u"message"_s].toString();
    EXPECT_EQ(said, u"a message of %1 bytes was skipped: the server takes messages of up to 200 "
                    u"bytes"_s.arg(change.size() - change.indexOf("\r\n\r\n") - 4));
    // The text before the change is the one the request was answered on.
    EXPECT_EQ(span(parsed(out[2])[u"result"_s][u"range"_s]), u"2:1-2"_s);
}

TEST(LanguageServerLimits, ALongRequestYieldsToACancelANewerRequestAndAChange)
{
    // A line or two of the texts is read at each slice of work.
    Session session({.sliceCharacters = 8});
    LanguageServer& server = session.server();
    const QString small = u"file:///nowhere/small.qst"_s;
    session.open(namedTimes(40));
    session.open(u"goto B\n:B\n"_s, small);
    const auto send = [&](const QJsonObject& message) {
        return kinds(server.receive(Session::frame(message)));
    };
    const auto work = [&] { return kinds(server.work()); };

    EXPECT_EQ(send(message(1, u"textDocument/references"_s, at(2, 5))), QStringList{});
    EXPECT_EQ(work(), QStringList{});
    // A newer request on another document is worked on first, and answered while the first
    // still waits.
    EXPECT_EQ(send(message(2, u"textDocument/definition"_s, at(0, 6, small))), QStringList{});
    QStringList answered;
    for (int slices = 0; answered.isEmpty() && slices < 10; ++slices)
        answered = work();
    EXPECT_EQ(answered, QStringList{u"2 ok"_s});
    EXPECT_TRUE(server.busy());
    // A cancel answers the request at once; one for a request answered already does nothing.
    EXPECT_EQ(send(notice(u"$/cancelRequest"_s, {{u"id"_s, 1}})), QStringList{u"1 -32800"_s});
    EXPECT_EQ(send(notice(u"$/cancelRequest"_s, {{u"id"_s, 2}})), QStringList{});
    EXPECT_FALSE(server.busy());

    // A change to the document answers the requests waiting on it as outdated.
    EXPECT_EQ(send(message(3, u"textDocument/hover"_s, at(2, 5))), QStringList{});
    EXPECT_EQ(
        send(notice(u"textDocument/didChange"_s,
                    {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}, {u"version"_s, 2}}},
                     {u"contentChanges"_s, QJsonArray{QJsonObject{{u"text"_s, namedTimes(41)}}}}})),
        QStringList{u"3 -32801"_s});
    EXPECT_FALSE(server.busy());

    // Left alone, the work ends with the answer, which is the one given at once otherwise.
    EXPECT_EQ(send(message(4, u"textDocument/references"_s, at(2, 5))), QStringList{});
    std::vector<QByteArray> out;
    while (server.busy())
        for (QByteArray& body : server.work())
            out.push_back(std::move(body));
    ASSERT_EQ(kinds(out), QStringList{u"4 ok"_s});
    EXPECT_EQ(parsed(out[0])[u"result"_s].toArray().size(), 42);
}

TEST(LanguageServerLimits, RefusesANewNameWhoseLinesThePlayerWouldCut)
{
    QuestDir dir;
    // In Windows-1251, as the file on disk is: a letter takes a byte there, two in UTF-8.
    const QString old =
        QUrl::fromLocalFile(dir.write(u"old.qst"_s, QStringList{u"pln Старый"_s})).toString();
    struct Case
    {
        const char* what;
        QString text;
        QString document;
        QString newName;
        QString refusal; // the start of the reason; empty: renamed
    };
    const QString longest = u"x"_s.repeated(maxLineBytes - 1);
    const QString letters = u"ж"_s.repeated(maxLineBytes / 2);
    for (
        const Case& c : {
            Case{"a label line of the longest kept", u":A\n"_s, uri, longest, {}},
            Case{"a label line a byte longer", u":A\n"_s, uri, longest + u'x',
                 u"\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…\" is too long "
                 u"for a label: its label line would be longer in utf-8 than the 1048576 bytes "
                 u"the player keeps of a line"_s},
            Case{
                "letters of two bytes in UTF-8", u":A\n"_s, uri, letters,
                u"\"жжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжж…\" is too long"_s},
            Case{"the same letters in Windows-1251", u":A\n"_s, old, letters, {}},
            Case{"a statement naming it would be cut", u":A\ngoto A\n"_s, uri, longest.chopped(2),
                 u"renamed, line 2 would be longer in utf-8 than the 1048576 bytes"_s},
        }) {
        SCOPED_TRACE(c.what);
        Session session;
        session.open(c.text, c.document);
        const QJsonObject response =
            session.request(u"textDocument/rename"_s, renaming(0, 1, c.newName, c.document));
        const QString refusal = response[u"error"_s][u"message"_s].toString();
        EXPECT_TRUE(refusal.startsWith(c.refusal)) << refusal.toStdString();
        EXPECT_EQ(response[u"error"_s][u"code"_s].toInt(), c.refusal.isEmpty() ? 0 : -32803);
    }
}

TEST(LanguageServerLimits, ReadsAQuestNotOpenOnlyAsFarAsTheBound)
{
    QuestDir dir;
    const QString path = dir.write(u"long.qst"_s, QStringList{u"goto Near"_s, u"goto Far"_s,
                                                              u":Near"_s, u"pln Длинная строка"_s,
                                                              u"pln и ещё одна"_s, u":Far"_s});
    const QString file = QUrl::fromLocalFile(path).toString();
    Session session({.bytesRead = 40}); // the bound falls inside line 4
    EXPECT_EQ(span(session.result(u"textDocument/definition"_s, at(0, 6, file))[u"range"_s]),
              u"3:1-5"_s);
    EXPECT_EQ(session.shown(),
              QStringList{path + u" is longer than the 40 bytes tarnwick-lsp reads of a quest the "
                                 u"editor has not open: it was read as far as line 4, and what "
                                 u"follows is not seen"_s});
    EXPECT_TRUE(session.result(u"textDocument/definition"_s, at(1, 6, file)).isNull());
    EXPECT_EQ(session.shown(), QStringList{}); // said once for each read of the file

    // A sparse file of a gigabyte, one line without an end: read as far as the bound allows
    // past the part of a line the player keeps, and left out.
    const QString sparse = dir.path(u"sparse.qst"_s);
    QFile bytes(sparse);
    ASSERT_TRUE(bytes.open(QIODevice::WriteOnly) && bytes.resize(qint64(1) << 30));
    bytes.close();
    const QString sparseFile = QUrl::fromLocalFile(sparse).toString();
    EXPECT_TRUE(session.result(u"textDocument/definition"_s, at(0, 0, sparseFile)).isNull());
    EXPECT_EQ(session.shown(),
              QStringList{sparse + u" is longer than the 40 bytes tarnwick-lsp reads of a quest "
                                   u"the editor has not open: it was read as far as line 0, and "
                                   u"what follows is not seen"_s});
}
