// SPDX-License-Identifier: GPL-3.0-or-later
// main.cpp: tarnwick-run, the headless runner: plays a quest with the same interpreter as
// the window, answers every dialog from its options and prints the final state as JSON.
#include "cli/json_report.h"
#include "cli/options.h"
#include "cli/run_trace.h"
#include "cli/runner_session.h"
#include "cli/terminal_play.h"
#include "cli/walkthrough_play.h"
#include "common/terminal_text.h"
#include "common/version.h"
#include "session/reader_messages.h"

#include <QCoreApplication>

#include <cstdio>
#include <variant>

using namespace tarnwick;
using namespace tarnwick::cli;
using namespace Qt::Literals::StringLiterals;

namespace {

void printError(const QString& text)
{
    writePrintable(stderr, u"tarnwick-run: "_s + text + u'\n');
}

template <typename... Ways> struct Overloaded : Ways...
{
    using Ways::operator()...;
};
template <typename... Ways> Overloaded(Ways...) -> Overloaded<Ways...>;

// An action is one call of the game, as the window's menu or buttons make it. False only
// for a press the game refused (the button was not enabled); a quest or saved game that
// cannot be read is a message in the report, as in the window.
bool apply(GameSession& session, const Action& action)
{
    const auto done = [](bool) { return true; };
    return std::visit(Overloaded{
                          [&](const PressButton& a) { return session.pressChoice(a.index); },
                          [&](const NewGame&) { return done(session.newGame()); },
                          [&](const LoadQuest& a) { return done(session.loadQuest(a.path)); },
                          [&](const LoadGame& a) { return done(session.loadGame(a.path)); },
                      },
                      action);
}

bool limitReached(const Game& game)
{
    return cutShort(game.lastStop()); // nothing else stops a turn of the runner's
}

// Applies the actions in order until a limit is reached. Nothing after a press the game
// refused (said on standard error); else the encoding of the quest opened at start, as its
// reading decided it until a Load quest.
std::optional<TextEncoding> applyActions(GameSession& session, const Options& options)
{
    const Game& game = session.game();
    TextEncoding encoding = game.state().questEncoding;
    bool startQuest = true;
    for (const Action& action : options.actions) {
        if (limitReached(game))
            break;
        if (!apply(session, action)) {
            const int index = std::get<PressButton>(action).index;
            printError(u"кнопка %1 не активна"_s.arg(QString::number(index)));
            return std::nullopt;
        }
        startQuest = startQuest && !std::holds_alternative<LoadQuest>(action);
        if (startQuest)
            encoding = game.state().questEncoding;
    }
    return encoding;
}

int runActions(const Options& options, quint32 seed)
{
    AnsweringFrontEnd frontEnd(options.saveTo);
    GameSession session(frontEnd, seed);
    TraceWriter tracer(stderr);
    setUpSession(session, options, options.trace ? &tracer : nullptr);
    if (!session.openQuest(options.quest)) {
        printError(u"не удаётся открыть квест %1"_s.arg(options.quest));
        return 2;
    }
    const std::optional<TextEncoding> encoding = applyActions(session, options);
    if (!encoding)
        return 2;
    writeJsonReport(
        {options.quest, options.user, session.game(), frontEnd.messages, *encoding},
        [](QByteArrayView piece) { std::fwrite(piece.data(), 1, size_t(piece.size()), stdout); });
    std::fflush(stdout);
    if (session.game().lastStop() == RunStop::StateTooLarge) // the limits given say the rest
        printError(stoppedTurnMessage(RunStop::StateTooLarge, 0, 0).prompt);
    // The state each action left is the file's, or the reader is told why it is not.
    session.flushResume();
    if (const std::optional<QString> why = session.resumeFailure()) {
        printError(resumeNotKept(*why).title + u": "_s + *why);
        return 4;
    }
    return limitReached(session.game()) ? 3 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const Result<Options> parsed = parseOptions(app.arguments().mid(1));
    if (!parsed) {
        printError(parsed.reason());
        writePrintable(stderr, usageText());
        return 2;
    }
    const Options& options = *parsed;
    if (options.help) {
        writePrintable(stdout, usageText());
        return 0;
    }
    if (options.version) {
        writePrintable(stdout, versionLine(u"tarnwick-run"));
        return 0;
    }
    const quint32 seed = options.seed.value_or(GameSession::clockSeed());
    if (options.play)
        return playInTerminal(options, seed, stdin, stdout);
    if (!options.walkthroughs.isEmpty())
        return testWalkthroughs(options, seed, stdout, stderr);
    return runActions(options, seed);
}
