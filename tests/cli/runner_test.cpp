// SPDX-License-Identifier: GPL-3.0-or-later
// tarnwick-run as outside tools use it: start it, read its JSON and its exit status.
#include "support/program_run.h"
#include "support/quest_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Result
{
    int status = -1;
    QByteArray out;
    QString err;
    QJsonObject json;
};

Result runner(const QStringList& arguments, const QByteArray& input = {})
{
    const ProgramRun run = runProgram(QStringLiteral(TARNWICK_RUN), arguments, input);
    Result r{run.status, run.out, run.err, {}};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    if (error.error == QJsonParseError::NoError)
        r.json = doc.object();
    return r;
}

QString fixture(const char* name)
{
    return QStringLiteral(FIXTURES "/") + QString::fromUtf8(name);
}

QJsonArray enabledTags(const QJsonObject& json)
{
    QJsonArray tags;
    for (const QJsonValue& b : json[u"buttons"_s].toArray())
        if (b[u"enabled"_s].toBool())
            tags.append(b[u"tag"_s]);
    return tags;
}

// The runner run with its standard output to out: its exit status and its peak resident
// memory in KiB. GNU time starts it: a program started by the test itself would be counted
// with the test's own memory, which its start shares for a moment.
std::pair<int, long> statusAndPeakMemory(const QStringList& arguments, const QString& out)
{
    const QString peak = out + u".peak"_s;
    QProcess process;
    process.setStandardOutputFile(out);
    process.start(u"/usr/bin/time"_s,
                  QStringList{u"-f"_s, u"%M"_s, u"-o"_s, peak, QStringLiteral(TARNWICK_RUN)} +
                      arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, 0};
    // time adds "Command exited with non-zero status N" before the figure.
    return {process.exitCode(),
            QString::fromUtf8(readFile(peak)).trimmed().section(u'\n', -1).toLong()};
}

} // namespace

TEST(Runner, StartUpReportsTheWholeStateAsJson)
{
    const Result r = runner({fixture("rooms.qst"), u"--user"_s, u"Иван"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject& j = r.json;
    EXPECT_EQ(j[u"quest"_s].toString(), fixture("rooms.qst"));
    EXPECT_EQ(j[u"user"_s].toString(), u"Иван"_s);
    EXPECT_EQ(j[u"text"_s].toString(),
              u"Начало \r\n\"кавычки\" \\ и\ttab "_s); // the last part of an "&" line keeps a blank
    EXPECT_EQ(j[u"height"_s].toInt(), 3420);
    const QJsonArray buttons = j[u"buttons"_s].toArray();
    ASSERT_EQ(buttons.size(), 12);
    EXPECT_EQ(buttons[0].toObject(),
              (QJsonObject{
                  {u"tag"_s, u"Room2"_s}, {u"caption"_s, u"На север "_s}, {u"enabled"_s, true}}));
    EXPECT_EQ(
        buttons[11].toObject(),
        (QJsonObject{{u"tag"_s, u""_s}, {u"caption"_s, u"Velmora"_s}, {u"enabled"_s, false}}));
    EXPECT_EQ(j[u"rows"_s].toArray(),
              (QJsonArray{QJsonObject{{u"text"_s, u""_s}, {u"count"_s, 0}}}));
    EXPECT_EQ(j[u"invmax"_s].toInt(), -1);
    EXPECT_EQ(j[u"vars"_s].toArray(), QJsonArray{});
    EXPECT_EQ(j[u"varmax"_s].toInt(), -1);
    EXPECT_EQ(j[u"messages"_s].toArray(), QJsonArray{});
    EXPECT_EQ(j[u"open_streams"_s].toArray(), QJsonArray{1});
    EXPECT_EQ(j[u"encoding"_s].toString(), u"windows-1251"_s);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(Runner, ActionsApplyInTheOrderGiven)
{
    const Result r =
        runner({fixture("rooms.qst"), u"--press"_s, u"0"_s, u"--new-game"_s, u"--press"_s, u"1"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.json[u"text"_s].toString(), u"Комната три \r\n"_s);
    const Result room2 = runner({fixture("rooms.qst"), u"--press"_s, u"0"_s});
    EXPECT_EQ(room2.json[u"text"_s].toString(), u"Комната два \r\n"_s);
    EXPECT_EQ(enabledTags(room2.json), QJsonArray{u"Room3"_s});
}

TEST(Runner, LoadQuestSwitchesQuestsAndAMissingOneIsAMessage)
{
    QuestDir dir;
    const QString other = dir.write(u"other.qst"_s, QStringList{u"pln другой квест"_s});
    const Result r = runner({fixture("rooms.qst"), u"--load-quest"_s, dir.path(u"none.qst"_s),
                             u"--load-quest"_s, other});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.json[u"text"_s].toString(), u"другой квест \r\n"_s);
    const QJsonArray messages = r.json[u"messages"_s].toArray();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][u"title"_s].toString(), u"Квест не открывается"_s);
    EXPECT_EQ(r.json[u"rows"_s].toArray().size(), 2);
}

TEST(Runner, MaxLinesStopsWithStatusThreeAndStillReports)
{
    const Result r = runner({fixture("endless_loop.qst"), u"--max-lines"_s, u"1000"_s});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.json[u"text"_s].toString(), QString(500, u'.'));
    EXPECT_EQ(r.json[u"open_streams"_s].toArray(), QJsonArray{1});
}

TEST(Runner, UsageErrorsAndUnopenableQuestsExitWithTwo)
{
    QuestDir dir;
    for (const QStringList& arguments : {
             QStringList{},
             QStringList{dir.path(u"missing.qst"_s)},
             QStringList{fixture("rooms.qst"), u"--press"_s, u"12"_s},
             QStringList{fixture("rooms.qst"), u"--press"_s},
             QStringList{fixture("rooms.qst"), u"--press"_s, u"5"_s}, // not enabled
             QStringList{fixture("rooms.qst"), u"--seed"_s, u"x"_s},
             QStringList{fixture("rooms.qst"), u"--frobnicate"_s},
             QStringList{fixture("rooms.qst"), u"--load-game"_s},
             QStringList{fixture("rooms.qst"), fixture("rooms.qst")},
             QStringList{fixture("rooms.qst"), u"--max-read"_s, u"x"_s},
             QStringList{u"/dev/zero"_s}, // neither a device nor a folder is a quest
             QStringList{QStringLiteral(FIXTURES)},
         }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const Result r = runner(arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(u"tarnwick-run: "_s)) << r.err.toStdString();
    }
}

TEST(Runner, AQuestThatCountsCarriesAndTests)
{
    const Result r = runner({fixture("market.qst"), u"--press"_s, u"0"_s, u"--press"_s, u"0"_s,
                             u"--press"_s, u"1"_s, u"--press"_s, u"0"_s, u"--press"_s, u"1"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.json[u"text"_s].toString(), u"Пора домой. \r\n"_s);
    EXPECT_EQ(r.json[u"vars"_s].toArray(),
              (QJsonArray{QJsonObject{{u"name"_s, u"МОНЕТЫ"_s}, {u"value"_s, 4}},
                          QJsonObject{{u"name"_s, u"ХОДЫ"_s}, {u"value"_s, 5}}}));
    EXPECT_EQ(r.json[u"varmax"_s].toInt(), 1);
    EXPECT_EQ(r.json[u"rows"_s].toArray(),
              (QJsonArray{QJsonObject{{u"text"_s, u"3шт. хлеб "_s}, {u"count"_s, 3}},
                          QJsonObject{{u"text"_s, u""_s}, {u"count"_s, 0}}}));
    EXPECT_EQ(r.json[u"invmax"_s].toInt(), 0);
    QStringList prompts;
    for (const QJsonValue& m : r.json[u"messages"_s].toArray())
        prompts << m[u"prompt"_s].toString();
    EXPECT_EQ(prompts, (QStringList{u"Ты получил 2шт. яблоко "_s, u"Ты получил 1шт. хлеб "_s,
                                    u"Ты получил 1шт. хлеб "_s, u"Ты отдал 1шт. яблоко "_s,
                                    u"Ты получил 1шт. хлеб "_s, u"Ты отдал 1шт. яблоко "_s}));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(Runner, TheSeedMakesRandomNumbersRepeatable)
{
    QuestDir dir;
    const QString quest = dir.write(u"q.qst"_s, QStringList{u"X=RND"_s, u"Y=RND*6"_s});
    const Result a = runner({quest, u"--seed"_s, u"7"_s});
    const Result b = runner({quest, u"--seed"_s, u"7"_s});
    const Result c = runner({quest, u"--seed"_s, u"8"_s});
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.json[u"vars"_s], b.json[u"vars"_s]);
    EXPECT_NE(a.json[u"vars"_s], c.json[u"vars"_s]);
    const double x = a.json[u"vars"_s][0][u"value"_s].toDouble();
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 1);
}

TEST(Runner, PlayInTheTerminalFollowsTheReadersAnswers)
{
    // Into the hall, take the lamp (and confirm its message), up to the attic, out of the
    // window, to the bridge: the end.
    const Result r = runner({u"--play"_s, QStringLiteral(SAMPLE_QUEST)}, "1\n1\n\n1\n1\n1\n");
    EXPECT_EQ(r.status, 0);
    const QString out = QString::fromUtf8(r.out);
    EXPECT_TRUE(out.contains(u"Конец."_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"Ты получил 1шт. фонарь"_s));
    EXPECT_TRUE(out.contains(u"Инвентарь: 1шт. фонарь"_s));
    EXPECT_TRUE(out.trimmed().endsWith(u"q — выход):"_s)); // the input ended cleanly
    const Result quit = runner({u"--play"_s, fixture("rooms.qst")}, "7\nq\n1\n");
    EXPECT_EQ(quit.status, 0);
    const QString quitOut = QString::fromUtf8(quit.out);
    EXPECT_TRUE(quitOut.contains(u"Нет такого выбора."_s));
    EXPECT_FALSE(quitOut.contains(u"Комната два"_s)); // nothing after "q"
}

TEST(Runner, TheSampleQuestPlaysThrough)
{
    struct Case
    {
        QStringList presses;
        QStringList lines; // that the last screen holds
        int messages;
    };
    for (const Case& c : {
             // The long way: the lamp, the attic with its map, the window, the bridge.
             Case{{u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s},
                  {u"Ты знаешь про брод"_s, u"Конец."_s},
                  1},
             // Straight to the bridge: quick, but without the map.
             Case{{u"1"_s}, {u"ты добрался быстро"_s, u"Конец."_s}, 0},
             // Again from the start: the lamp is given back, the count starts over.
             Case{{u"0"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s}, {u"На столе лежит фонарь"_s}, 2},
         }) {
        QStringList arguments{QStringLiteral(SAMPLE_QUEST)};
        for (const QString& press : c.presses)
            arguments << u"--press"_s << press;
        const Result r = runner(arguments);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QString text = r.json[u"text"_s].toString();
        for (const QString& line : c.lines)
            EXPECT_TRUE(text.contains(line)) << text.toStdString();
        EXPECT_EQ(r.json[u"messages"_s].toArray().size(), c.messages);
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

namespace {

// filler lines, then a loop of each of the given rounds, each over a label after them.
QStringList fillerThenLoops(int filler, const QList<int>& rounds)
{
    QStringList lines(filler, u"F=0"_s);
    for (qsizetype i = 0; i < rounds.size(); ++i)
        lines << u":L%1"_s.arg(i) << u"X%1=X%1+1"_s.arg(QChar(char16_t(u'A' + i)))
              << u"if X%1<%2 then goto L%3"_s.arg(QChar(char16_t(u'A' + i))).arg(rounds[i]).arg(i);
    return lines << u"pln done"_s;
}

float valueOf(const QJsonObject& json, const QString& name)
{
    for (const QJsonValue& v : json[u"vars"_s].toArray())
        if (v[u"name"_s].toString() == name)
            return float(v[u"value"_s].toDouble());
    return -1;
}

const QStringList guardLimits = {u"--max-lines"_s, u"2000000"_s, u"--max-read"_s, u"20000000"_s};

} // namespace

TEST(Runner, FiniteLoopsOverLongQuestsEndUnderTheLimits)
{
    // A jump through the index reads its label line and no more, whatever lies before it.
    QuestDir dir;
    const QList<int> rounds = {1'000, 5'000, 50'000};
    for (const int filler : {0, 5'000, 50'000}) {
        SCOPED_TRACE(std::to_string(filler) + " lines before the loops");
        const QString quest = dir.write(u"loop.qst"_s, fillerThenLoops(filler, rounds));
        const Result r = runner(QStringList{quest} + guardLimits);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.json[u"text"_s].toString(), u"done \r\n"_s);
        for (qsizetype i = 0; i < rounds.size(); ++i)
            EXPECT_EQ(valueOf(r.json, u"X%1"_s.arg(QChar(char16_t(u'A' + i)))), float(rounds[i]));
    }
}

TEST(Runner, LoopsWithoutEndAreStillStoppedByMaxLines)
{
    // Far jumps read little now, so what stops them is the lines they run.
    const QStringList limits = {u"--max-lines"_s, u"200000"_s, u"--max-read"_s, u"20000000"_s};
    for (const char* quest : {"far_goto_loop.qst", "endless_loop.qst"}) {
        SCOPED_TRACE(quest);
        const Result r = runner(QStringList{fixture(quest)} + limits);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.json[u"open_streams"_s].toArray(), QJsonArray{1});
    }
}

TEST(Runner, MaxReadCountsTheLinesAScanReads)
{
    // 10,000 lines and a jump to a label that is not there: the scan reads them all, once.
    QuestDir dir;
    QStringList lines = fillerThenLoops(10'000, {});
    lines.prepend(u"goto Missing"_s);
    const QString quest = dir.write(u"missing.qst"_s, lines);
    for (const auto& [maxRead, status] :
         {std::pair{u"5000"_s, 3}, std::pair{u"9000"_s, 3}, std::pair{u"10100"_s, 0}}) {
        SCOPED_TRACE(maxRead.toStdString());
        const Result r = runner({quest, u"--max-read"_s, maxRead});
        EXPECT_EQ(r.status, status) << r.err.toStdString();
        EXPECT_EQ(r.json[u"text"_s].toString(), u""_s);
    }
    const Result done = runner({fixture("rooms.qst"), u"--max-read"_s, u"1000"_s});
    EXPECT_EQ(done.status, 0);
}

TEST(Runner, PlayKeepsTheQuestsControlCharactersOffTheTerminal)
{
    QuestDir dir;
    QByteArray quest = "pln A\x1b[2J\x07"
                       "B\tC\r\nbtn X,\x1b]2 title\x07go\r\nEnd\r\n";
    const Result r = runner({u"--play"_s, dir.write(u"q.qst"_s, quest)}, "q\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.out.contains('\x1b'));
    EXPECT_FALSE(r.out.contains('\x07'));
    const QString out = QString::fromUtf8(r.out);
    EXPECT_TRUE(out.contains(u"A\uFFFD[2J\uFFFDB\tC"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"\uFFFD]2 title\uFFFDgo"_s));
}

TEST(Runner, ResumeDirKeepsTheGameBetweenRuns)
{
    QuestDir dir;
    const QString resume = dir.path(u"resume"_s);
    const Result first = runner({fixture("market.qst"), u"--resume-dir"_s, resume, u"--press"_s,
                                 u"0"_s, u"--press"_s, u"1"_s, u"--user"_s, u"Иван"_s});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    ASSERT_EQ(QDir(resume).entryList(QDir::Files).size(), 1);
    // Started again: the state is where the first run left it, and no item message shows.
    const Result again =
        runner({fixture("market.qst"), u"--resume-dir"_s, resume, u"--user"_s, u"ИВАН"_s});
    ASSERT_EQ(again.status, 0);
    for (const QString& field : {u"text"_s, u"buttons"_s, u"rows"_s, u"invmax"_s, u"height"_s})
        EXPECT_EQ(again.json[field], first.json[field]) << field.toStdString();
    EXPECT_TRUE(again.json[u"messages"_s].toArray().isEmpty());
    // Another user on the same quest starts from its first line.
    const Result other =
        runner({fixture("market.qst"), u"--resume-dir"_s, resume, u"--user"_s, u"Пётр"_s});
    const Result fresh = runner({fixture("market.qst")});
    EXPECT_EQ(other.json[u"text"_s], fresh.json[u"text"_s]);
    EXPECT_EQ(QDir(resume).entryList(QDir::Files).size(), 2);
}

TEST(Runner, TraceWritesEveryLineRunAndEverySearchToStandardError)
{
    const QString quest = fixture("trace.qst");
    const Result traced = runner({quest, u"--trace"_s, u"--press"_s, u"0"_s});
    ASSERT_EQ(traced.status, 0) << traced.err.toStdString();
    QString expected;
    for (const char* line : {
             "1: ; Трассировка: proc, \"&\" и if.",
             "2: pln Начало & proc Описание",
             "7: label \"Описание\" found",
             "8: pln Прихожая.",
             "9: End",
             "3: if ключ then goto Дверь",
             "4: inv+ ключ",
             "5: if ключ then goto Дверь",
             "10: label \"Дверь\" found",
             "11: pln Дверь открыта.",
             "12: btn Нигде,Дальше",
             "13: End",
             " label \"Common\" not found: the stream stands at the end of the file",
             " label \"Нигде\" not found: the stream stands at the end of the file",
         })
        expected += quest + u':' + QString::fromUtf8(line) + u'\n';
    EXPECT_EQ(traced.err, expected);
    // The report is the same, byte for byte, with the trace or without it.
    const Result plain = runner({quest, u"--press"_s, u"0"_s});
    EXPECT_EQ(traced.out, plain.out);
    EXPECT_TRUE(plain.err.isEmpty());
}

TEST(Runner, AUtf8QuestIsReadAsUtf8AndSaysSo)
{
    const Result r = runner({fixture("utf8_rooms.qst"), u"--press"_s, u"0"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.json[u"text"_s].toString(), u"Комната ★ с сундуком \r\nСундук открыт. \r\n"_s);
    EXPECT_EQ(r.json[u"rows"_s][0][u"text"_s].toString(), u"2шт. ключ★ "_s);
    EXPECT_EQ(r.json[u"encoding"_s].toString(), u"utf-8"_s);
    // The field names the quest opened at start, whatever is loaded later.
    const Result loaded =
        runner({fixture("utf8_rooms.qst"), u"--load-quest"_s, fixture("rooms.qst")});
    EXPECT_EQ(loaded.json[u"encoding"_s].toString(), u"utf-8"_s);
    EXPECT_EQ(loaded.json[u"quest"_s].toString(), fixture("utf8_rooms.qst"));
}

TEST(Runner, AFileThatReadsWithoutEndOrAHugeOneEndsSoon)
{
    // A file of the kernel's says it is empty and then reads without end: it is the empty
    // quest it says it is.
    const Result endless = runner({u"/proc/self/pagemap"_s});
    EXPECT_EQ(endless.status, 0) << endless.err.toStdString();
    EXPECT_EQ(endless.json[u"text"_s].toString(), u""_s);
    // A first line, then 64 GB of nothing as one line: --max-read allows as many megabytes as
    // lines, so the reading stops soon after the megabyte of it that is kept, and the quest's
    // encoding is looked for only a little further (reading it all would take minutes).
    QTemporaryDir dir;
    QFile sparse(dir.filePath(u"sparse.qst"_s));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    sparse.write("pln start\r\n");
    ASSERT_TRUE(sparse.resize(qint64(64) << 30));
    sparse.close();
    const Result huge = runner({sparse.fileName(), u"--max-read"_s, u"10"_s});
    EXPECT_EQ(huge.status, 3) << huge.err.toStdString();
    EXPECT_EQ(huge.json[u"text"_s].toString(), u"start \r\n"_s);
}

TEST(Runner, ALineOverAMegabyteIsCutAndSaidSoOnce)
{
    QuestDir dir;
    const QByteArray longLine = "p " + QByteArray(3 << 20, 'x') + "\r\n";
    const QString quest = dir.write(u"long.qst"_s, "pln first\r\n" + longLine + longLine);
    const Result r = runner({quest});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.json[u"text"_s].toString().size(), 8 + 2 * (1048576 - 2));
    const QJsonObject told{{u"title"_s, u"Слишком длинная строка"_s},
                           {u"prompt"_s, u"Строка 2 квеста длиннее 1 МБ; её конец пропущен."_s}};
    EXPECT_EQ(r.json[u"messages"_s].toArray(), QJsonArray{told});
}

TEST(Runner, TheMemoryBoundHoldsWhatTheWholeProcessTakes)
{
    // Each quest grows past a bound of 32 MB its own way; the runner stops it (status 3),
    // reports it in whole, and has taken no more than twice the bound: the state counted as
    // the allocator gives it out, every message box kept for the report, the lines kept
    // compiled, and the report written a piece at a time.
    QuestDir dir;
    const auto lines = [](int count, const QString& form) {
        QStringList quest;
        for (int i = 0; i < count; ++i)
            quest << form.arg(i);
        return quest;
    };
    const QString longName = QString(100'000, u'n');
    const std::pair<const char*, QStringList> cases[] = {
        {"a line of a megabyte printed over and over",
         {u":Loop"_s, u"pln "_s + QString(1'000'000, u'x'), u"goto Loop"_s}},
        {"items of long names", lines(80, u"inv+ %1"_s + longName)},
        {"many short items", lines(200'000, u"inv+ i%1"_s)},
        {"many variables", lines(400'000, u"V%1=1"_s)},
    };
    for (const auto& [what, quest] : cases) {
        SCOPED_TRACE(what);
        const QString report = dir.path(u"report.json"_s);
        const auto [status, peakKiB] = statusAndPeakMemory(
            {u"--max-memory"_s, u"32"_s, dir.write(u"grows.qst"_s, quest)}, report);
        EXPECT_EQ(status, 3);
        QJsonParseError error;
        QJsonDocument::fromJson(readFile(report), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError);
#if defined(TARNWICK_SANITIZED)
        Q_UNUSED(peakKiB); // the sanitizer's own memory is beside the point
#else
        EXPECT_LT(peakKiB, 2 * 32 * 1024);
#endif
    }
}

TEST(Runner, AResumeFileNotWrittenIsSaidWithAStatusOfItsOwn)
{
    QuestDir dir;
    const QString notAFolder = dir.write(u"file"_s, QByteArray("x"));
    const Result r = runner({fixture("market.qst"), u"--resume-dir"_s, notAFolder + u"/resume"_s});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.json[u"text"_s], runner({fixture("market.qst")}).json[u"text"_s]);
    EXPECT_TRUE(r.err.contains(u"Место остановки не запомнено"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"папка не создаётся"_s)) << r.err.toStdString();
}

TEST(Runner, PlayInTheTerminalKeepsTheResumeFileAndAsksToGoOn)
{
    QuestDir dir;
    const QString quest =
        dir.write(u"q.qst"_s, QStringList{u"pln Прихожая."_s, u"btn Hall,В зал"_s, u"End"_s,
                                          u":Hall"_s, u"pln Зал."_s, u"btn Hall,Ещё"_s, u"End"_s});
    const QString resume = dir.path(u"resume"_s);
    const QStringList play = {u"--play"_s, quest, u"--resume-dir"_s, resume};
    const Result first = runner(play, "1\nq\n");
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    ASSERT_EQ(QDir(resume).entryList(QDir::Files).size(), 1);
    // Asked at the start: yes goes on where the reader stopped, no starts afresh.
    const auto afterQuestion = [](const Result& r) {
        return QString::fromUtf8(r.out).section(u"(д — да, н — нет)"_s, 1);
    };
    const Result yes = runner(play, "д\nq\n");
    EXPECT_TRUE(yes.out.contains("Продолжить с того места")) << yes.out.toStdString();
    EXPECT_TRUE(afterQuestion(yes).contains(u"Зал."_s)) << yes.out.toStdString();
    const Result no = runner(play, "н\nq\n");
    EXPECT_TRUE(afterQuestion(no).contains(u"Прихожая."_s)) << no.out.toStdString();
    EXPECT_FALSE(afterQuestion(no).contains(u"Зал."_s)) << no.out.toStdString();
}
