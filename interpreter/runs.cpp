// runs.cpp: RunNext, SeekLabel and CallProc: running script streams and finding labels.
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

void Game::RunNext(int n)
{
    int k = n;
    for (;;) {
        if (stopped() || m_streams.atEnd(k))
            return;
        if (m_lineBudget >= 0 && m_linesRun >= m_lineBudget) {
            m_stop = RunStop::LineBudget;
            return;
        }
        QString line = m_streams.readLine(k);
        ++m_linesRun; // counted across nested runs, so a runaway "proc" chain still stops
        const RunResult result = Execute(std::move(line), true, k);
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
    while (!m_streams.atEnd(n))
        if (isLabelLine(m_streams.readLine(n), wanted))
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
