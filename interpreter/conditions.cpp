// SPDX-License-Identifier: GPL-3.0-or-later
// conditions.cpp: "if": consequentToRun cuts the statement, conditionHolds evaluates the
// condition.
#include "interpreter/conditions.h"

#include "interpreter/numbers.h"
#include "interpreter/upper_case.h"

#include <array>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// A part of the condition: [from, to) of the condition text.
struct Part
{
    qsizetype from;
    qsizetype to;
};

// The first occurrence of keyword (" OR ", " AND ", " NOT ", upper case) wholly inside the
// part of the text, in any case; -1 if none. The keyword begins and ends with a blank, so a
// search goes from blank to blank.
qsizetype findKeyword(QStringView text, Part part, QStringView keyword)
{
    const qsizetype n = keyword.size();
    for (qsizetype i = part.from; i + n <= part.to; ++i) {
        if (text[i] != u' ')
            continue;
        qsizetype j = 1;
        while (j < n && upperCase(text[i + j]) == keyword[j])
            ++j;
        if (j == n)
            return i;
    }
    return -1;
}

// Whether some blank of the text is followed by a character whose upper case begins one of
// " OR ", " AND " and " NOT ": else none of them is anywhere in it.
bool mayHoldKeyword(QStringView text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u' ')
            continue;
        const QChar next = upperCase(text[i + 1]);
        if (next == u'O' || next == u'A' || next == u'N')
            return true;
    }
    return false;
}

// Index of the first op (one or two characters) in text, or -1.
qsizetype findOperator(QStringView text, QStringView op)
{
    for (qsizetype i = 0; i + op.size() <= text.size(); ++i)
        if (text[i] == op[0] && (op.size() == 1 || text[i + 1] == op[1]))
            return i;
    return -1;
}

// The first operator of this table found anywhere in the text decides: so "X=>1" compares
// X with the variable ">1". Condition::compare compares by the index in it.
struct Comparison
{
    QStringView op;
};
const Comparison comparisons[] = {{u">="}, {u"<="}, {u"<>"}, {u"="}, {u">"}, {u"<"}};

// Where each operator of the table is first found in text (-1 if nowhere), in one pass.
std::array<qsizetype, std::size(comparisons)> firstOperators(QStringView text)
{
    std::array<qsizetype, std::size(comparisons)> at;
    at.fill(-1);
    const auto mark = [&at](int c, qsizetype i) {
        if (at[size_t(c)] < 0)
            at[size_t(c)] = i;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'>' && c != u'<' && c != u'=')
            continue;
        const char16_t next = i + 1 < n ? text[i + 1].unicode() : u'\0';
        if (c == u'>') {
            if (next == u'=')
                mark(0, i); // ">="
            mark(4, i);     // ">"
        } else if (c == u'<') {
            if (next == u'=')
                mark(1, i); // "<="
            else if (next == u'>')
                mark(2, i); // "<>"
            mark(5, i);     // "<"
        } else {
            mark(3, i); // "="
        }
    }
    return at;
}

// Index of the first " THEN " in any case, or -1. Only as far as it is found: the text of a
// long line of nested "if" statements is not upper-cased again at every level.
qsizetype findThen(QStringView text)
{
    constexpr char16_t then[] = u" THEN ";
    constexpr qsizetype length = 6;
    for (qsizetype i = 0; i + length <= text.size(); ++i) {
        if (text[i] != u' ') // nothing else is a blank in upper case
            continue;
        qsizetype j = 1;
        while (j < length && upperCase(text[i + j]) == QChar(then[j]))
            ++j;
        if (j == length)
            return i;
    }
    return -1;
}

} // namespace

void Condition::test(Test& t, QStringView simple, qsizetype before)
{
    t.at = before;
    bool compares = false;
    for (const QChar c : simple) {
        if (c == u'>' || c == u'=' || c == u'<') {
            compares = true;
            break;
        }
    }
    if (compares) {
        // The expressions read [0, size) of s alone.
        QString s;
        const qsizetype size = upperCaseWithoutBlanks(simple, s);
        const std::array<qsizetype, std::size(comparisons)> found =
            firstOperators(QStringView(s).first(size));
        for (int c = 0; c < int(std::size(comparisons)); ++c) {
            const qsizetype b = found[size_t(c)];
            if (b < 0)
                continue;
            Q_ASSERT(b == findOperator(QStringView(s).first(size), comparisons[c].op));
            t.kind = Test::Kind::Comparison;
            t.comparison = c;
            t.right.emplace(s, b + comparisons[c].op.size(), size);
            t.left.emplace(s, 0, b);
            t.rightAt = before + nonBlankCount(QStringView(s).first(b)) + comparisons[c].op.size();
            break;
        }
        return; // one of the operators is always there
    }
    // An inventory test: the part begins and ends with a blank. An empty part, or a lone
    // blank, names nothing and is false.
    const qsizetype wordEnd = simple.indexOf(u' ', 1); // the blank after the first word
    if (wordEnd < 0)
        return;
    const QStringView countWord = simple.sliced(1, wordEnd - 1);
    t.kind = Test::Kind::Items;
    t.key = upperCase(simple);
    if (isNumber(countWord)) {
        // Beyond 16 bits it stops at the end of the range.
        t.needed = roundToInt16(leadingNumber(countWord));
        t.key = upperCase(simple.sliced(wordEnd));
        t.at += nonBlankCount(countWord);
    }
}

Condition::Test::Test() = default;

Condition::Test& Condition::added(Room* room)
{
    if (!m_one && m_tests.empty() && room && !room->m_test)
        return *(m_one = &room->m_test.emplace());
    if (m_one) {
        m_tests.reserve(2);
        m_tests.push_back(std::move(*m_one));
        m_one = nullptr;
        room->m_test.reset();
    }
    return m_tests.emplace_back();
}

Condition::Condition(QStringView condition, Room* room)
{
    // "OR" splits at its first occurrence, then "AND", then "NOT"; as loops over the parts,
    // so a condition with a hundred thousand keywords needs no deeper stack than one.
    // The parts come in the order of the text, so their places are counted on the way.
    qsizetype counted = 0;
    qsizetype nonBlanks = 0;
    const auto nonBlanksBefore = [&](qsizetype from) {
        nonBlanks += nonBlankCount(condition.sliced(counted, from - counted));
        counted = from;
        return nonBlanks;
    };
    if (!mayHoldKeyword(condition)) {
        // No " OR ", " AND " or " NOT ": one term, the whole condition.
        Test& t = added(room);
        test(t, condition, 0);
        t.endsAlternative = true;
        return;
    }
    Part rest{0, condition.size()};
    for (;;) {
        const qsizetype orAt = findKeyword(condition, rest, u" OR ");
        Part andRest{rest.from, orAt < 0 ? rest.to : orAt + 1};
        for (;;) {
            const qsizetype andAt = findKeyword(condition, andRest, u" AND ");
            Part term{andRest.from, andAt < 0 ? andRest.to : andAt + 1};
            // Each " NOT " drops the text before it and turns the result over.
            bool negate = false;
            for (qsizetype notAt; (notAt = findKeyword(condition, term, u" NOT ")) >= 0;) {
                term.from = notAt + 4;
                negate = !negate;
            }
            Test& t = added(room);
            test(t, condition.sliced(term.from, term.to - term.from), nonBlanksBefore(term.from));
            t.negate = negate;
            if (andAt < 0)
                break;
            andRest.from = andAt + 4;
        }
        (m_one ? *m_one : m_tests.back()).endsAlternative = true;
        if (orAt < 0)
            return;
        rest.from = orAt + 3;
    }
}

bool Condition::testInventory(const Test& test, const Inventory& inventory)
{
    if (test.kind == Test::Kind::Never)
        return false;
    return findRow(inventory, test.key, test.needed) <= inventory.invMax();
}

std::vector<NamePlace> Condition::itemsTested() const
{
    std::vector<NamePlace> keys;
    for (const Test& test : tests())
        if (test.kind == Test::Kind::Items)
            keys.push_back({test.key, {test.at, nonBlankCount(test.key)}});
    return keys;
}

std::vector<NamePlace> Condition::variablesRead() const
{
    // Each comparison reads its right side first; the order of the text is kept here.
    std::vector<NamePlace> names;
    for (const Test& test : tests()) {
        if (test.kind != Test::Kind::Comparison)
            continue;
        for (const NamePlace& name : test.left->names())
            names.push_back({name.name, name.place.after(test.at)});
        for (const NamePlace& name : test.right->names())
            names.push_back({name.name, name.place.after(test.rightAt)});
    }
    return names;
}

bool Condition::holdsAny(VariableTable& variables, const Inventory& inventory) const
{
    // Both sides of "OR" and "AND" are always evaluated, left first.
    bool any = false;
    bool all = true;
    for (const Test& test : tests()) {
        all = (value(test, variables, inventory) != test.negate) && all;
        if (test.endsAlternative) {
            any = all || any;
            all = true;
        }
    }
    return any;
}

namespace {

// The length of the condition, its closing blank included: 0 without " THEN ".
qsizetype thenAt(QStringView text)
{
    return findThen(text) + 1;
}

} // namespace

IfStatement::IfStatement(QStringView text, Condition::Room* room)
    : IfStatement(text, thenAt(text), room)
{}

IfStatement::IfStatement(QStringView text, qsizetype conditionLength, Condition::Room* room)
    : m_condition(text.first(conditionLength), room), m_consequentAt(conditionLength + 5)
{
    // Without " then " the condition is empty, which is false: nothing runs.
}

std::optional<qsizetype> consequentToRun(QStringView text, VariableTable& variables,
                                         const Inventory& inventory)
{
    return IfStatement(text).consequentAt(variables, inventory);
}

bool conditionHolds(const QString& condition, VariableTable& variables, const Inventory& inventory)
{
    return Condition(condition).holds(variables, inventory);
}

} // namespace tarnwick
