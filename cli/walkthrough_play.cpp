// SPDX-License-Identifier: GPL-3.0-or-later
// walkthrough_play.cpp: playing walkthroughs, and the lines their plays ran, as the trace of
// each run tells them.
#include "cli/walkthrough_play.h"

#include "checker/quest_check.h"
#include "cli/check_report.h"
#include "cli/run_trace.h"
#include "cli/runner_session.h"
#include "cli/walkthrough.h"
#include "common/terminal_text.h"
#include "session/reader_messages.h"

#include <QSet>

namespace tarnwick::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// The lines of one file that runs ran, told by the game's tracer; every call is passed on to
// the trace the options ask for, if any.
class LinesReached : public RunTracer
{
public:
    LinesReached(const QString& file, RunTracer* next) : m_file(file), m_next(next) {}

    void lineRun(const QString& file, qint64 line, QStringView text) override
    {
        if (file == m_file)
            m_lines.insert(line);
        if (m_next)
            m_next->lineRun(file, line, text);
    }
    void labelSearched(const QString& file, QStringView label, std::optional<qint64> line) override
    {
        if (m_next)
            m_next->labelSearched(file, label, line);
    }
    bool reached(qint64 line) const { return m_lines.contains(line); }

private:
    QString m_file;
    RunTracer* m_next;
    QSet<qint64> m_lines;
};

struct PlayOutcome
{
    int status = 0;
    QString message; // why it did not pass: "WALK:LINE: …"
};

PlayOutcome differs(const Walkthrough& walk, qint64 line, int status, const QString& why)
{
    return {status, u"%1:%2: %3"_s.arg(walk.path, QString::number(line), why)};
}

// The quest's run stopped at a limit, said as the window's message box says it.
QString stopped(const Game& game)
{
    return stoppedTurnMessage(game.lastStop(), game.linesRun(), game.linesRead()).prompt;
}

// The walkthrough played on a new game of the quest, step by step, until a step differs or a
// limit stops the quest (at the press that ran into it, or the first step for the start); the
// message boxes a step expects are those since the last press.
PlayOutcome play(const Walkthrough& walk, const Options& options, quint32 seed, RunTracer* tracer)
{
    AnsweringFrontEnd frontEnd(options.saveTo);
    GameSession session(frontEnd, seed);
    setUpSession(session, options, tracer);
    if (!session.openQuest(options.quest))
        return {2, u"не удаётся открыть квест %1"_s.arg(options.quest)};
    const Game& game = session.game();
    if (cutShort(game.lastStop()))
        return differs(walk, walk.steps.empty() ? 1 : walk.steps.front().line, 3, stopped(game));
    qsizetype boxesBefore = 0;
    for (const WalkStep& step : walk.steps) {
        if (step.kind != WalkStep::Kind::Press) {
            const std::span<const MessageBoxRequest> boxes(frontEnd.messages.constData() +
                                                               boxesBefore,
                                                           frontEnd.messages.size() - boxesBefore);
            if (const std::optional<QString> why = unmetExpectation(step, game.state(), boxes))
                return differs(walk, step.line, 1, *why);
            continue;
        }
        const Result<int> button = buttonToPress(step, game.state());
        if (!button)
            return differs(walk, step.line, 1, button.reason());
        boxesBefore = frontEnd.messages.size();
        session.pressChoice(*button); // enabled: buttonToPress found it so
        if (cutShort(game.lastStop()))
            return differs(walk, step.line, 3, stopped(game));
    }
    return {};
}

qsizetype presses(const Walkthrough& walk)
{
    return std::count_if(walk.steps.begin(), walk.steps.end(),
                         [](const WalkStep& s) { return s.kind == WalkStep::Kind::Press; });
}

// The statement lines of the quest that no play reached, as notes; false when the quest
// cannot be read.
bool writeLinesNotReached(const Options& options, const LinesReached& reached, std::FILE* out,
                          std::FILE* err)
{
    const Result<QuestCheck> check = checkQuest(options.quest);
    if (!check) {
        writePrintable(err, u"tarnwick-run: %1: %2\n"_s.arg(options.quest, check.reason()));
        return false;
    }
    qsizetype notReached = 0;
    for (const qint64 line : check->statementLines) {
        if (reached.reached(line))
            continue;
        ++notReached;
        writePrintable(out, findingLine(options.quest, {line, Severity::Note,
                                                        u"no walkthrough reaches this line"_s}));
    }
    const qsizetype all = qsizetype(check->statementLines.size());
    writePrintable(out, u"%1: %2 of %3 statement lines reached by %4 walkthrough%5\n"_s.arg(
                            options.quest, QString::number(all - notReached), QString::number(all),
                            QString::number(options.walkthroughs.size()),
                            options.walkthroughs.size() == 1 ? QString() : u"s"_s));
    return true;
}

} // namespace

int testWalkthroughs(const Options& options, quint32 seed, std::FILE* out, std::FILE* err)
{
    TraceWriter trace(stderr);
    LinesReached reached(options.quest, options.trace ? &trace : nullptr);
    // Without --coverage no line is followed: the game runs as fast as it can.
    RunTracer* tracer = nullptr;
    if (options.coverage)
        tracer = &reached;
    else if (options.trace)
        tracer = &trace;
    for (const QString& path : options.walkthroughs) {
        const Result<Walkthrough> walk = readWalkthrough(path);
        if (!walk) { // in the form editors jump from, as the checker's findings
            writePrintable(err, walk.reason() + u'\n');
            return 2;
        }
        const PlayOutcome outcome = play(*walk, options, seed, tracer);
        if (outcome.status == 2) {
            writePrintable(err, u"tarnwick-run: "_s + outcome.message + u'\n');
            return 2;
        }
        if (outcome.status != 0) {
            writePrintable(out, outcome.message + u'\n');
            return outcome.status;
        }
        const qsizetype pressed = presses(*walk);
        const qsizetype steps = qsizetype(walk->steps.size());
        writePrintable(out, u"%1: passed, %2 step%3 (%4 press%5)\n"_s.arg(
                                path, QString::number(steps), steps == 1 ? u""_s : u"s"_s,
                                QString::number(pressed), pressed == 1 ? u""_s : u"es"_s));
    }
    if (options.coverage && !writeLinesNotReached(options, reached, out, err))
        return 2;
    return 0;
}

} // namespace tarnwick::cli
