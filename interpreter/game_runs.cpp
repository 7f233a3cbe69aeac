// SPDX-License-Identifier: GPL-3.0-or-later
// game_runs.cpp: runFrom, seekLabel and callSection: running script streams and finding labels.
// A run is a loop over lines, so the call depth grows only with nested "proc" calls.
// A search finds its label line through the index of the quest file, and a line that runs
// again is taken as it was compiled before; both give exactly what reading the file from
// its first line gives. The read limits count what is read: the scan that makes the index
// (its lines, once per state of the file), the label line a jump lands on, each line a
// search without the index passes, and each line run.
#include "game.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// wanted is the label form of the label looked for.
bool isLabelLine(QStringView line, const QString& wanted)
{
    return mayBeLabelLine(line) && labelForm(line) == wanted;
}

bool usedUp(qint64 limit, qint64 count)
{
    return limit >= 0 && count >= limit;
}

} // namespace

bool Game::mayRead()
{
    if (usedUp(m_limits.linesRead, m_linesRead) || usedUp(m_limits.bytesRead, m_bytesRead)) {
        m_stop = RunStop::ReadBudget;
        return false;
    }
    return watched();
}

bool Game::watched()
{
    // Every line run is read first, and so is every line a search passes: a turn that runs,
    // or searches, for long is told of either way.
    if (!m_watcher || --m_untilWatched > 0)
        return true;
    m_untilWatched = watchEvery;
    if (m_watcher->goOn(m_linesRun))
        return true;
    m_stop = RunStop::Interrupted;
    return false;
}

bool Game::fitsReadLimits(qint64 lines, qint64 bytes) const
{
    const auto fits = [](qint64 limit, qint64 count) { return limit < 0 || count <= limit; };
    return fits(m_limits.linesRead, m_linesRead + lines) &&
           fits(m_limits.bytesRead, m_bytesRead + bytes);
}

std::optional<LineView> Game::readLine(int n)
{
    if (stopped() || m_streams.atEnd(n) || !mayRead())
        return std::nullopt;
    const qint64 at = m_streams.offset(n);
    // The rest of a long line is passed only as far as the bytes the turn may still read.
    const qint64 skipLimit = m_limits.bytesRead < 0 ? -1 : m_limits.bytesRead - m_bytesRead;
    const LineView line = m_streams.readLineView(n, skipLimit);
    ++m_linesRead;
    m_bytesRead += m_streams.offset(n) - at;
    if (!line.whole) {
        m_stop = RunStop::ReadBudget;
        return std::nullopt;
    }
    return line;
}

std::shared_ptr<const CompiledLine> Game::nextLine(int n)
{
    if (stopped() || m_streams.atEnd(n) || !mayRead())
        return nullptr;
    const qint64 at = m_streams.offset(n);
    const qint64 number = m_streams.lineNumber(n);
    const bool quest = m_questFile.identity() && m_streams.identity(n) == m_questFile.identity();
    if (const QuestFile::Line* kept = quest ? m_questFile.line({number, at}) : nullptr) {
        ++m_linesRead;
        if (m_tracer) // the text is not kept: the trace reads it again
            traceLine(n, m_streams.readLine(n).text);
        else
            m_streams.skipLine(n, kept->after);
        m_bytesRead += kept->after - at;
        if (kept->cut)
            tellLongLine(n);
        return kept->compiled;
    }
    return compileNextLine(n, {number, at}, quest);
}

std::shared_ptr<const CompiledLine> Game::compileNextLine(int n, LinePlace place, bool quest)
{
    const std::optional<LineView> line = readLine(n);
    if (!line)
        return nullptr;
    std::shared_ptr<const CompiledLine> compiled = compileLine(line->text);
    const qint64 after = m_streams.offset(n);
    if (quest)
        m_questFile.keep(place, line->text.size(), {compiled, place.offset, after, line->cut});
    if (m_tracer)
        traceLine(n, line->text);
    if (quest && line->cut)
        tellLongLine(n);
    return compiled;
}

void Game::runFrom(int n)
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
        // A line grows the state by no more than its own length, so looking after each one
        // stops a growing turn close to the bound.
        if (m_state.heldBytes() > m_limits.stateBytes && !stopped())
            m_stop = RunStop::StateTooLarge;
        if (result.stream == 0 || stopped())
            return;
        k = result.stream;
    }
}

void Game::seekLabel(QStringView label, int n)
{
    const QString wanted = wantedLabelForm(label);
    // Stream n reads the quest file as it is now: the open file when it is that file, else
    // the file opened anew.
    const std::optional<FileIdentity> quest = questAsNow();
    if (!quest || m_streams.identity(n) != quest) {
        if (!openQuest(n))
            return;
    }
    std::optional<bool> found;
    if (quest && m_streams.identity(n) == quest)
        found = seekThroughIndex(wanted, n);
    if (!found) {
        // The file from its first line, as a search without an index reads it.
        found = false;
        m_streams.rewind(n);
        while (const std::optional<LineView> line = readLine(n)) {
            if (isLabelLine(line->text, wanted)) {
                found = true;
                break;
            }
        }
    }
    if (m_tracer && !stopped())
        traceSearch(n, label, *found);
}

std::optional<bool> Game::seekThroughIndex(const QString& wanted, int n)
{
    const LabelIndex* labels = scannedLabels();
    if (!labels)
        return std::nullopt;
    for (const LabelLine& candidate : labels->candidates(LabelIndex::keyOf(wanted))) {
        m_streams.seek(n, candidate.start, candidate.line);
        // What a search compares is what is kept of the line: the rest need not be passed.
        const QString form = labelForm(m_streams.readLineView(n, 0).text);
        if (LabelIndex::keyOf(form) != candidate.key) { // not the file that was scanned
            m_questFile.forget();
            return std::nullopt;
        }
        if (form == wanted) { // else only the key was the same
            // The label line was read: it counts as a line read, a limit reached on it too.
            if (!mayRead())
                return false;
            ++m_linesRead;
            m_bytesRead += candidate.after - candidate.start;
            m_streams.seek(n, candidate.after, candidate.line + 1);
            return true;
        }
    }
    // The index knows there is no such label line: nothing more is read.
    m_streams.seek(n, labels->identity().size, labels->lineCount());
    return false;
}

std::optional<FileIdentity> Game::questAsNow()
{
    if (!m_questLookedAt) {
        m_questFile.refresh(m_state.questPath);
        m_questLookedAt = true;
    }
    return m_questFile.identity();
}

const LabelIndex* Game::scannedLabels()
{
    if (m_questFile.scanned())
        return m_questFile.labels(m_streams.encodings());
    // The scan reads every line of the file once. One that would pass what the turn may still
    // read is left to the reading search, which stops where it must; it is not tried again
    // in the turn, or every search would scan the file.
    const std::optional<FileIdentity>& quest = m_questFile.identity();
    if (m_scanRefused || !quest || !fitsReadLimits(0, quest->size))
        return nullptr;
    const LabelIndex* labels = m_questFile.labels(m_streams.encodings());
    if (!labels)
        return nullptr;
    const qint64 bytes = labels->identity().size - labels->textStart();
    if (!fitsReadLimits(labels->lineCount(), bytes)) {
        m_questFile.dropLabels(); // what was not counted is not used
        m_scanRefused = true;
        return nullptr;
    }
    m_linesRead += labels->lineCount();
    m_bytesRead += bytes;
    return labels;
}

void Game::traceLine(int n, QStringView text)
{
    // The line has been read: the stream stands on the number of the next one.
    m_tracer->lineRun(m_streams.path(n), m_streams.lineNumber(n), text);
}

void Game::traceSearch(int n, QStringView label, bool found)
{
    if (label.endsWith(u' '))
        label.chop(1); // the padding blank of the statement, as the search drops it
    // After a label line the stream stands on the line after it.
    m_tracer->labelSearched(m_streams.path(n), label,
                            found ? std::optional(m_streams.lineNumber(n)) : std::nullopt);
}

void Game::callSection(QStringView label)
{
    const int n = m_streams.lowestFree();
    if (n == 0) {
        fail({GameEvent::Kind::CallsTooDeep, {}, {}, lastStream});
        return;
    }
    if (!openQuest(n))
        return;
    seekLabel(label, n);
    runFrom(n);
    m_streams.close(n);
}

} // namespace tarnwick
