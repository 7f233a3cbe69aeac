// game_runs.cpp: RunNext, SeekLabel and CallProc: running script streams and finding labels.
// A run is a loop over lines, so the call depth grows only with nested "proc" calls.
// A search finds its label line through the index of the quest file, and a line that runs
// again is taken as it was compiled before; both give exactly what reading the file from
// its first line gives, and are counted as the lines that reading would read.
#include "game.h"

#include "text_helpers.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// wanted is the label form of the label looked for.
bool isLabelLine(QStringView line, const QString& wanted)
{
    // A label line begins with a colon after its blanks: skip the rest cheaply.
    qsizetype i = 0;
    while (i < line.size() && line[i] == u' ')
        ++i;
    return i < line.size() && line[i] == u':' && labelForm(line) == wanted;
}

bool usedUp(qint64 limit, qint64 count)
{
    return limit >= 0 && count >= limit;
}

} // namespace

bool Game::mayRead()
{
    // Searching counts as much as running: a "goto" loop over a long quest reads far more
    // lines than it runs.
    if (usedUp(m_limits.linesRead, m_linesRead) || usedUp(m_limits.bytesRead, m_bytesRead)) {
        m_stop = RunStop::ReadBudget;
        return false;
    }
    return true;
}

std::optional<QString> Game::readLine(int n)
{
    if (stopped() || m_streams.atEnd(n) || !mayRead())
        return std::nullopt;
    const qint64 at = m_streams.offset(n);
    QString line = m_streams.readLine(n);
    ++m_linesRead;
    m_bytesRead += m_streams.offset(n) - at;
    return line;
}

std::shared_ptr<const CompiledLine> Game::nextLine(int n)
{
    if (stopped() || m_streams.atEnd(n) || !mayRead())
        return nullptr;
    const qint64 at = m_streams.offset(n);
    const bool quest = m_questFile.identity() && m_streams.identity(n) == m_questFile.identity();
    ++m_linesRead;
    if (quest) {
        if (const QuestFile::Line* kept = m_questFile.line(at)) {
            m_streams.seek(n, kept->after);
            m_bytesRead += kept->after - at;
            return kept->compiled;
        }
    }
    QString text = m_streams.readLine(n);
    const qint64 after = m_streams.offset(n);
    m_bytesRead += after - at;
    const qsizetype characters = text.size();
    auto compiled = std::make_shared<const CompiledLine>(std::move(text));
    if (quest)
        m_questFile.keep(at, characters, {compiled, after});
    return compiled;
}

void Game::RunNext(int n)
{
    int k = n;
    for (;;) {
        if (stopped() || m_streams.atEnd(k))
            return;
        if (usedUp(m_limits.linesRun, m_linesRun)) {
            m_stop = RunStop::LineBudget;
            return;
        }
        const std::shared_ptr<const CompiledLine> line = nextLine(k);
        if (!line)
            return;
        ++m_linesRun; // counted across nested runs, so a runaway "proc" chain still stops
        const RunResult result = execute(*line, true, k);
        if (result.stream == 0)
            return;
        k = result.stream;
    }
}

void Game::SeekLabel(QStringView label, int n)
{
    const QString wanted = wantedLabelForm(label);
    // Stream n reads the quest file as it is now: the open file when it is that file, else
    // the file opened anew.
    const std::optional<FileIdentity> quest = m_questFile.refresh(m_state.QuestPath);
    if (!quest || m_streams.identity(n) != quest) {
        if (!openQuest(n))
            return;
    }
    if (quest && m_streams.identity(n) == quest && seekThroughIndex(wanted, n))
        return;
    // The file from its first line, as a search without an index reads it.
    m_streams.seek(n, 0);
    while (const std::optional<QString> line = readLine(n))
        if (isLabelLine(*line, wanted))
            return;
}

bool Game::seekThroughIndex(const QString& wanted, int n)
{
    const LabelIndex* labels = m_questFile.labels();
    if (!labels)
        return false;
    // A search counts the lines up to its label line, or the whole file; one that would
    // reach a limit on the way is left to the reading search, which stops where it must.
    const auto counted = [&](qint64 lines, qint64 bytes) {
        const auto fits = [](qint64 limit, qint64 count) { return limit < 0 || count <= limit; };
        if (!fits(m_limits.linesRead, m_linesRead + lines) ||
            !fits(m_limits.bytesRead, m_bytesRead + bytes))
            return false;
        m_linesRead += lines;
        m_bytesRead += bytes;
        return true;
    };
    for (const LabelLine& candidate : labels->candidates(LabelIndex::keyOf(wanted))) {
        m_streams.seek(n, candidate.start);
        const QString form = labelForm(m_streams.readLine(n));
        if (LabelIndex::keyOf(form) != candidate.key) { // not the file that was scanned
            m_questFile.forget();
            return false;
        }
        if (form == wanted) // else only the key was the same
            return counted(candidate.line + 1, candidate.after);
    }
    m_streams.seek(n, labels->identity().size);
    return counted(labels->lineCount(), labels->identity().size);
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
