// SPDX-License-Identifier: GPL-3.0-or-later
// game_runs.cpp: runFrom, seekLabel and callSection: running script streams and finding labels.
// runFrom is the one loop over lines, of the quest and of a saved game alike, so the call
// depth grows only with nested "proc" calls; what every line costs is counted by the meter.
// A search finds its label line through the index of the quest file, and a line that runs
// again is taken as it was compiled before; both give exactly what reading the file from
// its first line gives. Kept lines that only count, assign or test run straight on from one
// to the next, and a statement of a kept line that searched before lands where it landed,
// in the same state of the file, without a search. The read limits count what is read: the
// scan that makes the index (its lines, once per state of the file), the label line a jump
// lands on, each line a search without the index passes, and each line run.
#include "interpreter/game.h"

#include "interpreter/game_private.h"

#include <algorithm>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// wanted is the label form of the label looked for.
bool isLabelLine(QStringView line, const QString& wanted)
{
    return mayBeLabelLine(line) && labelForm(line) == wanted;
}

constexpr quint32 bitOf(Rule rule)
{
    return 1u << int(rule);
}

// Whether statements are one assignment alone: it runs as a line of it alone runs.
bool isLoneAssignment(std::span<const CompiledStatement> statements)
{
    return statements.size() == 1 && statements[0].rules == bitOf(Rule::Assignment) &&
           statements[0].assignment();
}

const LinePool::Hold noPool; // a line of another file is made on its own

} // namespace

// Where a straight run stands and what it has taken, within the room the meter gave it.
// Between two jumps its lines follow one another in the file, so where line stands tells
// its number and the bytes read through it: nothing more is counted line by line.
struct Game::StraightRun
{
    StraightRun(const KeptLine& first, qint64 number, qint64 held, qint64 bytesRead,
                const RunMeter::Room& room)
        : line(&first), held(held), room(room), lineRoom(std::min(room.run, room.read)),
          labelRoom(room.read)
    {
        startSegment(number - 1, bytesRead - first.start);
    }

    const KeptLine* line; // taken last
    qint64 held;          // where the bytes the stream holds end
    RunMeter::Room room;
    qint64 lineRoom;     // another line may be taken while taken < lineRoom
    qint64 labelRoom;    // a label line may be read while taken < labelRoom
    qint64 taken = 0;    // lines, each read and run
    qint64 labels = 0;   // label lines read for jumps
    qint64 movedAt = 0;  // taken when the stream was last moved
    qint64 jumpedTo = 0; // where the label line of the last jump ends
    // Of line: its number is numberOffset + taken, and the bytes the turn has read through it
    // bytesOffset + line->after.
    qint64 numberOffset = 0;
    qint64 bytesOffset = 0;
    // A line that starts here or later is not taken: the end of the bytes the stream holds
    // (passing lines before it reads nothing from the file, nor shows its encoding detector
    // anything new, as one by one), or of those the turn may read.
    qint64 nextBound = 0;

    qint64 bytes() const { return bytesOffset + line->after; } // read through line
    void startSegment(qint64 numbers, qint64 bytes)
    {
        numberOffset = numbers;
        bytesOffset = bytes;
        nextBound = std::min(held, room.bytesBound - bytesOffset);
    }
    // On to the next line, after line or where jump landed; false when the run ends before
    // it.
    [[gnu::always_inline]] bool step(const QuestFile& quest, const KeptJump* jump)
    {
        const qint64 nextAt = jump ? jump->after : line->after;
        if (nextAt >= nextBound)
            return false;
        const KeptLine* next = jump ? quest.line({jump->line + 1, nextAt})
                                    : quest.lineAfter(*line, numberOffset + taken);
        if (!next || next->work > LineWork::Condition || taken >= lineRoom)
            return false;
        line = next;
        return true;
    }
    // The label line of jump read, and the stream, which holds bytes to held now, moved
    // after it: the lines taken next follow it.
    void jumped(const KeptJump& jump, qint64 nowHeld)
    {
        ++labels;
        --labelRoom;
        lineRoom = std::min(room.run, labelRoom);
        movedAt = taken;
        jumpedTo = jump.after;
        held = nowHeld;
        startSegment(jump.line - taken, bytes() + (jump.after - jump.start) - jump.after);
    }
};

void Game::runFrom(int n)
{
    // Every line, of any stream, is let through by the meter here. A kept line of the quest
    // that only counts, assigns or tests starts a straight run of such lines, which neither
    // move a stream nor reach the file or the host; any other line is taken on its own.
    for (int k = n; !stopped();) {
        // Found once for the line: valid until the line runs, which may open n again.
        LineReader* const reader = streams().reader(k);
        if (!reader || reader->atEnd() || !m_meter.mayTakeLine())
            return;
        const bool quest = readsQuest(k);
        const LinePlace place{reader->lineNumber(), reader->offset()};
        const KeptLine* kept = quest ? questFile().line(place) : nullptr;
        RunResult result;
        // A line that does nothing leaves the state as it is: within its bound before it.
        if (kept && kept->work <= LineWork::Condition && !m_oneByOne &&
            (kept->work != LineWork::Nothing || m_state.heldBytes() <= m_meter.stateRoom())) {
            const KeptLine* holds = runStraight(k, *kept);
            if (!holds)
                continue;
            // An "if" that held: the line is held while its consequent runs, which may let
            // go of what is kept.
            const std::shared_ptr<const CompiledLine> line = holds->compiled;
            result = runConsequent(*line, k, questFile().generation());
        } else if (kept) {
            result = runKeptLine(k, *reader, *kept);
        } else {
            result = quest ? runNewQuestLine(k, *reader, place) : runOtherLine(k, *reader);
        }
        if (!goOnAfter(result))
            return;
        k = result.stream;
    }
}

inline bool Game::goOnAfter(RunResult result)
{
    // A line grows the state by no more than its own length, so looking after each one
    // stops a growing turn close to the bound.
    m_meter.lookAtState(m_state.heldBytes());
    return result.stream != 0 && !stopped();
}

// Part of runFrom, as much as the lines around it, and so are the steps of a line below.
[[gnu::always_inline]] inline Game::RunResult Game::runKeptLine(int n, LineReader& reader,
                                                                const KeptLine& kept)
{
    // Held while it runs when its run may let go of what is kept.
    std::shared_ptr<const CompiledLine> held;
    if (kept.work == LineWork::Any || kept.work == LineWork::Condition)
        held = kept.compiled;
    const CompiledLine& line = *kept.compiled;
    const LineWork work = kept.work;
    const quint64 keptIn = questFile().generation();
    if (m_tracer) // the text is not kept: the trace reads it again
        traceLine(n, streams().readLine(n).text);
    else
        reader.skipLine(kept.after);
    m_meter.read(1, kept.after - kept.start);
    if (kept.cut)
        tellLongLine(n);
    m_meter.ran();
    return runLine(line, work, n, keptIn);
}

[[gnu::always_inline]] inline Game::RunResult Game::runNewQuestLine(int n, LineReader& reader,
                                                                    LinePlace place)
{
    // runFrom has just found n not at its end and the read limits not reached: only the
    // watcher is asked again, as reading a line asks it.
    const std::optional<LineView> text = m_meter.watched() ? readAllowedLine(reader) : std::nullopt;
    if (!text)
        return {}; // the run stopped
    std::shared_ptr<const CompiledLine> compiled =
        compileLine(text->text, questFile().roomFor(text->text.size()));
    const CompiledLine* const line = compiled.get();
    // Held while it runs when its run may let go of what is kept, or when it is not kept.
    std::shared_ptr<const CompiledLine> held;
    LineWork work = LineWork::Any;
    quint64 keptIn = 0;
    KeptLine entry{std::move(compiled), place.offset, reader.offset(), text->cut};
    if (const KeptLine* kept = questFile().keep(place, text->text.size(), std::move(entry))) {
        work = kept->work;
        keptIn = questFile().generation();
        if (work == LineWork::Any || work == LineWork::Condition)
            held = kept->compiled;
    } else {
        held = std::move(entry.compiled);
    }
    if (m_tracer)
        traceLine(n, text->text);
    if (text->cut)
        tellLongLine(n);
    m_meter.ran();
    return runLine(*line, work, n, keptIn);
}

[[gnu::always_inline]] inline Game::RunResult Game::runOtherLine(int n, LineReader& reader)
{
    const std::optional<LineView> text = m_meter.watched() ? readAllowedLine(reader) : std::nullopt;
    if (!text)
        return {}; // the run stopped
    if (m_tracer)
        traceLine(n, text->text);
    m_meter.ran();
    // A saved game's item and variable lines as the writer makes them run as they are.
    if (ranAsWritten(text->text))
        return RunResult{n};
    const std::shared_ptr<const CompiledLine> line = compileLine(text->text, noPool);
    return runLine(*line, LineWork::Any, n, 0);
}

[[gnu::always_inline]] inline Game::RunResult Game::runLine(const CompiledLine& line, LineWork work,
                                                            int n, quint64 keptIn)
{
    if (work <= LineWork::Condition) {
        std::span<const CompiledStatement> consequent;
        return runPlainLine(line, work, &consequent) ? runConsequent(line, n, keptIn)
                                                     : RunResult{n};
    }
    const quint64 outer = m_runningKept;
    m_runningKept = keptIn;
    const RunResult result = execute(line, true, n);
    m_runningKept = outer;
    return result;
}

[[gnu::always_inline]] inline bool
Game::runPlainLine(const CompiledLine& line, LineWork work,
                   std::span<const CompiledStatement>* consequent)
{
    if (work == LineWork::Nothing)
        return false;
    const CompiledStatement* statement = &line.group(0).front();
    if (work == LineWork::Condition) {
        if (!statement->ifStatement()->consequentAt(m_state, m_state))
            return false;
        *consequent = line.group(1);
        if (!isLoneAssignment(*consequent))
            return true;
        statement = &(*consequent)[0];
    }
    assign(*statement);
    return false;
}

Game::RunResult Game::runConsequent(const CompiledLine& line, int n, quint64 keptIn)
{
    // As runGroups runs a line whose "if" held: the "if" gives the line's result, and its
    // consequent runs on the main stream without continuation.
    const quint64 outer = m_runningKept;
    m_runningKept = keptIn;
    const RunResult result = runGroups(line, 1, false, mainStream, RunResult{n});
    m_runningKept = outer;
    return result;
}

const KeptLine* Game::runStraight(int n, const KeptLine& first)
{
    const qint64 before = m_meter.bytesRead();
    StraightRun run(first, streams().lineNumber(n), streams().bufferEnd(n), before,
                    m_meter.straightRoom());
    // Only the variables change in a straight run: the rest of what the state holds is as
    // much as it was before it.
    const qint64 variablesRoom =
        m_meter.stateRoom() - (m_state.heldBytes() - m_state.VariableTable::heldBytes());
    const QuestFile& quest = questFile();
    const KeptLine* holds = nullptr;
    for (;;) {
        ++run.taken;
        if (run.line->work == LineWork::Nothing) { // the most common straight run: count on
            if (!run.step(quest, nullptr))
                break;
            continue;
        }
        const KeptJump* jump = nullptr;
        std::span<const CompiledStatement> consequent;
        if (runPlainLine(*run.line->compiled, run.line->work, &consequent)) {
            // Else than one assignment, which ran: a jump kept before runs here too, and
            // anything else runs next.
            if (!(jump = straightJump(n, consequent, run))) {
                holds = run.line;
                break;
            }
            takeStraightJump(n, *jump, run);
        }
        // A line grows the state by no more than its own length, so looking after each one
        // stops a growing turn close to the bound. One that does nothing leaves it.
        if (m_state.VariableTable::heldBytes() > variablesRoom) {
            m_meter.stopFor(RunStop::StateTooLarge);
            break;
        }
        if (!run.step(quest, jump))
            break;
    }
    const bool moved = run.taken == run.movedAt; // the last line taken jumped
    const qint64 end = moved ? run.jumpedTo : run.line->after;
    m_meter.tookStraight(run.taken, run.labels, run.bytesOffset + end - before);
    if (!moved)
        streams().skipLines(n, run.line->after, run.taken - run.movedAt);
    return holds;
}

[[gnu::always_inline]] inline const KeptJump*
Game::straightJump(int n, std::span<const CompiledStatement> consequent, const StraightRun& run)
{
    // One "goto" of the main stream, kept before and landing in the quest, with room to read
    // its label line: that line is read as a search through the index reads it.
    if (consequent.size() != 1 || consequent[0].rules != bitOf(Rule::Goto) || n != mainStream ||
        !m_questLookedAt || !streams().encodingDecided(n))
        return nullptr;
    const KeptJump* jump = questFile().jumpFrom(&consequent[0]);
    return jump && jump->found && run.taken < run.labelRoom && run.bytes() < run.room.bytesBound
               ? jump
               : nullptr;
}

[[gnu::always_inline]] inline void Game::takeStraightJump(int n, const KeptJump& jump,
                                                          StraightRun& run)
{
    streams().skipLines(n, run.line->after, run.taken - run.movedAt);
    streams().seek(n, jump.after, jump.line + 1);
    run.jumped(jump, streams().bufferEnd(n));
}

std::optional<LineView> Game::readLine(int n)
{
    if (stopped() || streams().atEnd(n) || !m_meter.mayRead())
        return std::nullopt;
    return readAllowedLine(*streams().reader(n));
}

inline std::optional<LineView> Game::readAllowedLine(LineReader& reader)
{
    const qint64 at = reader.offset();
    // The rest of a long line is passed only as far as the bytes the turn may still read.
    const LineView line = reader.readLineView(m_meter.bytesLeft());
    m_meter.read(1, reader.offset() - at);
    if (!line.whole) {
        m_meter.stopFor(RunStop::ReadBudget);
        return std::nullopt;
    }
    return line;
}

inline bool Game::readsQuest(int n)
{
    // What an opening of a stream reads stays the same, and so does the quest file within a
    // generation of what is kept of it: they are compared once.
    const quint64 opened = streams().openedAs(n);
    const GameFiles::QuestStream& known = files().questStreams[size_t(opened == 0 ? 0 : n)];
    if (opened != 0 && known.opened == opened && known.generation == questFile().generation())
        return known.quest;
    return compareWithQuest(n);
}

bool Game::compareWithQuest(int n)
{
    const quint64 opened = streams().openedAs(n);
    if (opened == 0)
        return false; // closed
    const std::optional<FileIdentity>& quest = questFile().identity();
    GameFiles::QuestStream& known = files().questStreams[size_t(n)];
    known = {opened, questFile().generation(), quest && streams().identity(n) == quest};
    return known.quest;
}

void Game::seekLabel(QStringView label, int n, const CompiledStatement* from)
{
    const std::optional<FileIdentity>& quest = questAsNow();
    // A statement of the kept line that runs searches as it did before in this generation:
    // the search is made again from where it ended, when the stream reads the quest and
    // its encoding is decided (reading the label line could tell it nothing).
    const bool fromKept = from && quest && m_runningKept == questFile().generation();
    if (fromKept && readsQuest(n) && streams().encodingDecided(n)) {
        if (const QuestFile::Jump* jump = questFile().jumpFrom(from)) {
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
        if (found && fromKept && m_runningKept == questFile().generation() && jump.line >= 0)
            questFile().keepJump(from, jump);
    }
    if (!found) {
        // The file from its first line, as a search without an index reads it.
        found = false;
        streams().rewind(n);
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
        streams().seek(n, candidate.start, candidate.line);
        // What a search compares is what is kept of the line: the rest need not be passed.
        const QString form = labelForm(streams().readLineView(n, 0).text);
        if (LabelIndex::keyOf(form) != candidate.key) { // not the file that was scanned
            questFile().forget();
            return std::nullopt;
        }
        if (form == wanted) { // else only the key was the same
            *jump = {true, candidate.start, candidate.after, candidate.line};
            // The label line was read: it counts as a line read, a limit reached on it too.
            if (!m_meter.mayRead())
                return false;
            m_meter.read(1, candidate.after - candidate.start);
            streams().seek(n, candidate.after, candidate.line + 1);
            return true;
        }
    }
    // The index knows there is no such label line: nothing more is read.
    const qint64 end = labels->identity().size;
    *jump = {false, end, end, labels->lineCount()};
    streams().seek(n, end, labels->lineCount());
    return false;
}

bool Game::takeJump(const QuestFile::Jump& jump, int n)
{
    if (!jump.found) {
        streams().seek(n, jump.start, jump.line);
        return false;
    }
    if (!m_meter.mayRead()) {
        // Stopped as the search through the index stops: the label line read.
        streams().seek(n, jump.start, jump.line);
        streams().readLineView(n, 0);
        return false;
    }
    m_meter.read(1, jump.after - jump.start);
    streams().seek(n, jump.after, jump.line + 1);
    return true;
}

const std::optional<FileIdentity>& Game::questAsNow()
{
    if (!m_questLookedAt) {
        questFile().refresh(m_state.questPath);
        m_questLookedAt = true;
    }
    return questFile().identity();
}

const LabelIndex* Game::scannedLabels()
{
    if (questFile().scanned())
        return questFile().labels(streams().encodings());
    // The scan reads every line of the file once. One that would pass what the turn may still
    // read is left to the reading search, which stops where it must; it is not tried again
    // in the turn, or every search would scan the file.
    const std::optional<FileIdentity>& quest = questFile().identity();
    if (m_scanRefused || !quest || !m_meter.fitsRead(0, quest->size))
        return nullptr;
    const LabelIndex* labels = questFile().labels(streams().encodings());
    if (!labels)
        return nullptr;
    const qint64 bytes = labels->identity().size - labels->textStart();
    if (!m_meter.fitsRead(labels->lineCount(), bytes)) {
        questFile().dropLabels(); // what was not counted is not used
        m_scanRefused = true;
        return nullptr;
    }
    m_meter.read(labels->lineCount(), bytes);
    return labels;
}

void Game::traceLine(int n, QStringView text)
{
    // The line has been read: the stream stands on the number of the next one.
    m_tracer->lineRun(streams().path(n), streams().lineNumber(n), text);
}

void Game::traceSearch(int n, QStringView label, bool found)
{
    if (label.endsWith(u' '))
        label.chop(1); // the padding blank of the statement, as the search drops it
    // After a label line the stream stands on the line after it.
    m_tracer->labelSearched(streams().path(n), label,
                            found ? std::optional(streams().lineNumber(n)) : std::nullopt);
}

void Game::callSection(QStringView label, const CompiledStatement* from)
{
    const int n = streams().lowestFree();
    if (n == 0) {
        fail({GameEvent::Kind::CallsTooDeep, {}, {}, lastStream});
        return;
    }
    if (!openQuest(n))
        return;
    seekLabel(label, n, from);
    runFrom(n);
    streams().close(n);
}

} // namespace tarnwick
