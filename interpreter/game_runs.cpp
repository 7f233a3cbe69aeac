// game_runs.cpp: RunNext, SeekLabel and CallProc: running script streams and finding labels.
// A run is a loop over lines, so the call depth grows only with nested "proc" calls.
#include "game.h"

#include "text_helpers.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QChar blank = u' ';

// The line padded with a blank on each side and every run of blanks made one blank.
QString collapsedLabelLine(QStringView line)
{
    QString out;
    out.reserve(line.size() + 2);
    out.append(blank);
    for (QChar c : line)
        if (c != blank || out.back() != blank)
            out.append(c);
    if (out.back() != blank)
        out.append(blank);
    return out;
}

// wanted is " :" + label + " ", upper-cased.
bool isLabelLine(QStringView line, const QString& wanted)
{
    // Padded and collapsed, a label line begins with " :": skip the rest cheaply.
    qsizetype i = 0;
    while (i < line.size() && line[i] == blank)
        ++i;
    if (i == line.size() || line[i] != u':')
        return false;
    return UCase(collapsedLabelLine(line)) == wanted;
}

} // namespace

std::optional<QString> Game::readLine(int n)
{
    if (stopped() || m_streams.atEnd(n))
        return std::nullopt;
    // Searching counts as much as running: a "goto" loop over a long quest reads far more
    // lines than it runs.
    const auto usedUp = [](qint64 limit, qint64 count) { return limit >= 0 && count >= limit; };
    if (usedUp(m_limits.linesRead, m_linesRead) || usedUp(m_limits.bytesRead, m_bytesRead)) {
        m_stop = RunStop::ReadBudget;
        return std::nullopt;
    }
    QString line = m_streams.readLine(n);
    ++m_linesRead;
    m_bytesRead += line.size() + 1;
    return line;
}

void Game::RunNext(int n)
{
    int k = n;
    for (;;) {
        if (stopped() || m_streams.atEnd(k))
            return;
        if (m_limits.linesRun >= 0 && m_linesRun >= m_limits.linesRun) {
            m_stop = RunStop::LineBudget;
            return;
        }
        std::optional<QString> line = readLine(k);
        if (!line)
            return;
        ++m_linesRun; // counted across nested runs, so a runaway "proc" chain still stops
        const RunResult result = Execute(std::move(*line), true, k);
        if (result.stream == 0)
            return;
        k = result.stream;
    }
}

void Game::SeekLabel(QStringView label, int n)
{
    if (!openQuest(n))
        return;
    if (label.endsWith(blank))
        label.chop(1); // the padding blank of the statement, only that one
    QString wanted = u" :"_s;
    wanted += label;
    wanted += blank;
    wanted = UCase(wanted);
    while (const std::optional<QString> line = readLine(n))
        if (isLabelLine(*line, wanted))
            return;
}

void Game::CallProc(QStringView label)
{
    const int n = m_streams.lowestFree();
    if (n == 0) {
        fail({u"Вызовы «proc» вложены слишком глубоко: заняты все %1 номеров файлов. "
              u"Ход остановлен."_s.arg(lastStream),
              u"Слишком глубокая вложенность"_s, MessageButtons::Ok, MessageIcon::Exclamation});
        return;
    }
    if (!openQuest(n))
        return;
    SeekLabel(label, n);
    RunNext(n);
    m_streams.close(n);
}

} // namespace tarnwick
