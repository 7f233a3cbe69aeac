// SPDX-License-Identifier: GPL-3.0-or-later
// compiled_line.cpp: the statement tests and the work done once per line.
#include "interpreter/compiled_line.h"

#include "interpreter/upper_case.h"

#include <array>

namespace tarnwick {

namespace {

constexpr QChar blank = u' ';

// The keywords by their length: a word is compared with those of its own length alone, and
// with each only as far as its first character that differs.
struct KeywordsBySize
{
    static constexpr qsizetype longest = 15;
    std::array<std::array<Rule, ruleCount>, longest + 1> rules{};
    std::array<int, longest + 1> count{};
    // Bit c - 'A' for each first letter c of a keyword of that length: every keyword begins
    // with a Latin capital letter.
    std::array<quint32, longest + 1> firstLetters{};

    KeywordsBySize()
    {
        for (const StatementRule& row : statementRules) {
            const qsizetype n = row.keyword.size();
            Q_ASSERT(n <= longest);
            if (n > 0 && n <= longest) {
                rules[size_t(n)][size_t(count[size_t(n)]++)] = row.rule;
                const char16_t first = row.keyword[0].unicode();
                Q_ASSERT(first >= u'A' && first <= u'Z');
                firstLetters[size_t(n)] |= 1u << (first - u'A');
            }
        }
    }
};

// The rule whose keyword the word is, in any case.
std::optional<Rule> keywordOf(QStringView word)
{
    static const KeywordsBySize keywords;
    const qsizetype n = word.size();
    if (n == 0 || n > KeywordsBySize::longest)
        return std::nullopt;
    // Most words are no keyword, and their length or first letter tells so.
    const quint32 letters = keywords.firstLetters[size_t(n)];
    if (letters == 0)
        return std::nullopt;
    const QChar first = upperCase(word[0]);
    const unsigned letter = unsigned(first.unicode()) - u'A';
    if (letter > 25u || !(letters & (1u << letter)))
        return std::nullopt;
    const int count = keywords.count[size_t(n)];
    for (int k = 0; k < count; ++k) {
        const Rule rule = keywords.rules[size_t(n)][size_t(k)];
        const QStringView keyword = statementRules[size_t(rule)].keyword;
        if (keyword[0] != first)
            continue;
        qsizetype i = 1;
        while (i < n && upperCase(word[i]) == keyword[i])
            ++i;
        if (i == n)
            return rule;
    }
    return std::nullopt;
}

// The keyword test that holds for the statement, if any. Each wants the statement to begin
// with a blank, its keyword and a blank; no keyword holds a blank, so only the first word
// can be one, and at most one test holds.
std::optional<Rule> keywordRule(QStringView statement)
{
    if (statement.isEmpty() || statement[0] != blank)
        return std::nullopt;
    const qsizetype wordEnd = findChar(statement.sliced(1), u' ');
    if (wordEnd < 0) // no blank after the word
        return std::nullopt;
    return keywordOf(statement.sliced(1, wordEnd));
}

QStringView argumentOf(QStringView statement, Rule rule)
{
    const qsizetype at = statementRules[size_t(rule)].argumentAt;
    if (at == 0)
        return {};
    return statement.sliced(std::min(at - 1, statement.size()));
}

constexpr quint32 bitOf(Rule rule)
{
    return 1u << int(rule);
}

// s: a statement made anew, filled in here.
void compile(LineStatements& cursor, Condition::Room* room, CompiledStatement& s)
{
    const QStringView statement = cursor.current();
    s.part = cursor.part();
    s.nonBlanksBefore = cursor.nonBlanksBefore();
    // The cursor has looked for "if" already; "if" rules out every other test.
    Q_ASSERT(!cursor.knownIf() || rulesOf(statement) == bitOf(Rule::If));
    s.rules = cursor.knownIf() ? bitOf(Rule::If) : rulesOf(statement);
    if (s.holds(Rule::If)) {
        // A statement that begins with "if" begins with no other keyword and is no
        // assignment: nothing else needs its text.
        const QStringView argument = argumentOf(statement, Rule::If);
        const qsizetype argumentAt = argument.data() - statement.data();
        CompiledIf& parsed = s.parsed.emplace<CompiledIf>(CompiledIf{IfStatement(argument, room)});
        parsed.consequentAt = parsed.statement.consequentStart() + argumentAt;
        parsed.conditionAt = s.nonBlanksBefore + nonBlankCount(statement.first(argumentAt));
        return;
    }
    const bool keyword = (s.rules & ~bitOf(Rule::Assignment)) != 0;
    if (s.holds(Rule::Assignment)) // its own text, unless a keyword's handler needs it too
        s.parsed.emplace<Assignment>(keyword ? statement.toString() : cursor.takeCurrent());
    if (keyword)
        s.text = cursor.takeCurrent();
}

} // namespace

quint32 rulesOf(QStringView statement)
{
    const std::optional<Rule> keyword = keywordRule(statement);
    quint32 rules = keyword ? bitOf(*keyword) : 0;
    // A statement that begins with the keyword of a rule that rules assignments out is none.
    if ((!keyword || statementRules[size_t(*keyword)].assignmentMayFollow) &&
        findChar(statement, u'=') >= 0)
        rules |= bitOf(Rule::Assignment);
    return rules;
}

QStringView CompiledStatement::argument(Rule rule) const
{
    return argumentOf(text, rule);
}

NonBlankPlace CompiledStatement::placeOf(QStringView part) const
{
    const qsizetype before = nonBlankCount(QStringView(text).first(part.data() - text.constData()));
    return {nonBlanksBefore + before, nonBlankCount(part)};
}

CompiledStatement& StatementGroup::added()
{
    if (!m_more && !m_one)
        return m_one.emplace();
    if (m_one) {
        m_more = std::make_unique<std::vector<CompiledStatement>>();
        m_more->reserve(2);
        m_more->push_back(std::move(*m_one));
        m_one.reset();
    }
    return m_more->emplace_back();
}

CompiledLine::CompiledLine(QStringView line) : CompiledLine(line, nullptr) {}

CompiledLine::CompiledLine(QStringView line, Room* room)
{
    if (room) {
        // The cursor is made where it stays while the consequents are worked out.
        LineStatements& cursor = room->consequents.cursor.emplace(line);
        if (compileGroup(cursor, m_first, &room->condition)) {
            room->consequents.cursor.reset();
            return;
        }
        room->consequents.inRoom = true;
        m_consequents.reset(&room->consequents);
        return;
    }
    LineStatements cursor(line);
    if (compileGroup(cursor, m_first))
        return;
    m_consequents.reset(new Consequents);
    m_consequents->cursor.emplace(std::move(cursor));
}

bool CompiledLine::compileGroup(LineStatements& cursor, StatementGroup& group,
                                Condition::Room* room)
{
    while (cursor.next())
        compile(cursor, room, group.added());
    // Only an "if" with a " then " has a consequent to go on with.
    const IfStatement* last = group.statements().back().ifStatement();
    return !last || !last->hasConsequent();
}

std::span<const CompiledStatement> CompiledLine::consequentGroup(size_t g) const
{
    if (!m_consequents)
        return {};
    Consequents& c = *m_consequents;
    while (c.made < g && c.cursor) {
        const StatementGroup& before = c.made == 0 ? m_first : c.at(c.made);
        c.cursor->continueWith(before.statements().back().consequentAt());
        if (c.made + 1 >= 2)
            c.deeper.push_back(std::make_unique<StatementGroup>());
        ++c.made;
        if (compileGroup(*c.cursor, c.at(c.made)))
            c.cursor.reset();
    }
    return g <= c.made ? c.at(g).statements() : std::span<const CompiledStatement>();
}

// The room for a line that begins with "if", made before the line that uses it.
struct LineRoom
{
    CompiledLine::Room room;
};

namespace {

// A line that begins with "if", in one block with the room for its consequents and its
// condition's test: most such lines then need no allocation but this one and their text.
class LineWithRoom : private LineRoom, public CompiledLine
{
public:
    explicit LineWithRoom(QStringView line) : CompiledLine(line, &room) {}
};

// What a line is, as far as its text alone tells: whether it does nothing when it runs, and
// whether it begins with "if" (a hint only, for where its parts are kept).
enum class LineKind { Nothing, Something, If };

// A line does nothing when before its comment it has no "&" and no "=" (so no split and no
// assignment), and no "," (so the normaliser only joins runs of blanks and leaves its first
// word as it stands); and that word is no keyword. Such a line compiles to one statement for
// which no test holds.
LineKind kindOf(QStringView line)
{
    qsizetype wordFrom = -1;
    bool wordDone = false; // the first word was looked at, and is no keyword
    qsizetype end = 0;
    for (; end < line.size(); ++end) {
        const char16_t c = line[end].unicode();
        if (c == u';')
            break;
        if (c == u'&' || c == u'=' || c == u',')
            return LineKind::Something;
        if (c != u' ' && wordFrom < 0) {
            wordFrom = end;
        } else if (c == u' ' && wordFrom >= 0 && !wordDone) {
            // A line that begins with a keyword does something: no need to read on.
            const std::optional<Rule> keyword = keywordOf(line.sliced(wordFrom, end - wordFrom));
            if (keyword)
                return *keyword == Rule::If ? LineKind::If : LineKind::Something;
            wordDone = true;
        }
    }
    if (wordFrom < 0 || wordDone)
        return LineKind::Nothing; // blanks alone, or a first word that is no keyword
    // The word ends the line (or its comment begins): not looked at yet.
    return keywordOf(line.sliced(wordFrom, end - wordFrom)) ? LineKind::Something
                                                            : LineKind::Nothing;
}

} // namespace

void LinePool::Hold::release(LinePool* pool)
{
    delete pool;
}

void* LinePool::take(size_t size, size_t alignment)
{
    const auto padding = [&] { return (alignment - quintptr(m_next) % alignment) % alignment; };
    if (!m_next || padding() + size > m_room) {
        constexpr size_t blockSize = 256 * 1024;
        const size_t bytes = std::max(blockSize, size + alignment);
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
        m_next = m_blocks.back().get();
        m_room = bytes;
    }
    const size_t skipped = padding();
    void* const taken = m_next + skipped;
    m_next += skipped + size;
    m_room -= skipped + size;
    return taken;
}

namespace {

// The allocator of a line made in a pool: it keeps the pool while the line lives.
template <typename T> struct InPool
{
    using value_type = T;
    LinePool::Hold pool;

    explicit InPool(const LinePool::Hold& p) : pool(p) {}
    template <typename U> InPool(const InPool<U>& other) : pool(other.pool) {}
    T* allocate(size_t n) { return static_cast<T*>(pool->take(n * sizeof(T), alignof(T))); }
    void deallocate(T*, size_t) noexcept {} // the memory comes back with the pool
    template <typename U> bool operator==(const InPool<U>& other) const
    {
        return pool == other.pool;
    }
};

template <typename Line>
std::shared_ptr<const CompiledLine> make(QStringView line, const LinePool::Hold& pool)
{
    if (pool)
        return std::allocate_shared<const Line>(InPool<const Line>(pool), line);
    return std::make_shared<const Line>(line);
}

} // namespace

std::shared_ptr<const CompiledLine> compileLine(QStringView line, const LinePool::Hold& pool)
{
    // Shared without a count of its owners: it lives as long as the program, and copies of
    // it (one in every line kept that does nothing) cost no counting.
    static const CompiledLine* const nothing = new CompiledLine(QStringView());
    switch (kindOf(line)) {
    case LineKind::Nothing:
        return std::shared_ptr<const CompiledLine>(std::shared_ptr<const CompiledLine>(), nothing);
    case LineKind::If:
        return make<LineWithRoom>(line, pool);
    case LineKind::Something:
        break;
    }
    return make<CompiledLine>(line, pool);
}

} // namespace tarnwick
