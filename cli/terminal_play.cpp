// SPDX-License-Identifier: GPL-3.0-or-later
// terminal_play.cpp: the terminal front end and the reader's loop.
#include "cli/terminal_play.h"

#include "session/game_session.h"
#include "session/reader_messages.h"
#include "cli/run_trace.h"
#include "common/terminal_text.h"

#include <QStringList>

#include <optional>

#include <unistd.h>

namespace tarnwick::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

class Terminal
{
public:
    Terminal(std::FILE* in, std::FILE* out) : m_in(in), m_out(out) {}

    // Everything written is made printable: quest text is everywhere in it.
    void write(const QString& text)
    {
        writePrintable(m_out, text);
        std::fflush(m_out);
    }

    // One line without its line end; nothing at the end of input. Answers piped in are
    // echoed, so that a transcript reads like a session at the keyboard.
    std::optional<QString> readLine()
    {
        QByteArray line;
        int c;
        while ((c = std::fgetc(m_in)) != EOF && c != '\n')
            line.append(char(c));
        if (c == EOF && line.isEmpty())
            return std::nullopt;
        if (line.endsWith('\r'))
            line.chop(1);
        if (!isatty(fileno(m_in)))
            write(QString::fromUtf8(line) + u'\n');
        return QString::fromUtf8(line);
    }

private:
    std::FILE* m_in;
    std::FILE* m_out;
};

class TerminalFrontEnd : public SessionFrontEnd
{
public:
    explicit TerminalFrontEnd(Terminal& terminal) : m_terminal(terminal) {}

    MessageAnswer showMessage(const MessageBoxRequest& box) override
    {
        QString choices;
        switch (box.buttons) {
        case MessageButtons::Ok:
            choices = u"Enter — OK"_s;
            break;
        case MessageButtons::YesNo:
            choices = u"д — да, н — нет"_s;
            break;
        case MessageButtons::RetryCancel:
            choices = u"п — повтор, о — отмена"_s;
            break;
        }
        m_terminal.write(u"\n┌─ %1\n│ %2\n└─ (%3) "_s.arg(
            box.title, QString(box.prompt).replace(u"\n"_s, u"\n│ "_s), choices));
        const QString answer = m_terminal.readLine().value_or(QString()).trimmed().toLower();
        switch (box.buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return answer.startsWith(u'н') || answer.startsWith(u'n') ? MessageAnswer::No
                                                                      : MessageAnswer::Yes;
        case MessageButtons::RetryCancel:
            return answer.startsWith(u'о') || answer.startsWith(u'c') ? MessageAnswer::Cancel
                                                                      : MessageAnswer::Retry;
        }
        return MessageAnswer::Ok;
    }

    std::optional<QString> askSavePath(const FileDialogRequest& dialog) override
    {
        m_terminal.write(
            u"\n%1 (пустая строка — отмена) [%2] "_s.arg(dialog.title, dialog.fileName));
        const QString path = m_terminal.readLine().value_or(QString()).trimmed();
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    void stateChanged() override {}
    // The loop shows the screen after each move, and a stop of the turn as a line of its own:
    // what is left to tell is a place not kept.
    void turnEnded(const TurnReport& report) override
    {
        for (qsizetype i = report.stuck() ? 1 : 0; i < report.notices.size(); ++i)
            showMessage(report.notices[i]);
    }

private:
    Terminal& m_terminal;
};

QString screen(const GameState& state, QList<int>* buttonIndexes)
{
    QString text = u"\n════════════════════════════════════════\n"_s;
    text += QString(state.screenText).replace(u"\r\n"_s, u"\n"_s);
    if (!text.endsWith(u'\n'))
        text += u'\n';
    if (state.invMax() >= 0) {
        QStringList items;
        for (int i = 0; i <= state.invMax() && i < state.rows().size(); ++i)
            items += state.rows()[i].text.trimmed();
        text += u"\nИнвентарь: "_s + items.join(u"; "_s) + u'\n';
    }
    buttonIndexes->clear();
    text += u'\n';
    for (int i = 0; i < buttonCount; ++i) {
        if (!state.buttons[i].enabled)
            continue;
        buttonIndexes->append(i);
        text += u"  %1) %2\n"_s.arg(QString::number(buttonIndexes->size()),
                                    state.buttons[i].caption.trimmed());
    }
    if (buttonIndexes->isEmpty())
        text += u"  (выбора нет: n — новая игра)\n"_s;
    return text;
}

// One reader's game in the terminal: the screen, the question, the answer.
class TerminalSession
{
public:
    TerminalSession(const Options& options, quint32 seed, std::FILE* in, std::FILE* out)
        : m_terminal(in, out), m_frontEnd(m_terminal), m_tracer(stderr), m_session(m_frontEnd, seed)
    {
        m_session.setUserName(options.user);
        if (options.trace)
            m_session.setTracer(&m_tracer);
        // In play the limits guard each move of the reader, so a stuck quest can be left.
        m_session.setLimits(runLimits(options));
        // The reader is asked at the start, as the window asks, whether to go on from it.
        if (options.resumeDir)
            m_session.setResumeFolder(*options.resumeDir);
    }

    int play(const QString& quest)
    {
        if (!m_session.openQuest(quest)) {
            writePrintable(stderr, u"tarnwick-run: не удаётся открыть квест %1\n"_s.arg(quest));
            return 2;
        }
        reportStop();
        for (;;) {
            m_terminal.write(screen(m_session.state(), &m_buttons));
            m_terminal.write(
                u"Ваш выбор (номер, n — новая игра, l — загрузить игру, q — выход): "_s);
            const std::optional<QString> line = m_terminal.readLine();
            if (!line)
                m_terminal.write(u"\n"_s);
            if (!line || !move(line->trimmed().toLower()))
                return leave();
        }
    }

private:
    // One answer of the reader; false when they leave.
    bool move(const QString& answer)
    {
        bool isNumber = false;
        const int choice = answer.toInt(&isNumber);
        if (answer == u"q"_s || answer == u"й"_s)
            return false;
        if (answer == u"n"_s || answer == u"т"_s) {
            m_session.newGame();
        } else if (answer == u"l"_s || answer == u"д"_s) {
            m_terminal.write(u"Какое сохранение вы желаете загрузить? "_s);
            const QString path = m_terminal.readLine().value_or(QString()).trimmed();
            if (!path.isEmpty())
                m_session.loadGame(path);
        } else if (isNumber && choice >= 1 && choice <= m_buttons.size()) {
            m_session.pressChoice(m_buttons[choice - 1]);
        } else {
            m_terminal.write(u"Нет такого выбора.\n"_s);
            return true;
        }
        reportStop();
        return true;
    }

    // The state the last move left is the resume file's, or the reader is told why not.
    int leave()
    {
        m_session.flushResume();
        if (const std::optional<QString> why = m_session.resumeFailure()) {
            writePrintable(stderr,
                           u"tarnwick-run: %1: %2\n"_s.arg(resumeNotKept(*why).title, *why));
            return 4;
        }
        return 0;
    }

    void reportStop()
    {
        const Game& game = m_session.game();
        if (cutShort(game.lastStop()))
            m_terminal.write(stoppedTurnLine(game.lastStop(), game.linesRun(), game.linesRead()));
    }

    Terminal m_terminal;
    TerminalFrontEnd m_frontEnd;
    TraceWriter m_tracer;
    GameSession m_session;
    QList<int> m_buttons; // the button behind each number shown
};

} // namespace

int playInTerminal(const Options& options, quint32 seed, std::FILE* in, std::FILE* out)
{
    return TerminalSession(options, seed, in, out).play(options.quest);
}

} // namespace tarnwick::cli
