// SPDX-License-Identifier: GPL-3.0-or-later
// game_runs.cpp: runFrom, seekLabel and callSection: running script streams and finding labels.
// A run is a loop over lines, so the call depth grows only with nested "proc" calls.
// A search finds its label line through the index of the quest file, and a line that runs
// again is taken as it was compiled before; both give exactly what reading the file from
// its first line gives. Kept lines that only count, assign or test run straight on from one
// to the next, and a statement of a kept line that searched before lands where it landed,
// in the same state of the file, without a search. The read limits count what is read: the
// scan that makes the index (its lines, once per state of the file), the label line a jump
// lands on, each line a search without the index passes, and each line run.
#include "game.h"

#include <limits>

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

constexpr quint32 bitOf(Rule rule)
{
    return 1u << int(rule);
}

const LinePool::Hold noPool; // a line of another file is made on its own

} // namespace

bool Game::askWatcher()
{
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
    return readAllowedLine(n);
}

inline std::optional<LineView> Game::readAllowedLine(int n)
{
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

bool Game::compareWithQuest(int n)
{
    const quint64 opened = m_streams.openedAs(n);
    if (opened == 0)
        return false; // closed
    const std::optional<FileIdentity>& quest = m_questFile.identity();
    QuestStream& known = m_questStreams[size_t(n)];
    known = {opened, m_questFile.generation(), quest && m_streams.identity(n) == quest};
    return known.quest;
}

inline void Game::takeKeptLine(int n, const QuestFile::Line& kept)
{
    ++m_linesRead;
    if (m_tracer) // the text is not kept: the trace reads it again
        traceLine(n, m_streams.readLine(n).text);
    else
        m_streams.skipLine(n, kept.after);
    m_bytesRead += kept.after - kept.start;
    if (kept.cut)
        tellLongLine(n);
}

const QuestFile::Line* Game::runStraight(int n, const QuestFile::Line& first)
{
    // Counted as runFrom and mayRead count: the lines taken, each read and run (the first
    // one let through by runFrom), and the label lines read for jumps. What runFrom and
    // mayRead look at before each line and each label line, as bounds on these: what
    // reaches one, or the watcher's turn, is left to them.
    constexpr qint64 unbounded = std::numeric_limits<qint64>::max();
    const auto room = [](qint64 limit, qint64 count) { return limit < 0 ? unbounded : limit - count; };
    const qint64 runRoom = room(m_limits.linesRun, m_linesRun);
    const qint64 readRoom = room(m_limits.linesRead, m_linesRead);
    const qint64 bytesBound = m_limits.bytesRead < 0 ? unbounded : m_limits.bytesRead;
    const qint64 watchRoom = m_watcher ? m_untilWatched : unbounded;
    qint64 taken = 0;
    qint64 labels = 0;
    qint64 bytes = m_bytesRead;
    // The next line may be taken while taken < lineRoom, a label line read while
    // taken < labelRoom, and either while bytes < bytesBound.
    qint64 labelRoom = std::min(readRoom, watchRoom);
    qint64 lineRoom = std::min(runRoom, labelRoom);
    // Only lines that start in what the stream holds follow: passing them reads nothing
    // from the file (nor shows its encoding detector anything new), as one by one.
    qint64 held = m_streams.bufferEnd(n);
    const QuestFile::Line* line = &first;
    qint64 number = m_streams.lineNumber(n); // of line
    qint64 movedAt = 0;                      // taken when n was last moved
    const QuestFile::Line* holds = nullptr;
    // Only the variables change in a straight run: the rest of what the state holds is as
    // much as it was before it.
    const qint64 variablesRoom =
        stateRoom() - (m_state.heldBytes() - m_state.VariableTable::heldBytes());
    for (;;) {
        ++taken;
        bytes += line->after - line->start;
        if (line->work == LineWork::Nothing) { // the most common straight run: count on
            if (line->after >= held)
                break;
            const QuestFile::Line* next = m_questFile.lineAfter(*line, number);
            if (!next || next->work > LineWork::Condition || taken >= lineRoom ||
                bytes >= bytesBound)
                break;
            line = next;
            ++number;
            continue;
        }
        const QuestFile::Jump* jump = nullptr;
        const CompiledStatement& statement = line->compiled->group(0).front();
        if (line->work == LineWork::Assignment) {
            statement.assignment()->run(m_state);
        } else if (statement.ifStatement()->consequentAt(m_state, m_state)) {
            // Its consequent runs here too when it is an assignment, or a jump of the main
            // stream kept before that lands in the quest; else it runs next.
            const std::span<const CompiledStatement> consequent = line->compiled->group(1);
            const CompiledStatement* then = consequent.size() == 1 ? &consequent[0] : nullptr;
            if (then && then->rules == bitOf(Rule::Assignment) && then->assignment()) {
                then->assignment()->run(m_state);
            } else if (then && then->rules == bitOf(Rule::Goto) && n == mainStream &&
                       m_questLookedAt && m_streams.encodingDecided(n) &&
                       (jump = m_questFile.jumpFrom(then)) && jump->found && taken < labelRoom &&
                       bytes < bytesBound) {
                // The label line is read as a search through the index reads it.
                ++labels;
                --labelRoom;
                lineRoom = std::min(runRoom, labelRoom);
                bytes += jump->after - jump->start;
                m_streams.skipLines(n, line->after, taken - movedAt);
                m_streams.seek(n, jump->after, jump->line + 1);
                movedAt = taken;
                held = m_streams.bufferEnd(n);
            } else {
                holds = line;
                break;
            }
        }
        // A line grows the state by no more than its own length, so looking after each one
        // stops a growing turn close to the bound. One that does nothing leaves it.
        if (m_state.VariableTable::heldBytes() > variablesRoom) {
            m_stop = RunStop::StateTooLarge;
            break;
        }
        const qint64 nextAt = jump ? jump->after : line->after;
        if (nextAt >= held)
            break;
        const QuestFile::Line* next = jump ? m_questFile.line({jump->line + 1, nextAt})
                                           : m_questFile.lineAfter(*line, number);
        if (!next || next->work > LineWork::Condition || taken >= lineRoom || bytes >= bytesBound)
            break;
        line = next;
        number = jump ? jump->line + 1 : number + 1;
    }
    m_linesRun += taken;
    m_linesRead += taken + labels;
    m_bytesRead = bytes;
    if (m_watcher) // runFrom told it of the first line
        m_untilWatched -= int(taken - 1 + labels);
    if (taken > movedAt)
        m_streams.skipLines(n, line->after, taken - movedAt);
    return holds;
}

// Part of runFrom, its one caller, as much as the lines around it: a line's first run is
// mostly small steps like these.
[[gnu::always_inline]] inline const CompiledLine*
Game::compileNextLine(int n, LinePlace place, bool quest, quint64* keptIn, LineWork* work,
                      std::shared_ptr<const CompiledLine>* held)
{
    // runFrom has just found n not at its end and the read limits not reached: only the
    // watcher is asked again, as reading a line asks it.
    const std::optional<LineView> line = watched() ? readAllowedLine(n) : std::nullopt;
    if (!line)
        return nullptr;
    std::shared_ptr<const CompiledLine> compiled =
        compileLine(line->text, quest ? m_questFile.roomFor(line->text.size()) : noPool);
    const CompiledLine* const made = compiled.get();
    if (quest) {
        QuestFile::Line entry{std::move(compiled), place.offset, m_streams.offset(n), line->cut};
        if (const QuestFile::Line* kept =
                m_questFile.keep(place, line->text.size(), std::move(entry))) {
            *work = kept->work;
            *keptIn = m_questFile.generation();
            // As a kept line is: held while it runs when its run may let go of what is kept.
            if (*work == LineWork::Any || *work == LineWork::Condition)
                *held = kept->compiled;
        } else {
            *held = std::move(entry.compiled);
        }
    } else {
        *held = std::move(compiled);
    }
    if (m_tracer)
        traceLine(n, line->text);
    if (quest && line->cut)
        tellLongLine(n);
    return made;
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
        if (!mayRead())
            return;
        const bool quest = readsQuest(k);
        const LinePlace place{m_streams.lineNumber(k), m_streams.offset(k)};
        const QuestFile::Line* kept = quest ? m_questFile.line(place) : nullptr;
        // Lines that neither move a stream nor reach the file or the host run straight on.
        // A line that does nothing leaves the state as it is: within its bound before it.
        if (kept && kept->work <= LineWork::Condition && !m_tracer &&
            (kept->work != LineWork::Nothing || m_state.heldBytes() <= stateRoom())) {
            const QuestFile::Line* holds = runStraight(k, *kept);
            if (!holds)
                continue;
            // An "if" that held: the line is held while its consequent runs, which may let
            // go of what is kept.
            const std::shared_ptr<const CompiledLine> line = holds->compiled;
            const quint64 outer = m_runningKept;
            m_runningKept = m_questFile.generation();
            const RunResult result = runGroups(*line, 1, false, mainStream, RunResult{k});
            m_runningKept = outer;
            if (!goOnAfter(result))
                return;
            k = result.stream;
            continue;
        }
        // The line is held while it runs when its run may let go of what is kept.
        std::shared_ptr<const CompiledLine> held;
        const CompiledLine* line = nullptr;
        LineWork work = LineWork::Any;
        quint64 keptIn = 0;
        if (kept) {
            work = kept->work;
            if (work == LineWork::Any || work == LineWork::Condition)
                held = kept->compiled;
            line = kept->compiled.get();
            keptIn = m_questFile.generation();
            takeKeptLine(k, *kept);
        } else {
            line = compileNextLine(k, place, quest, &keptIn, &work, &held);
            if (!line)
                return;
        }
        ++m_linesRun; // counted across nested runs, so a runaway "proc" chain still stops
        RunResult result{k};
        // A line whose work is known runs as its kind runs, as a kept line does.
        if (work == LineWork::Assignment) { // it sets a variable and the run goes on
            line->group(0).front().assignment()->run(m_state);
        } else if (work != LineWork::Nothing) { // a line that does nothing is only counted
            const quint64 outer = m_runningKept;
            m_runningKept = keptIn;
            result = work == LineWork::Condition ? runCondition(*line, k) : execute(*line, true, k);
            m_runningKept = outer;
        }
        if (!goOnAfter(result))
            return;
        k = result.stream;
    }
}

void Game::seekLabel(QStringView label, int n, const CompiledStatement* from)
{
    const std::optional<FileIdentity>& quest = questAsNow();
    // A statement of the kept line that runs searches as it did before in this generation:
    // the search is made again from where it ended, when the stream reads the quest and
    // its encoding is decided (reading the label line could tell it nothing).
    const bool fromKept = from && quest && m_runningKept == m_questFile.generation();
    if (fromKept && readsQuest(n) && m_streams.encodingDecided(n)) {
        if (const QuestFile::Jump* jump = m_questFile.jumpFrom(from)) {
            const bool found = takeJump(*jump, n);
            if (m_tracer && !stopped())
                traceSearch(n, label, found);
            return;
        }
    }
    const QString wanted = wantedLabelForm(label);
    // Stream n reads the quest file as it is now: the open file when it is that file, else
    // the file opened anew.
    if (!quest || !readsQuest(n)) {
        if (!openQuest(n))
            return;
    }
    std::optional<bool> found;
    if (quest && readsQuest(n)) {
        QuestFile::Jump jump;
        found = seekThroughIndex(wanted, n, &jump);
        if (found && fromKept && m_runningKept == m_questFile.generation() && jump.line >= 0)
            m_questFile.keepJump(from, jump);
    }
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

std::optional<bool> Game::seekThroughIndex(const QString& wanted, int n, QuestFile::Jump* jump)
{
    jump->line = -1; // nothing told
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
            *jump = {true, candidate.start, candidate.after, candidate.line};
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
    const qint64 end = labels->identity().size;
    *jump = {false, end, end, labels->lineCount()};
    m_streams.seek(n, end, labels->lineCount());
    return false;
}

bool Game::takeJump(const QuestFile::Jump& jump, int n)
{
    if (!jump.found) {
        m_streams.seek(n, jump.start, jump.line);
        return false;
    }
    if (!mayRead()) {
        // Stopped as the search through the index stops: the label line read.
        m_streams.seek(n, jump.start, jump.line);
        m_streams.readLineView(n, 0);
        return false;
    }
    ++m_linesRead;
    m_bytesRead += jump.after - jump.start;
    m_streams.seek(n, jump.after, jump.line + 1);
    return true;
}

const std::optional<FileIdentity>& Game::questAsNow()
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

void Game::callSection(QStringView label, const CompiledStatement* from)
{
    const int n = m_streams.lowestFree();
    if (n == 0) {
        fail({GameEvent::Kind::CallsTooDeep, {}, {}, lastStream});
        return;
    }
    if (!openQuest(n))
        return;
    seekLabel(label, n, from);
    runFrom(n);
    m_streams.close(n);
}

} // namespace tarnwick
