// SPDX-License-Identifier: GPL-3.0-or-later
// interpreter_bench.cpp: what a button press, a run of lines and a long "&" line cost.
// Run: build/bin/interpreter_bench (add --benchmark_filter=... to pick one).
#include "interpreter/game.h"
#include "interpreter/silent_host.h"
#include "interpreter/statement_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

QString writeQuest(const QTemporaryDir& dir, const QStringList& lines)
{
    const QString path = dir.filePath(u"bench.qst"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write((lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
    return path;
}

// Rooms of four lines each, about a hundred bytes, until the quest is size bytes long.
QStringList rooms(qint64 size)
{
    QStringList lines;
    qint64 bytes = 0;
    for (int i = 0; bytes < size; ++i) {
        lines << u":Room%1"_s.arg(i) << u"pln Room %1 text, a long corridor, dust"_s.arg(i)
              << u"btn Room%1,Next"_s.arg(i + 1) << u"End"_s;
        for (qsizetype k = lines.size() - 4; k < lines.size(); ++k)
            bytes += lines[k].size() + 2;
    }
    return lines;
}

// A button press costs two label searches: "Common" near the top, the button's label at
// the end of the quest. Found through the quest's index, they cost the same whatever the
// size of the quest (bytes).
void ButtonPressWithLabelAtTheEnd(benchmark::State& state)
{
    QTemporaryDir dir;
    const QStringList lines = QStringList{u"btn Last,Go"_s, u"End"_s, u":Common"_s, u"End"_s} +
                              rooms(state.range(0)) +
                              QStringList{u":Last"_s, u"btn Last,Again"_s, u"End"_s};
    SilentHost host;
    Game game(host, 1);
    game.startUp(writeQuest(dir, lines));
    game.pressButton(0); // the first search reads the whole quest once for its index
    for (auto _ : state)
        game.pressButton(0);
}
BENCHMARK(ButtonPressWithLabelAtTheEnd)->Arg(10'000)->Arg(10'000'000);

// A "goto" to the last label and one back to the first, in a loop that the quest runs
// itself; one iteration is one round.
void JumpToTheLastLabelAndBack(benchmark::State& state)
{
    QTemporaryDir dir;
    const QStringList lines = QStringList{u"btn Start,Go"_s,
                                          u"End"_s,
                                          u":Start"_s,
                                          u"X=0"_s,
                                          u":Top"_s,
                                          u"X=X+1"_s,
                                          u"if X<1000 then goto Last"_s,
                                          u"btn Start,Go"_s,
                                          u"End"_s} +
                              rooms(state.range(0)) + QStringList{u":Last"_s, u"goto Top"_s};
    SilentHost host;
    Game game(host, 1);
    game.startUp(writeQuest(dir, lines));
    game.pressButton(0);
    for (auto _ : state)
        game.pressButton(0); // 999 rounds
    state.SetItemsProcessed(state.iterations() * 999);
}
BENCHMARK(JumpToTheLastLabelAndBack)->Arg(10'000)->Arg(10'000'000);

// Lines run per second on a typical section: prints, a button, a proc.
void RunTypicalLines(benchmark::State& state)
{
    QTemporaryDir dir;
    QStringList lines{u"btn Room,Go"_s, u"End"_s, u":Room"_s};
    for (int i = 0; i < 100; ++i)
        lines << u"print The rain   beats on the roof, and the lamp is warm. "_s
              << u"pln  ; a comment"_s << u"p a & p b & p c"_s;
    lines << u"proc Sub"_s << u"btn Room,Again"_s << u"End"_s << u":Sub"_s << u"pln sub"_s
          << u"End"_s;
    SilentHost host;
    Game game(host, 1);
    game.startUp(writeQuest(dir, lines));
    for (auto _ : state) {
        const qint64 before = game.linesRun();
        game.pressButton(0);
        benchmark::DoNotOptimize(game.linesRun() - before);
    }
    state.SetItemsProcessed(state.iterations() * 305);
}
BENCHMARK(RunTypicalLines);

// A line of n "&" parts: the cost is proportional to the line, not to parts times length.
void AmpersandLine(benchmark::State& state)
{
    QString line;
    for (int i = 0; i < state.range(0); ++i)
        line += u"print ab & "_s;
    line += u"p end"_s;
    for (auto _ : state) {
        qsizetype total = 0;
        LineStatements statements(line);
        while (statements.next())
            total += statements.current().size();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * line.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(AmpersandLine)->Arg(1000)->Arg(10000)->Arg(100000);

// A long statement full of blank runs and commas to normalise.
void NormaliseLongLine(benchmark::State& state)
{
    QString line = u"pln"_s;
    for (int i = 0; i < state.range(0); ++i)
        line += u"  word ,  other,   "_s;
    for (auto _ : state) {
        StatementText text(line);
        text.normalise();
        benchmark::DoNotOptimize(text.view().size());
    }
    state.SetBytesProcessed(state.iterations() * line.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(NormaliseLongLine)->Arg(100)->Arg(10000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
