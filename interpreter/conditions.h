// SPDX-License-Identifier: GPL-3.0-or-later
// conditions.h: the conditions of "if": comparisons of two expressions and tests of the
// inventory, joined by "OR", "AND" and "NOT".
#pragma once

#include "interpreter/inventory.h"
#include "interpreter/variables.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

namespace tarnwick {

// What conditionHolds does with a condition, worked out once: its "OR" alternatives, their "AND"
// terms with the "NOT"s in front of each, and each term a comparison of two expressions or
// a test of the inventory. Evaluating it does exactly what conditionHolds does, in the same order.
class Condition
{
    struct Test
    {
        Test(); // out of line: a room's optional asks for it before this class is complete
        enum class Kind { Never, Items, Comparison } kind = Kind::Never;
        bool negate = false;
        bool endsAlternative = false; // the last "AND" term of its "OR" part
        qint16 needed = 1;            // Items: at least this many of the item
        QString key;                  // Items: the name part to find, upper-cased
        int comparison = 0;
        std::optional<Expression> left; // Comparison: its two sides
        std::optional<Expression> right;
        // Non-blank characters of the condition before the item's name, or before each side.
        qsizetype at = 0;
        qsizetype rightAt = 0;
    };

public:
    // Room for the test of a condition of one term, in whatever holds the condition and
    // outlives it (the line it was read from): such a condition, given the room, keeps its
    // test there and allocates nothing of its own. A room serves one condition.
    class Room
    {
        friend class Condition;
        std::optional<Test> m_test;
    };

    explicit Condition(QStringView text, Room* room = nullptr);
    Condition(Condition&&) noexcept = default;
    Condition& operator=(Condition&&) noexcept = default;
    // A copy keeps its tests of its own, out of any room.
    Condition(const Condition& other) : m_tests(other.tests().begin(), other.tests().end()) {}
    Condition& operator=(const Condition& other)
    {
        if (this != &other) {
            std::vector<Test> tests(other.tests().begin(), other.tests().end());
            m_one = nullptr;
            m_tests = std::move(tests);
        }
        return *this;
    }

    bool holds(VariableTable& variables, const Inventory& inventory) const
    {
        // One term, as most conditions are: its value alone, turned over by its "NOT"s.
        if (m_one)
            return value(*m_one, variables, inventory) != m_one->negate;
        if (m_tests.size() == 1)
            return value(m_tests.front(), variables, inventory) != m_tests.front().negate;
        return holdsAny(variables, inventory);
    }
    // What it reads: the items its inventory tests ask for (each as the key the inventory
    // is searched by) and the variable names of its comparisons, in the order of the text,
    // placed in the condition's text.
    std::vector<NamePlace> itemsTested() const;
    std::vector<NamePlace> variablesRead() const;

private:
    // t, as made: simple, a part of the condition, with before its non-blank characters
    // before it.
    static void test(Test& t, QStringView simple, qsizetype before);
    // A new test after those there are: in the room when it is the first and the room is
    // free, else in m_tests (with the first moved there from the room).
    Test& added(Room* room);
    std::span<const Test> tests() const
    {
        return m_one ? std::span<const Test>(m_one, 1) : std::span<const Test>(m_tests);
    }
    bool value(const Test& test, VariableTable& variables, const Inventory& inventory) const
    {
        if (test.kind != Test::Kind::Comparison)
            return testInventory(test, inventory);
        const float right = test.right->evaluate(variables);
        const float left = test.left->evaluate(variables);
        return compare(test.comparison, left, right);
    }
    // The comparison of that index in the table of operators (conditions.cpp).
    static bool compare(int comparison, float left, float right)
    {
        switch (comparison) {
        case 0: return left >= right;
        case 1: return left <= right;
        case 2: return left != right;
        case 3: return left == right;
        case 4: return left > right;
        default: return left < right;
        }
    }
    static bool testInventory(const Test& test, const Inventory& inventory);
    bool holdsAny(VariableTable& variables, const Inventory& inventory) const;

    Test* m_one = nullptr;     // the only test, in a room
    std::vector<Test> m_tests; // in the order of the text, when they are not in a room
};

// An "if" statement from its blank after "if": the condition before the first " THEN "
// and where the consequent after it begins.
class IfStatement
{
public:
    // room: for its condition's test (see Condition::Room).
    explicit IfStatement(QStringView text, Condition::Room* room = nullptr);
    // Where in the text the consequent to run begins when the condition holds.
    std::optional<qsizetype> consequentAt(VariableTable& variables,
                                          const Inventory& inventory) const
    {
        if (!m_condition.holds(variables, inventory))
            return std::nullopt;
        return m_consequentAt; // the text after " THEN ", as the script wrote it
    }
    // Whether the text has a " THEN " at all, and where after it the consequent begins.
    bool hasConsequent() const { return m_consequentAt >= 6; }
    qsizetype consequentStart() const { return m_consequentAt; }
    const Condition& condition() const { return m_condition; }

private:
    // conditionLength: of the condition, its closing blank included (0 without " THEN ").
    IfStatement(QStringView text, qsizetype conditionLength, Condition::Room* room);

    Condition m_condition;
    qsizetype m_consequentAt;
};

// The "if" statement from its blank after "if": the index in text where the consequent to
// run begins when the condition before " THEN " holds, or nothing. Without " THEN " the
// condition is empty, which is false.
std::optional<qsizetype> consequentToRun(QStringView text, VariableTable& variables,
                                         const Inventory& inventory);

// Evaluates a condition. Comparisons may add names to the table and draw random numbers;
// the inventory is only read.
bool conditionHolds(const QString& condition, VariableTable& variables, const Inventory& inventory);

} // namespace tarnwick
