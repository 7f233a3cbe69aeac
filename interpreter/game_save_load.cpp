// SPDX-License-Identifier: GPL-3.0-or-later
// game_save_load.cpp: the "save" statement (and the menu's save, which writes the same) and
// the Load game command. A saved game is itself a script: loading runs it on a stream of its
// own, and its "GoTo " line moves that stream into the current quest.
//
// Most of a saved game is its items and its variables, a line each: "Inv+ name" and
// "NAME= 12.5 " as the writer makes them. Such a line is carried out directly, as its
// compiled form would be, without being compiled: the statement it makes is known from its
// text alone (runFrom asks so of each line of a file that is not the quest). Every other line
// runs as any line does.
#include "interpreter/game.h"

#include "interpreter/game_private.h"
#include "interpreter/numbers.h"
#include "interpreter/regular_file.h"
#include "interpreter/upper_case.h"

#include <QVarLengthArray>

#include <algorithm>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// An item's name as it follows "Inv+ " in a line that is one "inv+" statement of it alone:
// no comma, ";" (a comment), "&" (a split) or "=" (an assignment too), and no blank at
// either end or next to another, which the normaliser would take away.
bool isPlainItemName(QStringView name)
{
    if (name.isEmpty() || name.front() == u' ' || name.back() == u' ')
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // A blank is never the last character: name[i + 1] is there.
        if (c == u',' || c == u';' || c == u'&' || c == u'=' || (c == u' ' && name[i + 1] == u' '))
            return false;
    }
    return true;
}

// A variable's name before the "=" of a line that is one assignment of a number to it:
// no blank, comma, ";" or "&".
bool isPlainVariableName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (c == u' ' || c == u',' || c == u';' || c == u'&')
            return false;
    return true;
}

// The value after the "=" as the writer makes it, " D " or "0-D " with D a number of digits
// and points: what the expression "D" or "0-D" gives. Nothing for any other text.
std::optional<float> writtenValue(QStringView text)
{
    const bool negative = text.startsWith(u"0-");
    if (!negative && !text.startsWith(u' '))
        return std::nullopt;
    text = text.sliced(negative ? 2 : 1);
    if (!text.endsWith(u' '))
        return std::nullopt;
    text.chop(1);
    const bool digits = std::all_of(text.begin(), text.end(),
                                    [](QChar c) { return c == u'.' || (c >= u'0' && c <= u'9'); });
    if (!digits || !isNumber(text)) // "1.2.3" is a name
        return std::nullopt;
    const float number = nearestFloat(leadingNumber(text));
    const float zero = 0; // the "0" before the "-", a number itself
    return negative ? zero - number : number;
}

} // namespace

void Game::saveGame(const QString& label)
{
    if (!m_saveWriter)
        return;
    m_host.stateChanged(); // the reader sees what is saved
    askAndWrite(label);
}

void Game::saveBetweenTurns()
{
    if (!m_saveWriter || m_running)
        return;
    askAndWrite(QString()); // the screen as the last turn left it is drawn already
}

void Game::askAndWrite(const QString& label)
{
    const std::optional<QString> chosen = m_host.askSavePath(m_saveFileName);
    m_questLookedAt = false;
    if (!chosen)
        return; // cancelled: the dialog keeps the name it had
    m_saveFileName = *chosen;
    if (chosen->isEmpty())
        return;
    noteQuestEncoding(); // the save is written in it
    const Result<QString> written = m_saveWriter->write(*chosen, m_state, label);
    if (!written)
        tell({GameEvent::Kind::SaveNotWritten, {}, written.reason()});
}

bool Game::loadGame(const QString& path)
{
    m_meter.stopFor(RunStop::None); // what the host is told of now belongs to this start
    if (!isReadableRegularFile(path)) {
        tell({GameEvent::Kind::SavedGameUnreadable, {}, path});
        return false;
    }
    run([this, &path] { runFile(path); });
    return true;
}

void Game::runFile(const QString& path)
{
    const int n = streams().lowestFree();
    if (n == 0 || !streams().open(n, path))
        return;
    runFrom(n);         // its item and variable lines as the writer makes them run as written
    streams().close(n); // whatever file it holds by then
}

bool Game::ranAsWritten(QStringView line)
{
    if (line.startsWith(u"Inv+ ")) {
        const QStringView name = line.sliced(5);
        if (!isPlainItemName(name))
            return false;
        // The statement's argument: the name and the blank that pads the statement.
        QString argument(name.size() + 1, Qt::Uninitialized);
        std::copy(name.begin(), name.end(), argument.data());
        argument.data()[name.size()] = u' ';
        tell(gainItem(m_state, argument));
        return true;
    }
    const qsizetype equals = findChar(line, u'=');
    if (equals < 0 || !isPlainVariableName(line.first(equals)))
        return false;
    const std::optional<float> value = writtenValue(line.sliced(equals + 1));
    if (!value)
        return false;
    // The assignment upper-cases the name; the number names no variable.
    QVarLengthArray<QChar, 64> name(equals);
    for (qsizetype i = 0; i < equals; ++i)
        name[i] = upperCase(line[i]);
    m_state.value(m_state.slot(QStringView(name.data(), name.size()))) = *value;
    return true;
}

} // namespace tarnwick
