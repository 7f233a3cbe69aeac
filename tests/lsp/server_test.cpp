// SPDX-License-Identifier: GPL-3.0-or-later
// The language server on documents: diagnostics as the text changes, labels found, renamed,
// outlined, hovered and completed, and a quest not open read from its file as the player
// reads it.
#include "checker/quest_check.h"
#include "server_session.h"
#include "support/quest_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::lsp;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Quest lines end in CRLF. "Rihgt" names no label. "дождь" is read but never set. ":left" is
// reached from "btn Left" and "goto LEFT", so the tests below rely on labels matching without
// regard to case.
const QString hello = u"pln Ты стоишь у развилки.\r\n"
                      u"btn Left,Пойти налево\r\n"
                      u"btn Rihgt,Пойти направо\r\n"
                      u"End\r\n"
                      u":left\r\n"
                      u"proc Weather\r\n"
                      u"pln Дорога привела тебя домой. & End\r\n"
                      u":Weather\r\n"
                      u"if дождь>0 then pln Идёт дождь. & goto LEFT\r\n"
                      u"End\r\n"_s;

} // namespace

TEST(LanguageServer, DiagnosticsFollowTheTextTheEditorSends)
{
    Session session;
    session.open(hello);
    // Opening publishes nothing by itself; diagnostics come only from idle(). span() prints a
    // 1-based line and 0-based characters, so "3:4-9" covers "Rihgt" in the third line.
    std::vector<QJsonObject> published = session.idle();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0][u"uri"_s], uri);
    EXPECT_EQ(published[0][u"version"_s], 1);
    QStringList found;
    for (const QJsonValue& d : published[0][u"diagnostics"_s].toArray())
        found += span(d[u"range"_s]) + u' ' + QString::number(d[u"severity"_s].toInt()) + u' ' +
                 d[u"message"_s].toString().section(u' ', 0, 3);
    // The second number is the LSP severity: 1 for the button that leads nowhere, 2 for the
    // variable read but never set. Only the first four words of each message are compared.
    EXPECT_EQ(found, (QStringList{u"3:4-9 1 btn names the label"_s,
                                  u"9:3-8 2 variable \"ДОЖДЬ\" is read"_s}));
    // A second idle with no change between must publish nothing again.
    EXPECT_TRUE(session.idle().empty()); // nothing changed since

    // Two changes in a row: one publication, of the last text.
    for (int version : {2, 3})
        session.notify(
            u"textDocument/didChange"_s,
            {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}, {u"version"_s, version}}},
             {u"contentChanges"_s,
              QJsonArray{QJsonObject{{u"text"_s, u"goto Далеко\n"_s.repeated(version)}}}}});
    // Versions 2 and 3 arrive before any idle, so only the last text is checked. That text is
    // three "goto Далеко" lines, each naming a missing label, which gives three diagnostics under
    // version 3.
    published = session.idle();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0][u"version"_s], 3);
    EXPECT_EQ(published[0][u"diagnostics"_s].toArray().size(), 3);

    // Closing publishes an empty list once more, so the editor drops the diagnostics it showed.
    session.notify(u"textDocument/didClose"_s, {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}}}});
    published = session.idle();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_TRUE(published[0][u"diagnostics"_s].toArray().isEmpty());
}

TEST(LanguageServer, RangesCountUtf16UnitsWhereTheCheckerCountsCharacters)
{
    // A letter beyond 16 bits is two units to the editor, and one character in the column
    // tarnwick-check prints.
    const QString text = u"pln 😀😀 & pnl a\r\nEnd\r\n"_s;
    Session session;
    session.open(text);
    const std::vector<QJsonObject> published = session.idle();
    ASSERT_EQ(published.size(), 1u);
    const QJsonArray diagnostics = published[0][u"diagnostics"_s].toArray();
    ASSERT_EQ(diagnostics.size(), 1);
    // Each emoji is two UTF-16 units, so "pln " (4) plus two emoji (4) plus " & " (3) puts "pnl"
    // at units 11-14.
    EXPECT_EQ(span(diagnostics[0][u"range"_s]), u"1:11-14"_s);
    const QuestCheck check = checkQuestText(text, TextEncoding::Utf8);
    ASSERT_EQ(check.findings.size(), 1u);
    // The checker counts characters instead: 4 + 2 + 3 = 9 before "pnl", and it prints the column
    // 1-based, which gives 10.
    EXPECT_EQ(check.findings[0].column, 10);
}

TEST(LanguageServer, FindsALabelsLineAndEveryStatementThatNamesIt)
{
    Session session;
    session.open(hello);
    // From "proc Weather", from "goto LEFT" in a consequent, and from a label line itself.
    EXPECT_EQ(span(session.result(u"textDocument/definition"_s, at(5, 8))[u"range"_s]), u"8:1-8"_s);
    EXPECT_EQ(span(session.result(u"textDocument/definition"_s, at(8, 40))[u"range"_s]),
              u"5:1-5"_s);
    // A position on the label line's own colon answers with that same label.
    EXPECT_EQ(span(session.result(u"textDocument/definition"_s, at(4, 0))[u"range"_s]), u"5:1-5"_s);
    // A misspelt label leads nowhere; a word that is no label is nothing.
    EXPECT_TRUE(session.result(u"textDocument/definition"_s, at(2, 6)).isNull());
    EXPECT_TRUE(session.result(u"textDocument/definition"_s, at(0, 6)).isNull());

    QJsonObject params = at(1, 5);
    // The request has no context, so the label line itself is included. Results follow text order:
    // button, label line, goto.
    EXPECT_EQ(spansOf(session.result(u"textDocument/references"_s, params)),
              (QStringList{u"2:4-8"_s, u"5:1-5"_s, u"9:39-43"_s}));
    // With includeDeclaration false, only the label line ":left" is dropped.
    params[u"context"_s] = QJsonObject{{u"includeDeclaration"_s, false}};
    EXPECT_EQ(spansOf(session.result(u"textDocument/references"_s, params)),
              (QStringList{u"2:4-8"_s, u"9:39-43"_s}));
}

TEST(LanguageServer, RenamesALabelEverywhereOrRefusesANameThatIsNoLabel)
{
    Session session;
    session.open(hello);
    // Character 43 is just past the end of "LEFT" (39-43), and it still counts as on the word. The
    // placeholder keeps the case as written.
    const QJsonValue prepared = session.result(u"textDocument/prepareRename"_s, at(8, 43));
    EXPECT_EQ(span(prepared[u"range"_s]), u"9:39-43"_s);
    EXPECT_EQ(prepared[u"placeholder"_s], u"LEFT"_s);
    // The "pln" keyword cannot be renamed, so prepareRename answers null.
    EXPECT_TRUE(session.result(u"textDocument/prepareRename"_s, at(0, 2)).isNull());

    // Renaming from the label line changes the button, the label and the goto together.
    QJsonObject params = at(4, 3);
    params[u"newName"_s] = u"Налево"_s;
    const QJsonArray edits =
        session.result(u"textDocument/rename"_s, params)[u"changes"_s][uri].toArray();
    QStringList changed;
    for (const QJsonValue& edit : edits)
        changed += span(edit[u"range"_s]) + u' ' + edit[u"newText"_s].toString();
    EXPECT_EQ(changed, (QStringList{u"2:4-8 Налево"_s, u"5:1-5 Налево"_s, u"9:39-43 Налево"_s}));

    // Not a label, or the label of another label line: refused, with the reason.
    for (const QString& name :
         {u""_s, u"a;b"_s, u"a & b"_s, u"a,b"_s, u" a"_s, u"x=1"_s, u"a\nb"_s, u"weather"_s}) {
        SCOPED_TRACE(name.toStdString());
        params[u"newName"_s] = name;
        const QJsonObject response = session.request(u"textDocument/rename"_s, params);
        EXPECT_EQ(response[u"error"_s][u"code"_s], -32803);
        EXPECT_FALSE(response[u"error"_s][u"message"_s].toString().isEmpty());
    }
    // The old name in another case is not refused, and it still rewrites all three places.
    params[u"newName"_s] = u"LEFT"_s; // the same label in another case is the author's choice
    EXPECT_EQ(session.result(u"textDocument/rename"_s, params)[u"changes"_s][uri].toArray().size(),
              3);
}

TEST(LanguageServer, OutlinesHoversAndCompletes)
{
    Session session;
    session.open(hello);
    QStringList outline;
    for (const QJsonValue& s : session
                                   .result(u"textDocument/documentSymbol"_s,
                                           {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}}}})
                                   .toArray())
        outline += s[u"name"_s].toString() + u" | "_s + s[u"detail"_s].toString() + u" | "_s +
                   QString::number(s[u"range"_s][u"end"_s][u"line"_s].toInt() + 1) + u" | "_s +
                   span(s[u"selectionRange"_s]);
    // The detail is the first printed text of the section. The range ends on the section's "End"
    // line: 7 for ":left", 10 for ":Weather", where the quest ends.
    EXPECT_EQ(outline, (QStringList{u":left | Дорога привела тебя домой. | 7 | 5:1-5"_s,
                                    u":Weather | Идёт дождь. | 10 | 8:1-8"_s}));
    QStringList folds;
    for (const QJsonValue& f : session
                                   .result(u"textDocument/foldingRange"_s,
                                           {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}}}})
                                   .toArray())
        folds += QString::number(f[u"startLine"_s].toInt() + 1) + u'-' +
                 QString::number(f[u"endLine"_s].toInt() + 1);
    // The folds span the same lines as the outline's sections.
    EXPECT_EQ(folds, (QStringList{u"5-7"_s, u"8-10"_s}));
    QStringList marked;
    for (const QJsonValue& h :
         session.result(u"textDocument/documentHighlight"_s, at(8, 41)).toArray())
        marked += span(h[u"range"_s]);
    // "btn Left", ":left" and "goto LEFT"
    EXPECT_EQ(marked, (QStringList{u"2:4-8"_s, u"5:1-5"_s, u"9:39-43"_s}));

    const QString hover =
        session.result(u"textDocument/hover"_s, at(1, 5))[u"contents"_s][u"value"_s].toString();
    // The hover is asked for on the button's "Left" but describes the label it leads to, with the
    // section's text in a fenced block.
    EXPECT_TRUE(hover.startsWith(u"**:left**, line 5\n\n```\nproc Weather\npln Дорога"_s))
        << hover.toStdString();
    EXPECT_TRUE(hover.endsWith(u"Buttons that lead here:\n- Пойти налево (line 2)\n"_s))
        << hover.toStdString();

    const auto labels = [&](qint64 line, qint64 character) {
        QStringList offered;
        for (const QJsonValue& item :
             session.result(u"textDocument/completion"_s, at(line, character))[u"items"_s]
                 .toArray())
            offered += item[u"label"_s].toString();
        return offered;
    };
    // After "proc " only the labels are offered, spelt as on their label lines and in file order.
    EXPECT_EQ(labels(5, 5), (QStringList{u"left"_s, u"Weather"_s})); // after "proc "
    // At the start of a line, statements and variable names are offered but no labels.
    const QStringList anywhere = labels(3, 0);
    for (const QString& offered : {u"goto"_s, u"inv+"_s, u"дождь"_s})
        EXPECT_TRUE(anywhere.contains(offered)) << offered.toStdString();
    EXPECT_FALSE(anywhere.contains(u"left"_s));

    // A blank typed opens a list only where a statement or a label may begin.
    const auto byBlank = [&](qint64 line, qint64 character) {
        QJsonObject params = at(line, character);
        // triggerKind 2 is the LSP TriggerCharacter kind: the blank was typed, not an explicit
        // request.
        params[u"context"_s] = QJsonObject{{u"triggerKind"_s, 2}, {u"triggerCharacter"_s, u" "_s}};
        return session.result(u"textDocument/completion"_s, params)[u"items"_s].toArray().size();
    };
    EXPECT_EQ(byBlank(0, 7), 0);  // "pln Ты ": printed words
    EXPECT_EQ(byBlank(1, 15), 0); // "btn Left,Пойти ": a caption
    EXPECT_EQ(byBlank(8, 3), 0);  // "if ": a condition
    EXPECT_EQ(byBlank(5, 5), 2);  // "proc ": the labels
    // Position 33 is just past "& ", where a new statement may begin in the seventh line.
    EXPECT_GT(byBlank(6, 33), 0); // "pln Дорога привела тебя домой. & ": a statement
    // Asked for, a condition gets the names, and printed words still nothing.
    EXPECT_TRUE(labels(8, 3).contains(u"дождь"_s));
    EXPECT_EQ(labels(0, 7), QStringList());
}

TEST(LanguageServer, HoversInTheFormTheEditorShowsAndSaysCommonRunsFirst)
{
    const QString quest = u"btn Go,Дальше *вперёд*\r\nEnd\r\n:Common\r\nX=X+1\r\nEnd\r\n"
                          u":Go\r\npln Пришли.\r\nEnd\r\n"_s;
    // The editor declares hover support for plaintext only.
    const QJsonObject plainOnly{
        {u"textDocument"_s,
         QJsonObject{{u"hover"_s, QJsonObject{{u"contentFormat"_s, QJsonArray{u"plaintext"_s}}}}}}};
    Session plain({}, plainOnly);
    plain.open(quest);
    const QJsonObject shown =
        plain.result(u"textDocument/hover"_s, at(0, 5))[u"contents"_s].toObject();
    EXPECT_EQ(shown[u"kind"_s], u"plaintext"_s);
    // In plaintext there is no bold, the section is indented four spaces instead of fenced, and
    // the caption's asterisks stay literal.
    EXPECT_EQ(shown[u"value"_s].toString(),
              u":Go, line 6\n\n    pln Пришли.\n    End\n\n"
              u"Buttons that lead here:\n- Дальше *вперёд* (line 1)\n"_s);

    // With no capabilities given, hovers come back as markdown.
    Session markdown;
    markdown.open(quest);
    const QJsonObject common =
        markdown.result(u"textDocument/hover"_s, at(2, 2))[u"contents"_s].toObject();
    EXPECT_EQ(common[u"kind"_s], u"markdown"_s);
    EXPECT_TRUE(common[u"value"_s].toString().startsWith(
        u"**:Common**, line 3\n\nRuns before the section of every button pressed.\n\n```\nX=X+1\n"_s))
        << common[u"value"_s].toString().toStdString();

    // Renaming ":Common", or a label to it, changes what runs before a press: said, and done.
    Session withoutCommon;
    withoutCommon.open(u"btn Go,Дальше\r\nEnd\r\n:Go\r\npln Пришли.\r\nEnd\r\n"_s);
    const auto renamed = [](Session& session, qint64 line, qint64 character,
                            const QString& newName) {
        QJsonObject params = at(line, character);
        params[u"newName"_s] = newName;
        const qsizetype edits =
            session.result(u"textDocument/rename"_s, params)[u"changes"_s][uri].toArray().size();
        // shown() drains the messages on each call, so every rename reports only its own message,
        // joined after the edit count.
        return QString::number(edits) + u' ' + session.shown().join(u" | "_s);
    };
    // Only the label line names ":Common" here, so there is one edit, and the server warns that
    // the section stops running before presses.
    EXPECT_EQ(renamed(markdown, 2, 2, u"Start"_s),
              u"1 \":Common\" runs before the section of every button pressed; renamed, it "
              u"no longer does"_s);
    // Renaming ":Go" to "COMMON" matches ":Common" regardless of case. The button and the label
    // line give two edits, and the warning says the section will now run before presses.
    EXPECT_EQ(renamed(withoutCommon, 2, 2, u"COMMON"_s),
              u"2 a section labelled \":Common\" runs before the section of every button "
              u"pressed; renamed so, this one will"_s);
    // An ordinary new name shows nothing.
    EXPECT_EQ(renamed(withoutCommon, 2, 2, u"Onward"_s), u"2 "_s);
}

TEST(LanguageServer, ReadsAQuestNotOpenFromItsFileAsThePlayerReadsIt)
{
    QuestDir dir;
    // Windows-1251, as older quests are written: "goto Чулан" and its label line.
    const QString path = dir.write(
        u"old.qst"_s, QStringList{u"pln Старый квест"_s, u"goto Чулан"_s, u":ЧУЛАН"_s, u"End"_s});
    const QString file = QUrl::fromLocalFile(path).toString();
    Session session;
    // The file was never opened in the session, so the server reads it from disk by its file URL.
    // "goto Чулан" reaches ":ЧУЛАН" despite the different case.
    const QJsonValue found = session.result(u"textDocument/definition"_s, at(1, 6, file));
    EXPECT_EQ(found[u"uri"_s], file);
    EXPECT_EQ(span(found[u"range"_s]), u"3:1-6"_s);
    // A file that does not exist gives a null result, not an error.
    EXPECT_TRUE(session
                    .result(u"textDocument/definition"_s,
                            at(1, 6, QUrl::fromLocalFile(dir.path(u"gone.qst"_s)).toString()))
                    .isNull());
}

TEST(LanguageServer, OffersANoBreakSpaceWhereTheNoteSaysABlankAfterACommaGoes)
{
    const QString note =
        u"пробел после запятой будет убран; неразрывный пробел после запятой сохранится"_s;
    QString text = u"pln Сторож сцены, который не спит. & pln и ещё, раз\r\n"
                   u"inv+ 2, нож\r\n" // no printed text: the blank goes, and nothing shows
                   u"if 1=1 then p В следствии,  тоже\r\n"_s;
    Session session;
    session.open(text);
    QStringList notes;
    // Severity 3 marks these notes. The first line has a comma after "сцены" and another after
    // "ещё" but carries a single note, at the first one. The second line prints nothing, so it has
    // no note.
    for (const QJsonValue& d : session.idle().at(0)[u"diagnostics"_s].toArray())
        if (d[u"message"_s] == note && d[u"severity"_s] == 3)
            notes += span(d[u"range"_s]);
    EXPECT_EQ(notes, (QStringList{u"1:16-18"_s, u"3:25-27"_s}));

    // The range ends at the start of the third line, yet that line's note is still answered with a
    // fix.
    const QJsonObject range{{u"start"_s, QJsonObject{{u"line"_s, 0}, {u"character"_s, 0}}},
                            {u"end"_s, QJsonObject{{u"line"_s, 2}, {u"character"_s, 0}}}};
    const QJsonArray actions =
        session
            .result(u"textDocument/codeAction"_s,
                    {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}}},
                     {u"range"_s, range},
                     {u"context"_s, QJsonObject{{u"diagnostics"_s, QJsonArray{}}}}})
            .toArray();
    QStringList edited;
    QList<std::pair<int, int>> places; // line and column of each blank the fix replaces
    for (const QJsonValue& action : actions) {
        EXPECT_EQ(action[u"kind"_s], u"quickfix"_s);
        EXPECT_EQ(action[u"diagnostics"_s][0][u"message"_s], note);
        for (const QJsonValue& edit : action[u"edit"_s][u"changes"_s][uri].toArray()) {
            EXPECT_EQ(edit[u"newText"_s], u"\u00A0"_s);
            edited += span(edit[u"range"_s]);
            places += {edit[u"range"_s][u"start"_s][u"line"_s].toInt(),
                       edit[u"range"_s][u"start"_s][u"character"_s].toInt()};
        }
    }
    // The first line's fix replaces both blanks after commas there. On the third line only the
    // first of the two blanks after "следствии," is replaced.
    EXPECT_EQ(edited, (QStringList{u"1:17-18"_s, u"1:47-48"_s, u"3:26-27"_s}));

    // Made, the fixes leave no note.
    QStringList lines = text.split(u"\r\n"_s);
    // Edit characters are UTF-16 units, the same as QString indices, so each blank is replaced in
    // place. The trailing empty piece after the last CRLF keeps the join identical apart from
    // those blanks.
    for (const auto& [line, column] : places)
        lines[line][column] = QChar(0x00A0);
    session.notify(
        u"textDocument/didChange"_s,
        {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}, {u"version"_s, 2}}},
         {u"contentChanges"_s, QJsonArray{QJsonObject{{u"text"_s, lines.join(u"\r\n"_s)}}}}});
    // After the fixes the whole text yields no diagnostics, the second blank on the third line
    // included.
    EXPECT_EQ(session.idle().at(0)[u"diagnostics"_s].toArray(), QJsonArray{});
}
