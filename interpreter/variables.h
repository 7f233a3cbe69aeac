// SPDX-License-Identifier: GPL-3.0-or-later
// variables.h: the quest's numeric variables and the arithmetic that reads them.
// vars always has varMax + 2 slots, the last the empty spare slot; slots are in order of
// creation and names are unique, so the index by name finds exactly the slot a scan from
// slot 0 would find.
#pragma once

#include "interpreter/text_places.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>
#include <random>
#include <span>
#include <vector>

namespace tarnwick {

struct Variable
{
    QString name;
    float value = 0;
    friend bool operator==(const Variable&, const Variable&) = default;
};

class VariableTable
{
public:
    // seed: of the generator behind "RND", seeded once for the whole game.
    explicit VariableTable(quint32 seed = 1);
    VariableTable(const VariableTable& other);
    VariableTable& operator=(const VariableTable& other);

    const QList<Variable>& vars() const { return m_vars; }
    int varMax() const { return m_varMax; }
    // About what the table takes in memory: the names and a little for each slot (the
    // index by name shares the text of each name with its slot).
    qint64 heldBytes() const
    {
        constexpr qint64 perSlot = sizeof(Variable) + 48; // and its entry in that index
        return m_vars.size() * perSlot + m_nameSize * qint64(sizeof(QChar));
    }

    // The assignment: the whole padded statement, upper-cased. The name before the first
    // "=" gets its slot (created with 0) before the expression after it is evaluated.
    void assign(const QString& statement);
    // Splits at the first "+", else "-", else "*", right piece first; pieces are numbers,
    // "RND" or names. Every name it meets that is not in the table yet is added.
    float calculate(QStringView expression);
    // "perkill" and New game: one spare slot, no variable.
    void clearVariables();
    // Gives name the value, creating it at the end when it is new.
    void set(const QString& name, float value) { m_vars[slot(name)].value = value; }

    // The slot of the name, created at the end when it is new.
    int slot(QStringView name);
    // Changes whenever the slots found before may have moved: a slot found in one state
    // holds as long as the state is the same.
    quint64 slotState() const { return m_state; }
    float& value(int slot) { return m_vars[slot].value; }
    // Reads a slot without making the table's own copy of its slots first.
    float valueAt(int slot) const { return m_vars.at(slot).value; }
    float randomFloat();

private:
    // The name, known not to have a slot, gets the spare one.
    int addSlot(QStringView name);
    void indexSlot(int slot);

    QList<Variable> m_vars{Variable{}};
    int m_varMax = -1;
    qint64 m_nameSize = 0; // of every name
    // The slots by name, open addressing: each entry is a slot + 1, 0 is free. At most half
    // the entries are in use, so a search ends soon at a free one. Looking up a name read
    // from a line needs no copy of it.
    std::vector<int> m_index;
    quint64 m_state; // changes whenever slots may have moved
    // Shared by copies of the table until one of them draws: a copy (a resume file's, each
    // turn) need not copy the generator's few kilobytes of state.
    std::shared_ptr<std::mt19937> m_random;
};

// What calculate does with a text, worked out once: its pieces between "+", "-" and "*", each
// a number, "RND" or a name, and where each "-" chain and "+" piece begins. Evaluating it
// does exactly what calculate does, in the same order.
class Expression
{
public:
    explicit Expression(QStringView text);
    // The expression [from, to) of text; text is shared, not copied.
    Expression(const QString& text, qsizetype from, qsizetype to);
    float evaluate(VariableTable& table) const
    {
        // One piece, or two joined by one sign, as most expressions are, with their slots
        // found: the same steps without the chains' bookkeeping, and without a call.
        if (m_table != table.slotState() || !m_many.empty())
            return evaluateAny(table);
        const float right = valueOf(m_few[m_fewCount - 1], table);
        if (m_fewCount == 1)
            return right;
        const float left = valueOf(m_few[0], table);
        if (m_few[1].startsSum)
            return left + right;
        return m_few[1].startsProduct ? left - right : left * right;
    }
    // Whether the slots of its names were found in the table as it is now: by the last
    // evaluate, in the same state of the table.
    bool slotsFoundIn(const VariableTable& table) const { return m_table == table.slotState(); }
    // The text it was read from, and where in it the expression begins. Past the expression
    // the text may hold anything: an assignment's holds what its compacting left there.
    const QString& text() const { return m_text; }
    qsizetype from() const { return m_from; }
    // The variable names it reads, in the order of the text, placed in the text.
    std::vector<NamePlace> names() const;

private:
    friend class Assignment;
    // An assignment's: statement is compacted in place (blanks removed as removeBlanks does,
    // upper-cased) and split at its first "=" in the same pass.
    struct CompactedStatement
    {
    };
    Expression(QString&& statement, CompactedStatement);

    struct Operand
    {
        enum class Kind : quint8 { Number, Random, Name } kind = Kind::Number;
        bool startsProduct = true; // after a "-" or a "+", or first
        bool startsSum = true;     // after a "+", or first
        mutable int slot = -1;     // a name: its slot in the table state m_table
        union {
            float number = 0; // a number
            qint32 from;      // a name: where it stands in m_text (a line is far shorter)
        };
        qint32 length = 0; // a name: its length
    };
    // The operands of [from, to) of the text.
    void split(qsizetype from, qsizetype to);
    void addOperand(qsizetype from, qsizetype to, char16_t before);
    QStringView nameOf(const Operand& operand) const
    {
        return QStringView(m_text).sliced(operand.from, operand.length);
    }
    void findSlots(VariableTable& table) const;
    float evaluateAny(VariableTable& table) const;
    static float valueOf(const Operand& operand, VariableTable& table)
    {
        if (operand.kind == Operand::Kind::Name)
            return table.valueAt(operand.slot);
        if (operand.kind == Operand::Kind::Number)
            return operand.number;
        return table.randomFloat();
    }
    // In the order of the text. Most expressions have one or two, held in place.
    std::span<const Operand> operands() const
    {
        if (!m_many.empty())
            return m_many;
        return std::span<const Operand>(m_few.data(), m_fewCount);
    }

    QString m_text;
    qsizetype m_from = 0;         // where the expression begins in m_text
    std::array<Operand, 2> m_few; // the operands, when there are no more than two
    quint8 m_fewCount = 0;        // how many of m_few are in use
    std::vector<Operand> m_many;  // the operands, when there are more
    mutable quint64 m_table = 0;  // the table state the operands' slots belong to
};

// The assignment statement worked out once: the name and the expression.
class Assignment
{
public:
    // statement: the whole padded statement, in any case. Given as a string of its own, it
    // is worked on in place.
    explicit Assignment(QStringView statement);
    explicit Assignment(QString&& statement);
    // Inlined where the game runs it (Game::assign): most lines a loop runs are assignments.
    [[gnu::always_inline]] void run(VariableTable& table) const
    {
        // The slot is fixed before the expression runs: a new name exists, with 0, meanwhile.
        // The expression finds its own slots next, after the name's, and marks the state they
        // were found in: only it ever evaluates this expression.
        if (!m_expression.slotsFoundIn(table))
            findSlot(table);
        const int slot = m_slot;
        const float value = m_expression.evaluate(table);
        table.value(slot) = value;
    }
    QString name() const { return nameView().toString(); }
    const Expression& expression() const { return m_expression; }
    // Where the name and the expression stand in the statement, counted in its non-blank
    // characters: the name first, the expression after the "=".
    NonBlankPlace namePlace() const { return {0, nonBlankCount(nameView())}; }
    qsizetype expressionAt() const { return namePlace().length + 1; }

private:
    void findSlot(VariableTable& table) const;
    // Before the "=", which the expression follows; empty without one (the expression is
    // then all of the text).
    QStringView nameView() const
    {
        return QStringView(m_expression.text())
            .first(std::max<qsizetype>(m_expression.from() - 1, 0));
    }

    // Its text begins with the statement, blanks removed and upper-cased: the name, "=", the
    // expression.
    Expression m_expression;
    mutable int m_slot = -1; // of the name, in the table state the expression's slots are in
};

// Removes blanks as the assignment and the comparisons do: the scan steps on after each
// removal, so of a run of k blanks the first, third, fifth... go and k / 2 stay.
QString removeBlanks(QStringView text);
// removeBlanks of the text, upper-cased, in one pass and in place.
void upperCaseWithoutBlanks(QString& text);
// removeBlanks of the text, upper-cased, written in one pass at the start of out, which gets
// the text's size; past what it returns, the size of the result, out holds blanks.
qsizetype upperCaseWithoutBlanks(QStringView text, QString& out);

// The 32-bit float nearest to value (an infinity beyond the float range).
float nearestFloat(double value);

} // namespace tarnwick
