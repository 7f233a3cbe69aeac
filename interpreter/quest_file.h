// SPDX-License-Identifier: GPL-3.0-or-later
// quest_file.h: what a game keeps about its quest file between label searches: where its
// label lines are and the lines it has already compiled. Everything kept belongs to one
// identity of the file (which file, its size, its change times): the game looks at the file
// again at each turn and after each box or dialog, and once it changed, nothing kept of it is
// used again.
#pragma once

#include "interpreter/compiled_line.h"
#include "interpreter/label_index.h"
#include "interpreter/regular_file.h"
#include "interpreter/streams.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <vector>

namespace tarnwick {

// Where a line of the quest starts: its number from 0 and its offset in bytes.
struct LinePlace
{
    qint64 number = 0;
    qint64 offset = 0;
};

// What running a kept line takes, known from its own statements when it is kept.
enum class LineWork : quint8 {
    // Of one statement, run on the line's own stream, which the run goes on with (the
    // kinds a straight run of lines takes, see Game::runStraight):
    Nothing,    // no statement test holds for it: it is only counted
    Assignment, // the assignment test alone holds for it
    Condition,  // an "if" (its consequent is worked out when it first holds)
    // Its statements only change the state: running it reaches neither the file nor the
    // host, so nothing kept is let go while it runs.
    StateOnly,
    Any, // a search, a call, a box or a save
};

// A line of the quest kept compiled, and where it stands.
struct KeptLine
{
    std::shared_ptr<const CompiledLine> compiled; // none: not kept
    qint64 start = 0;                             // where the line starts
    qint64 after = 0;                             // where the next line starts
    bool cut = false;                             // the line was longer than what is kept of it
    LineWork work = LineWork::Any;                // worked out by QuestFile::keep
    quint8 share = 0;                             // of QuestFile's kept lines it was kept in
};

// Where a search from a statement of a kept line ended: after the label line that starts at
// start and is line number line, the next line starting at after; or, when found is false,
// at the end of the file (start and after its size, line its count of lines).
struct KeptJump
{
    bool found = false;
    qint64 start = 0;
    qint64 after = 0;
    qint64 line = 0;
};

class QuestFile
{
public:
    // What the compiled lines may hold: a quest far longer than anything a reader plays costs
    // no more memory than this. Past it, the lines kept in one share of it are let go and
    // compiled again when they run.
    static constexpr qint64 maxKeptLines = 400'000;
    static constexpr qint64 maxKeptCharacters = 16'000'000;
    // The kept lines are made in this many shares, each in a pool of its own, kept as lines
    // first run: when they hold all they may, one of the earlier shares, taken at random, is
    // let go. At random: a loop over a few more lines than fit keeps most of them, where
    // letting go of the oldest share would let go of the lines the loop comes to next.
    static constexpr int keptShares = 8;

    // Looks at path as it is now and forgets what was kept of any other file or state.
    // Nothing when the file cannot be looked at (gone, not a regular file).
    std::optional<FileIdentity> refresh(const QString& path);
    const std::optional<FileIdentity>& identity() const { return m_identity; }
    // The label lines of the file as refresh last saw it, scanned at the first need, in the
    // encoding encodings know for that state of the file, or else decided by the scan and
    // kept there; nothing when it cannot be read as it was seen.
    const LabelIndex* labels(EncodingMemo& encodings);
    // Whether labels has been made (or found unreadable) for the file as refresh last saw it.
    bool scanned() const { return m_labels || m_unreadable; }
    // Forgets the label lines alone: the next need scans again.
    void dropLabels()
    {
        m_labels.reset();
        ++m_generation;
    }
    // Forgets everything: what was kept proved wrong.
    void forget();
    // What the kept lines may take in memory, about: a kept line takes some 300 bytes, a
    // character of it some 4, and never more lines and characters than the bounds above.
    void boundKeptBytes(qint64 bytes)
    {
        m_shareBytes = std::max<qint64>(bytes / keptShares, 1);
        m_shareLines = std::clamp<qint64>(bytes / lineBytes, 1, maxKeptLines) / keptShares;
        m_shareCharacters =
            std::clamp<qint64>(bytes / characterBytes, 1, maxKeptCharacters) / keptShares;
    }
    // Changes whenever anything kept is let go or the identity changes: a pointer to a kept
    // line, and anything learnt of the file, holds as long as this stays the same. Never 0.
    quint64 generation() const { return m_generation; }

    using Line = KeptLine;
    // The line compiled before that stands at place, if any.
    const Line* line(LinePlace place) const
    {
        const size_t page = size_t(place.number) / pageLines;
        if (place.number < 0 || page >= m_pages.size() || !m_pages[page])
            return nullptr;
        const Line* kept = m_pages[page]->at(size_t(place.number) % pageLines);
        return kept && kept->compiled && kept->start == place.offset ? kept : nullptr;
    }
    // The kept line that follows line, the one kept as line number number, if it is kept too.
    const Line* lineAfter(const Line& line, qint64 number) const
    {
        if (size_t(number + 1) % pageLines != 0) { // in the same page, the next slot
            const Line& next = (&line)[1];
            return next.compiled && next.start == line.after ? &next : nullptr;
        }
        return this->line({number + 1, line.after});
    }
    // Room for a line of characters to be kept next, made by letting a share of the kept
    // lines go when the share being filled would hold more than its part: the pool to compile
    // it in.
    const LinePool::Hold& roomFor(qsizetype characters)
    {
        const Share& now = m_shares[m_share];
        if (now.lines > 0 &&
            (now.lines >= m_shareLines || now.characters + characters > m_shareCharacters ||
             now.bytes + lineBytes + characters * characterBytes > m_shareBytes))
            nextShare();
        return m_shares[m_share].pool;
    }
    // Keeps line, of characters, as the one at place, working out its work: where it is
    // kept, or nothing (and line left as it was) when place is not a line's. After roomFor.
    const Line* keep(LinePlace place, qsizetype characters, Line&& line)
    {
        if (place.number < 0)
            return nullptr;
        const size_t page = size_t(place.number) / pageLines;
        Page& lines = page < m_pages.size() && m_pages[page] ? *m_pages[page] : newPage(page);
        Line& kept = lines.make(size_t(place.number) % pageLines);
        if (kept.compiled)
            ++m_generation; // the line it held is let go (its memory stays in the pool)
        line.work = workOf(line);
        line.share = quint8(m_share);
        kept = std::move(line);
        // Every line kept counts, also one kept again in its slot: what the pool holds is
        // bounded.
        Share& now = m_shares[m_share];
        ++now.lines;
        now.characters += characters;
        now.bytes += lineBytes + characters * characterBytes;
        return &kept;
    }

    using Jump = KeptJump;
    // The jump kept for from (a statement of a kept line) in this generation, if any.
    const Jump* jumpFrom(const void* from) const
    {
        const JumpSlot& kept = m_jumps[slotOf(from)];
        return kept.from == from && kept.generation == m_generation ? &kept.jump : nullptr;
    }
    void keepJump(const void* from, const Jump& jump)
    {
        m_jumps[slotOf(from)] = {from, m_generation, jump};
    }

private:
    QString m_path;
    std::optional<FileIdentity> m_identity;
    std::optional<LabelIndex> m_labels;
    bool m_unreadable = false; // the scan failed for this identity
    // The kept lines by number, in pages made as lines in them are kept: a quest whose
    // end alone runs costs a pointer per page before it.
    static constexpr size_t pageLines = 256;
    // Its slots made as far as the one after the last a line was kept in: lines are mostly
    // kept in their order, so a new page costs nothing to clear.
    class Page
    {
    public:
        Page() {} // not = default: make_unique would clear the slots' storage first
        Page(const Page&) = delete;
        Page& operator=(const Page&) = delete;
        ~Page() { std::destroy_n(storage(), m_made); }
        const Line* at(size_t i) const { return i < m_made ? storage() + i : nullptr; }
        // The lines kept in share let go; true when no line is kept in the page any more.
        bool dropShare(quint8 share)
        {
            bool empty = true;
            for (size_t i = 0; i < m_made; ++i) {
                Line& line = storage()[i];
                if (line.compiled && line.share == share)
                    line = Line();
                empty = empty && !line.compiled;
            }
            return empty;
        }
        // The slot at i, made as Line makes it if it was not yet, and so is the one after
        // it in the page: the slot after a kept line may be looked at (lineAfter).
        Line& make(size_t i)
        {
            for (const size_t last = std::min(i + 1, pageLines - 1); m_made <= last; ++m_made)
                new (storage() + m_made) Line;
            return storage()[i];
        }

    private:
        Line* storage() { return std::launder(reinterpret_cast<Line*>(m_storage)); }
        const Line* storage() const
        {
            return std::launder(reinterpret_cast<const Line*>(m_storage));
        }
        size_t m_made = 0;
        alignas(Line) std::byte m_storage[sizeof(Line) * pageLines];
    };
    std::vector<std::unique_ptr<Page>> m_pages;
    // A share of the kept lines: where they are made, and what they hold.
    struct Share
    {
        LinePool::Hold pool = LinePool::Hold::made();
        qint64 lines = 0;
        qint64 characters = 0;
        qint64 bytes = 0; // about, as lineBytes and characterBytes count them
    };
    std::array<Share, keptShares> m_shares;
    int m_share = 0;                // the one lines are kept in now
    std::minstd_rand m_random; // picks the share let go: the same in every run
    static constexpr qint64 lineBytes = 320;
    static constexpr qint64 characterBytes = 4;
    void dropLines();
    // The next share to keep lines in: an empty one, or one of the others let go.
    void nextShare();
    void dropShare(int share);
    // The page, made, and the pages before it at least as places.
    Page& newPage(size_t page);
    static LineWork workOf(const Line& line); // what running it takes, from its statements
    // What a share may hold.
    qint64 m_shareBytes = maxKeptLines * lineBytes / keptShares;
    qint64 m_shareLines = maxKeptLines / keptShares;
    qint64 m_shareCharacters = maxKeptCharacters / keptShares;
    quint64 m_generation = 1;
    // The jumps of the statements that searched last, a slot per statement by its address;
    // one kept in an older generation is not used.
    struct JumpSlot
    {
        const void* from = nullptr;
        quint64 generation = 0;
        Jump jump;
    };
    static constexpr size_t jumpSlots = 64;
    static size_t slotOf(const void* from)
    {
        const auto bits = reinterpret_cast<quintptr>(from);
        return size_t((bits >> 4) ^ (bits >> 10)) % jumpSlots;
    }
    std::array<JumpSlot, jumpSlots> m_jumps{};
};

} // namespace tarnwick
