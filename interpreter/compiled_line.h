// SPDX-License-Identifier: GPL-3.0-or-later
// compiled_line.h: a line of a quest as the executor runs it, worked out once: its
// statements (comment cut, padded, normalised, split at "&"), which statement tests hold
// for each, and the parsed form of assignments and "if". Running a compiled line does
// exactly what running its text does; a line that runs again costs no second reading.
#pragma once

#include "interpreter/conditions.h"
#include "interpreter/statement_table.h"
#include "interpreter/statement_text.h"
#include "interpreter/text_places.h"
#include "interpreter/variables.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace tarnwick {

// An "if" and where its parts stand: the non-blank characters of the line before its
// condition, and where in the statement its consequent begins.
struct CompiledIf
{
    IfStatement statement;
    qsizetype conditionAt = 0;
    qsizetype consequentAt = 0;
};

struct CompiledStatement
{
    // The padded, normalised statement; empty when no keyword test holds for it (an
    // assignment alone or nothing at all) and for an "if": they need only their parsed form
    // (a hundred thousand nested "if"s would otherwise keep a hundred thousand copies).
    QString text;
    quint32 rules = 0; // bit r: Rule r holds
    StatementPart part = StatementPart::Whole;
    // Where the statement stands in its line: the non-blank characters of the line before it.
    qsizetype nonBlanksBefore = 0;
    std::variant<std::monostate, Assignment, CompiledIf> parsed;

    bool holds(Rule rule) const { return rules & (1u << int(rule)); }
    const Assignment* assignment() const { return std::get_if<Assignment>(&parsed); }
    const IfStatement* ifStatement() const
    {
        const CompiledIf* parts = std::get_if<CompiledIf>(&parsed);
        return parts ? &parts->statement : nullptr;
    }
    // Of an "if" (0 for any other statement).
    qsizetype conditionAt() const { return ifParts().conditionAt; }
    qsizetype consequentAt() const { return ifParts().consequentAt; }
    // The statement from the position the rule's handler takes its argument at.
    QStringView argument(Rule rule) const;
    // Where part, a piece of text, stands in the line.
    NonBlankPlace placeOf(QStringView part) const;

private:
    const CompiledIf& ifParts() const
    {
        static const CompiledIf none{IfStatement({}), 0, 0};
        const CompiledIf* parts = std::get_if<CompiledIf>(&parsed);
        return parts ? *parts : none;
    }
};

// The statement tests that hold for a padded, normalised statement: bit r for Rule r.
quint32 rulesOf(QStringView statement);

// The statements of one group, the first held in place: most groups have one statement, and
// then they cost no allocation of their own. It does not move once statements are in it, so
// what statements() gave stays valid while it lives.
class StatementGroup
{
public:
    StatementGroup() = default;
    StatementGroup(const StatementGroup&) = delete;
    StatementGroup& operator=(const StatementGroup&) = delete;

    std::span<const CompiledStatement> statements() const
    {
        if (m_more)
            return *m_more;
        return m_one ? std::span<const CompiledStatement>(&*m_one, 1)
                     : std::span<const CompiledStatement>();
    }
    // A new statement after those there are, made in place for the caller to fill in.
    CompiledStatement& added();

private:
    std::optional<CompiledStatement> m_one; // the only statement; empty when there are more
    // Every statement, when there are more than one.
    std::unique_ptr<std::vector<CompiledStatement>> m_more;
};

class CompiledLine
{
public:
    explicit CompiledLine(QStringView line); // copied: it need not outlive the compiled line
    CompiledLine(const CompiledLine&) = delete;
    CompiledLine& operator=(const CompiledLine&) = delete;

    // Group 0 is the line's own statements. Group g + 1 is the consequent of the last
    // statement of group g, an "if" (an "if" always ends its group): it is worked out the
    // first time that "if" holds, in the same buffer as the line, so that "if" nested to
    // any depth costs no more than the length of the line. What it gives stays valid while
    // the line lives.
    std::span<const CompiledStatement> group(size_t g) const
    {
        if (g == 0)
            return m_first.statements();
        if (g == 1 && m_consequents && m_consequents->made >= 1) // worked out before
            return m_consequents->second.statements();
        return consequentGroup(g);
    }

    // Every statement as a run of the line meets them: visit(statement, always), where always
    // is true for the line's own and false for a consequent, which runs only when its
    // condition holds.
    template <typename Visit> void forEachStatement(Visit&& visit) const
    {
        for (size_t g = 0;; ++g) {
            const std::span<const CompiledStatement> statements = group(g);
            if (statements.empty())
                return;
            for (const CompiledStatement& s : statements)
                visit(s, g == 0);
        }
    }

private:
    friend struct LineRoom;
    // The groups after the first and what reads them, for a line whose "if" has a consequent.
    struct Consequents
    {
        bool inRoom = false;                                 // in the line's LineRoom
        size_t made = 0;                                     // groups 1 to made are worked out
        StatementGroup second;                               // group 1
        std::vector<std::unique_ptr<StatementGroup>> deeper; // group g + 2 at g
        std::optional<LineStatements> cursor;                // until the last group is worked out
        StatementGroup& at(size_t g) { return g == 1 ? second : *deeper[g - 2]; }
    };
    struct DeleteUnlessInRoom
    {
        void operator()(Consequents* c) const
        {
            if (!c->inRoom)
                delete c;
        }
    };

protected:
    // Room, in the same block as the line, for what a line that begins with "if" needs when
    // its condition has a consequent: the consequents and the test of a condition of one term.
    struct Room
    {
        Consequents consequents;
        Condition::Room condition;
    };

    CompiledLine(QStringView line, Room* room);

private:
    std::span<const CompiledStatement> consequentGroup(size_t g) const; // g > 0
    // The next group from cursor; false when it is the last. room: for the condition of an
    // "if" among them.
    static bool compileGroup(LineStatements& cursor, StatementGroup& group,
                             Condition::Room* room = nullptr);

    StatementGroup m_first;
    mutable std::unique_ptr<Consequents, DeleteUnlessInRoom> m_consequents;
};

// Memory for compiled lines that are made and kept together (those of one state of a quest
// file), taken from the system a large block at a time: a line made in it costs no
// allocation of its own, and letting it go costs nothing. The memory comes back when the
// pool and every line made in it are gone.
class LinePool
{
public:
    // A hold on a pool, which lives while anything holds it: its maker, and each line made in
    // it. A pointer, where a shared pointer would be twice as large in every line; the lines
    // of a pool are held on one thread.
    class Hold
    {
    public:
        Hold() = default; // on no pool
        static Hold made() { return Hold(new LinePool); }
        Hold(const Hold& other) : m_pool(other.m_pool)
        {
            if (m_pool)
                ++m_pool->m_holds;
        }
        Hold& operator=(Hold other)
        {
            std::swap(m_pool, other.m_pool);
            return *this;
        }
        ~Hold()
        {
            if (m_pool && --m_pool->m_holds == 0)
                release(m_pool);
        }
        LinePool* operator->() const { return m_pool; }
        explicit operator bool() const { return m_pool != nullptr; }
        bool operator==(const Hold& other) const { return m_pool == other.m_pool; }

    private:
        explicit Hold(LinePool* pool) : m_pool(pool) {}
        static void release(LinePool* pool); // held no more
        LinePool* m_pool = nullptr;
    };

    LinePool(const LinePool&) = delete;
    LinePool& operator=(const LinePool&) = delete;
    void* take(size_t size, size_t alignment);

private:
    LinePool() = default;
    qint64 m_holds = 1;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_next = nullptr;
    size_t m_room = 0; // bytes from m_next to the end of the last block
};

// The line compiled, made in pool when one is given. A line that does nothing at all (no
// keyword, no "=", no "&": empty, blank, a comment or plain words) is one compiled form
// shared by all such lines: it costs no allocation.
std::shared_ptr<const CompiledLine> compileLine(QStringView line, const LinePool::Hold& pool = {});

} // namespace tarnwick
