// SPDX-License-Identifier: GPL-3.0-or-later
// A run's trace: every line run with the number it has in its file, and every label search
// with the label line it found, also when lines come from what the game kept of the file
// and searches go through its index of label lines.
#include "support/game_fixture.h"
#include "interpreter/run_tracer.h"

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Event
{
    QString file;
    std::optional<qint64> line;
    QString text; // the line run, or "search LABEL"
    friend bool operator==(const Event&, const Event&) = default;
};

void PrintTo(const Event& e, std::ostream* out)
{
    *out << e.file.section(u'/', -1).toStdString() << ':' << (e.line ? *e.line : -1) << ": "
         << e.text.toStdString();
}

class RecordingTracer : public RunTracer
{
public:
    void lineRun(const QString& file, qint64 line, QStringView text) override
    {
        events.append({file, line, text.toString()});
    }
    void labelSearched(const QString& file, QStringView label, std::optional<qint64> line) override
    {
        events.append({file, line, u"search "_s + label.toString()});
    }
    QList<Event> events;
};

using TraceTest = GameTest;

} // namespace

TEST_F(TraceTest, LinesAndSearchesWithTheirNumbersInEitherEncoding)
{
    const QStringList quest = {
        u":Начало"_s,                 // 1
        u"x=x+1 & proc Описание"_s,   // 2
        u"if x<2 then goto начало"_s, // 3
        u"proc Нигде"_s,              // 4
        u"End"_s,                     // 5
        u":Описание"_s,               // 6
        u"pln sub"_s,                 // 7
        u"End"_s,                     // 8
    };
    QByteArray utf8 = "\xEF\xBB\xBF";
    for (const QString& line : quest)
        utf8 += line.toUtf8() + "\n";
    for (const QByteArray& bytes : {questBytes(quest), utf8}) {
        SCOPED_TRACE(bytes.startsWith("\xEF") ? "utf-8" : "windows-1251");
        const QString q = dir.write(u"q.qst"_s, bytes);
        RecordingTracer tracer;
        Game traced(host, 1);
        traced.setTracer(&tracer);
        ASSERT_TRUE(traced.startUp(q));
        const QList<Event> expected = {
            {q, 1, u":Начало"_s},
            {q, 2, u"x=x+1 & proc Описание"_s},
            {q, 6, u"search Описание"_s},
            {q, 7, u"pln sub"_s},
            {q, 8, u"End"_s},
            {q, 3, u"if x<2 then goto начало"_s},
            {q, 1, u"search начало"_s},
            // Again: these lines come from what the game kept, the searches from its index.
            {q, 2, u"x=x+1 & proc Описание"_s},
            {q, 6, u"search Описание"_s},
            {q, 7, u"pln sub"_s},
            {q, 8, u"End"_s},
            {q, 3, u"if x<2 then goto начало"_s},
            {q, 4, u"proc Нигде"_s},
            {q, std::nullopt, u"search Нигде"_s},
            {q, 5, u"End"_s},
        };
        EXPECT_EQ(tracer.events, expected);
        EXPECT_EQ(traced.state().screenText, u"sub \r\nsub \r\n"_s);
    }
}

TEST_F(TraceTest, ASavedGameIsTracedAsItsOwnFileUntilItsJumpIntoTheQuest)
{
    start({u"End"_s, u":Back"_s, u"pln back"_s, u"End"_s});
    const QString save = dir.write(u"s.Default.qsv"_s, QStringList{u"PerKill"_s, u"GoTo Back"_s});
    RecordingTracer tracer;
    game.setTracer(&tracer);
    ASSERT_TRUE(game.loadGame(save));
    EXPECT_EQ(tracer.events, (QList<Event>{{save, 1, u"PerKill"_s},
                                           {save, 2, u"GoTo Back"_s},
                                           {path, 2, u"search Back"_s},
                                           {path, 3, u"pln back"_s},
                                           {path, 4, u"End"_s}}));
}

TEST_F(TraceTest, EveryTracedLineIsTheLineOfItsNumber)
{
    // Jumps back and forth across a quest of some size, round after round: whatever path a
    // line or a search took, the number traced must be the number of the line in the file.
    QStringList quest{u"btn Far,go"_s,
                      u"End"_s,
                      u":Common"_s,
                      u"End"_s,
                      u":Near"_s,
                      u"n=n+1"_s,
                      u"if n<5 then goto Far"_s,
                      u"n=0 & btn Far,again"_s,
                      u"End"_s};
    for (int i = 0; i < 3000; ++i)
        quest << u":Room%1"_s.arg(i) << u"pln room %1 & x=%1"_s.arg(i) << u"End"_s;
    quest << u":Far"_s << u"proc Room2999"_s << u"goto Near"_s;
    start(quest);
    RecordingTracer tracer;
    game.setTracer(&tracer);
    ASSERT_TRUE(game.pressButton(0));
    ASSERT_TRUE(game.pressButton(0));
    qsizetype searches = 0;
    for (const Event& e : tracer.events) {
        SCOPED_TRACE(e.text.toStdString());
        ASSERT_TRUE(e.line);
        ASSERT_GE(*e.line, 1);
        ASSERT_LE(*e.line, quest.size());
        if (e.text.startsWith(u"search "_s)) {
            ++searches;
            EXPECT_EQ(quest[*e.line - 1].toUpper(), u":"_s + e.text.mid(7).toUpper());
        } else {
            EXPECT_EQ(quest[*e.line - 1], e.text);
        }
    }
    EXPECT_GT(searches, 20);
}

TEST_F(TraceTest, ATraceBegunInTheMiddleOfARunNumbersItsLinesRight)
{
    // The loop's lines run again from what was kept of them, untraced; the trace begins
    // while the message of "inv+" is up.
    start({u"btn Loop,go"_s, u"End"_s, u":Loop"_s, u"n=n+1"_s, u"if n<3 then goto Loop"_s,
           u"inv+ key"_s, u"pln after"_s, u"End"_s});
    RecordingTracer tracer;
    host.onMessage = [&] { game.setTracer(&tracer); };
    ASSERT_TRUE(game.pressButton(0));
    EXPECT_EQ(tracer.events, (QList<Event>{{path, 7, u"pln after"_s}, {path, 8, u"End"_s}}));
}
