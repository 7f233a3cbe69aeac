// main.cpp: tarnwick-run, the headless runner: plays a quest with the same interpreter as
// the window, answers every dialog from its options and prints the final state as JSON.
#include "game.h"
#include "json_report.h"
#include "options.h"
#include "run_trace.h"
#include "saved_game.h"
#include "terminal_play.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <type_traits>

using namespace tarnwick;
using namespace tarnwick::cli;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every message box is answered OK and kept for the report; the save dialog answers the
// path given with --save-to, or cancels.
class RecordingHost : public Host
{
public:
    explicit RecordingHost(std::optional<QString> savePath) : m_savePath(std::move(savePath)) {}

    MessageAnswer showMessage(const MessageBoxRequest& box) override
    {
        messages.append(box);
        return MessageAnswer::Ok;
    }
    std::optional<QString> askSavePath(const QString&) override { return m_savePath; }
    void stateChanged() override {}

    QList<MessageBoxRequest> messages;

private:
    std::optional<QString> m_savePath;
};

void printError(const QString& text)
{
    const QByteArray bytes = (u"tarnwick-run: "_s + text + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

int runActions(const Options& options, quint32 seed)
{
    RecordingHost host(options.saveTo);
    SavedGameWriter writer(options.user);
    Game game(host, seed, &writer);
    TraceWriter tracer(stderr);
    if (options.trace)
        game.setTracer(&tracer);
    game.setLimits({options.maxLines, options.maxRead}, LimitScope::Whole); // over all actions
    if (!game.startUp(options.quest)) {
        printError(u"не удаётся открыть квест %1"_s.arg(options.quest));
        return 2;
    }
    const TextEncoding encoding = game.state().questEncoding; // a later Load quest may change it
    const auto limitReached = [&game] {
        return game.lastStop() == RunStop::LineBudget || game.lastStop() == RunStop::ReadBudget;
    };
    for (const Action& action : options.actions) {
        if (limitReached())
            break;
        int status = 0;
        std::visit(
            [&](const auto& a) {
                using A = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<A, PressButton>) {
                    if (!game.pressButton(a.index)) {
                        printError(u"кнопка %1 не активна"_s.arg(QString::number(a.index)));
                        status = 2;
                    }
                } else if constexpr (std::is_same_v<A, NewGame>) {
                    game.newGame();
                } else if constexpr (std::is_same_v<A, LoadQuest>) {
                    game.loadQuest(a.path);
                } else if constexpr (std::is_same_v<A, LoadGame>) {
                    game.loadGame(a.path);
                }
            },
            action);
        if (status != 0)
            return status;
    }
    const QByteArray report =
        jsonReport({options.quest, options.user, game, host.messages, encoding});
    std::fwrite(report.constData(), 1, size_t(report.size()), stdout);
    return limitReached() ? 3 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const Result<Options> parsed = parseOptions(app.arguments().mid(1));
    if (!parsed) {
        printError(parsed.reason());
        std::fputs(usageText().toLocal8Bit().constData(), stderr);
        return 2;
    }
    const Options& options = *parsed;
    if (options.help) {
        std::fputs(usageText().toUtf8().constData(), stdout);
        return 0;
    }
    const quint32 seed =
        options.seed.value_or(quint32(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFFu));
    if (options.play)
        return playInTerminal(options, seed, stdin, stdout);
    return runActions(options, seed);
}
