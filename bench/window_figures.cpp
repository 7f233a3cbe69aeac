// SPDX-License-Identifier: GPL-3.0-or-later
// window_figures.cpp: the turns whose cost the window and the resume files are judged by,
// each set up first and then run once with callgrind's instrumentation on (run it with
// --instr-atstart=no; natively the markers do nothing), or timed side by side. The window is
// Qt's offscreen one unless QT_QPA_PLATFORM says otherwise.
//   window_figures resume-big-turn on|off   a turn of a game with 10 k items, 30 k variables
//   window_figures resume-small-turns off|on [TURNS]
//                                           turns that each change a variable, resume files
//                                           off or on (every turn handing its state)
//   window_figures window-turn-20k          a turn that fills the window with 20,000 lines
//   window_figures interpreter-turn-20k     the same turn of a session without a window
//   window_figures window-unchanged         the window at the end of a turn that changed nothing
//   window_figures text-document-20k        the long screen's text taken in by a QTextDocument
//                                           alone: the least any view built on it could cost
//   window_figures resume-wall [TURNS]      seconds of TURNS turns with resume files on and off
//   window_figures text-wall turn-20k|load-40k [ROUNDS]
//                                           milliseconds from a press of the 20,000-line
//                                           choice, or from Load game of a saved game whose
//                                           screen has 40,000 lines, until the text has been
//                                           painted: each round's times and their median
#include "session/game_session.h"
#include "game_window/game_window.h"
#include "saves/saved_game.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <valgrind/callgrind.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int screenLines = 20000;

// Answers every question with its default and draws nothing.
class QuietFrontEnd : public SessionFrontEnd
{
public:
    MessageAnswer showMessage(const MessageBoxRequest& box) override { return box.onEscape; }
    std::optional<QString> askSavePath(const FileDialogRequest&) override { return {}; }
    void stateChanged() override {}
    void turnEnded(const TurnReport&) override {}
};

class QuietDesktop : public Desktop
{
public:
    QString fileToOpen; // what the open dialog answers; none when empty
    std::optional<QString> openFile(QWidget*, const FileDialogRequest&) override
    {
        if (fileToOpen.isEmpty())
            return {};
        return fileToOpen;
    }
    std::optional<QString> saveFile(QWidget*, const FileDialogRequest&) override { return {}; }
    MessageAnswer message(QWidget*, const MessageBoxRequest& box) override { return box.onEscape; }
    QString askPassword(QWidget*, const QString&, const QString&) override { return {}; }
    bool waitForOtherCopy(QWidget*, const std::function<bool()>&) override { return false; }
    void quit() override {}
    QRect availableArea(const QWidget*) override { return QRect(0, 0, 1920, 1080); }
};

QString writeQuest(const QTemporaryDir& dir, const QStringList& lines)
{
    const QString path = dir.filePath(u"bench.qst"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(lines.join(u"\r\n"_s).toUtf8());
    return path;
}

// Only what runs in here is counted.
void measured(const std::function<void()>& turn)
{
    CALLGRIND_START_INSTRUMENTATION;
    turn();
    CALLGRIND_STOP_INSTRUMENTATION;
}

// Start: 10 k items and 30 k variables; "Turn" changes one variable.
QStringList bigStateQuest()
{
    QStringList q{u":Start"_s};
    for (int i = 1; i <= 10000; ++i)
        q << u"inv+ предмет номер %1"_s.arg(i);
    for (int i = 1; i <= 30000; ++i)
        q << u"V%1=%1"_s.arg(i);
    q << u"btn Turn,Дальше"_s << u"End"_s;
    q << u":Turn"_s << u"X=X+1"_s << u"btn Turn,Дальше"_s << u"End"_s;
    return q;
}

// "Long" fills the screen, "Short" leaves one line; both offer both again.
QStringList longScreenQuest()
{
    const QStringList buttons{u"btn Long,Длинный"_s, u"btn Short,Короткий"_s, u"End"_s};
    QStringList q{u":Start"_s, u"pln Начало"_s};
    q << buttons << u":Long"_s;
    for (int i = 1; i <= screenLines; ++i)
        q << u"pln Строка %1 длинного экрана, в которой есть что прочесть."_s.arg(i);
    q << buttons << u":Short"_s << u"pln Коротко"_s << buttons;
    return q;
}

// Whether a session keeps its resume files: on, every turn hands its state to the writer, and
// the writer calls back after each file, queued to the session's thread, as in the window.
enum Resume { Off, On };

// Sets the session up to keep its files in folder when `resume` says so. context: what the
// calls back are queued to, gone before the session (those left over are then dropped);
// written, when given, counts the files written.
void keepResume(GameSession& session, Resume resume, const QString& folder, QObject& context,
                std::atomic<int>* written = nullptr)
{
    if (resume == On) {
        session.setResumeFolder(folder);
        session.setResumeWritten([&session, &context, written] {
            if (written)
                ++*written;
            QMetaObject::invokeMethod(
                &context, [&session] { session.tellResumeFailure(); }, Qt::QueuedConnection);
        });
    }
    session.setAskToResume(false);
}

// The quest's first choice pressed once, then `turns` times more, measured.
int resumeTurns(const QStringList& quest, int turns, Resume resume)
{
    QTemporaryDir dir;
    QuietFrontEnd front;
    GameSession session(front, 1);
    QObject context;
    keepResume(session, resume, dir.filePath(u"resume"_s), context);
    if (!session.openQuest(writeQuest(dir, quest)) || !session.pressChoice(0))
        return 1;
    session.flushResume();
    measured([&] {
        for (int i = 0; i < turns; ++i)
            session.pressChoice(0);
    });
    session.flushResume();
    return 0;
}

// Each turn changes one variable.
const QStringList smallQuest{u":Start"_s, u"btn T,Дальше"_s, u"End"_s, u":T"_s,
                             u"X=X+1"_s,  u"btn T,Дальше"_s, u"End"_s};

// A window on the long-screen quest after Long and Short ran once (their lines read).
int onLongScreen(const std::function<void(GameWindow&)>& run)
{
    QTemporaryDir dir;
    QuietDesktop desktop;
    GameSession session(1);
    GameWindow window(desktop, session, dir.path());
    window.start(writeQuest(dir, longScreenQuest()));
    window.show();
    window.pressChoice(0);
    window.pressChoice(1);
    run(window);
    return session.state().screenText.size() > 0 ? 0 : 1;
}

int interpreterTurn20k()
{
    QTemporaryDir dir;
    QuietFrontEnd front;
    GameSession session(front, 1);
    session.openQuest(writeQuest(dir, longScreenQuest()));
    session.pressChoice(0);
    session.pressChoice(1);
    measured([&] { session.pressChoice(0); });
    return 0;
}

// The text the window's turn gives its text widget, given to a document of its own: no widget,
// no layout, no undo.
int textDocument20k()
{
    QTemporaryDir dir;
    QuietFrontEnd front;
    GameSession session(front, 1);
    session.openQuest(writeQuest(dir, longScreenQuest()));
    session.pressChoice(0);
    const QString shown = QString(session.state().screenText).replace(u"\r\n"_s, u"\n"_s);
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    measured([&] { document.setPlainText(shown); });
    return document.blockCount() > screenLines ? 0 : 1;
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Turns that each change a variable, resume files off and on in turn, 21 rounds: the median
// of each. On, every turn hands its state, and the writer calls back as in the window (the
// call back runs between turns there, after the timing here). Each round's turns start with
// nothing left to write; the files' own thread is waited for after the timing.
int resumeWall(int turns)
{
    QTemporaryDir dir;
    const QString quest = writeQuest(dir, smallQuest);
    std::array<std::vector<double>, 2> seconds;
    std::atomic<int> written = 0;  // files, with resume files on
    std::vector<int> filesWritten; // of them, while the turns ran
    for (int round = 0; round < 21; ++round) {
        for (const Resume mode : {Off, On}) {
            QuietFrontEnd front;
            GameSession session(front, 1);
            QObject context;
            keepResume(session, mode, dir.filePath(u"resume"_s), context, &written);
            session.openQuest(quest);
            session.flushResume();
            // Both start after the same pause: waiting for the disk above puts the thread to
            // sleep when resume files are on, which slows what comes next.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const int before = written;
            seconds[mode].push_back(secondsOf([&] {
                for (int i = 0; i < turns; ++i)
                    session.pressChoice(0);
            }));
            if (mode == On)
                filesWritten.push_back(written - before);
            session.flushResume();
            QCoreApplication::processEvents();
        }
    }
    std::array<double, 2> median;
    for (int mode = Off; mode <= On; ++mode) {
        std::sort(seconds[mode].begin(), seconds[mode].end());
        median[mode] = seconds[mode][seconds[mode].size() / 2];
    }
    std::sort(filesWritten.begin(), filesWritten.end());
    std::printf("%d turns: resume off %.4f s; on %.4f s, ratio %.3f (%d files written meanwhile)\n",
                turns, median[Off], median[On], median[On] / median[Off],
                filesWritten[filesWritten.size() / 2]);
    return 0;
}

// Sees the paint of the widget it watches. The paint itself runs right after the filter, in
// the same delivery, and the window's backing store is flushed after it, before the event
// loop's pass returns.
class PaintSeen : public QObject
{
public:
    explicit PaintSeen(QWidget* watched) { watched->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

// Milliseconds from the start of work until the event loop, run as the reader's runs, has
// painted the text's viewport; -1 when it has not within ten seconds.
double msUntilPainted(QWidget* viewport, const std::function<void()>& work)
{
    PaintSeen paint(viewport);
    QTimer wake; // the loop waits for events; this keeps it from waiting forever
    wake.start(100);
    const QDeadlineTimer deadline(10000);
    const auto start = std::chrono::steady_clock::now();
    work();
    while (!paint.seen && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto end = std::chrono::steady_clock::now();
    return paint.seen ? std::chrono::duration<double, std::milli>(end - start).count() : -1;
}

// The window on the long-screen quest, shown and painted, Long and Short pressed once; then
// rounds of: Short pressed (untimed, so the text changes), and the timed step. "turn-20k":
// Long pressed, a screen of 20,000 lines. "load-40k": Load game of a saved game whose screen
// has 40,000 lines (Long's lines twice), the saved game chosen in the open dialog.
int textWall(const QByteArray& step, int rounds)
{
    if (step != "turn-20k" && step != "load-40k")
        return 2;
    QTemporaryDir dir;
    QuietDesktop desktop;
    GameSession session(1);
    GameWindow window(desktop, session, dir.path());
    window.start(writeQuest(dir, longScreenQuest()));
    auto* text = window.findChild<QAbstractScrollArea*>(u"narrative"_s);
    if (!text || msUntilPainted(text->viewport(), [&] { window.show(); }) < 0)
        return 1;
    window.pressChoice(0);
    if (step == "load-40k") {
        SavedState saved = savedStateOf(session.state());
        saved.screenText += saved.screenText;
        desktop.fileToOpen = dir.filePath(u"long.qsv"_s);
        QFile file(desktop.fileToOpen);
        if (!file.open(QIODevice::WriteOnly) || file.write(savedGameBytes(saved, {})) < 0)
            return 1;
    }
    std::vector<double> ms;
    for (int round = 0; round <= rounds; ++round) {
        if (msUntilPainted(text->viewport(), [&] { window.pressChoice(1); }) < 0)
            return 1;
        const double took = msUntilPainted(text->viewport(), [&] {
            if (step == "turn-20k")
                window.pressChoice(0);
            else
                window.loadGame();
        });
        if (took < 0)
            return 1;
        if (round > 0) // the first is the warm-up
            ms.push_back(took);
    }
    const qsizetype lines = session.state().screenText.count(u"\r\n"_s);
    std::printf("text-wall %s (%lld lines):", step.constData(), static_cast<long long>(lines));
    for (const double m : ms)
        std::printf(" %.1f", m);
    std::sort(ms.begin(), ms.end());
    std::printf(" ms; median %.1f ms\n", ms[ms.size() / 2]);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // drawn in memory, never on a display
    QApplication app(argc, argv);
    const QString figure = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (figure == u"resume-big-turn"_s)
        return resumeTurns(bigStateQuest(), 1, argc > 2 && qstrcmp(argv[2], "off") == 0 ? Off : On);
    if (figure == u"resume-small-turns"_s && argc > 2)
        return resumeTurns(smallQuest, argc > 3 ? std::atoi(argv[3]) : 200,
                           qstrcmp(argv[2], "off") == 0 ? Off : On);
    if (figure == u"window-turn-20k"_s)
        return onLongScreen([](GameWindow& w) { measured([&] { w.pressChoice(0); }); });
    if (figure == u"interpreter-turn-20k"_s)
        return interpreterTurn20k();
    if (figure == u"window-unchanged"_s)
        return onLongScreen([](GameWindow& w) {
            w.pressChoice(0);
            // The same 20,000 lines made anew; window_figures.sh counts the window's part
            // (GameWindow::turnEnded) alone.
            measured([&] { w.pressChoice(0); });
        });
    if (figure == u"text-document-20k"_s)
        return textDocument20k();
    if (figure == u"text-wall"_s && argc > 2)
        return textWall(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 11);
    if (figure == u"resume-wall"_s)
        return resumeWall(argc > 2 ? std::atoi(argv[2]) : 200);
    std::fprintf(stderr, "window_figures: no such figure\n");
    return 2;
}
