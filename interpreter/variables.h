// SPDX-License-Identifier: GPL-3.0-or-later
// variables.h: the quest's numeric variables and the arithmetic that reads them.
// vars always has varMax + 2 slots, the last the empty spare slot; slots are in order of
// creation and names are unique, so the index by name finds exactly the slot a scan from
// slot 0 would find.
#pragma once

#include "text_places.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <random>
#include <vector>

namespace tarnwick {

struct Variable
{
    QString name;
    float value = 0;
    friend bool operator==(const Variable&, const Variable&) = default;
};

// A name as an expression or an assignment holds it, with the slot it was last found in.
// Slots are only ever added, and emptied all at once, so a slot found once holds until the
// table is emptied or another table is asked.
struct VariableRef
{
    QString name;
    mutable int slot = -1;
    mutable quint64 table = 0; // the table state the slot belongs to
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
    int slot(const VariableRef& ref);
    float& value(int slot) { return m_vars[slot].value; }
    float randomFloat();

private:
    int slot(const QString& name);

    QList<Variable> m_vars{Variable{}};
    int m_varMax = -1;
    QHash<QString, int> m_slots; // name -> slot
    quint64 m_state;             // changes whenever slots may have moved
    std::mt19937 m_random;
};

// What calculate does with a text, worked out once: the pieces of every split, and each piece
// a number, "RND" or a name. Evaluating it does exactly what calculate does, in the same order.
class Expression
{
public:
    explicit Expression(QStringView text);
    float evaluate(VariableTable& table) const;
    // The variable names it reads, in the order of the text, placed in the text.
    std::vector<NamePlace> names() const;

private:
    struct Operand
    {
        enum class Kind { Number, Random, Name } kind;
        float number = 0;
        VariableRef name;
        qsizetype at = 0; // non-blank characters of the text before it
    };
    float value(const Operand& operand, VariableTable& table) const;

    std::vector<Operand> m_operands;       // in the order of the text
    std::vector<int> m_operandsPerProduct; // the pieces of each "*" chain
    std::vector<int> m_productsPerSum;     // the pieces of each "-" chain, per "+" piece
};

// The assignment statement worked out once: the name and the expression.
class Assignment
{
public:
    // statement: the whole padded statement, upper-cased.
    explicit Assignment(const QString& statement);
    void run(VariableTable& table) const;
    const QString& name() const { return m_name.name; }
    const Expression& expression() const { return m_expression; }
    // Where the name and the expression stand in the statement, counted in its non-blank
    // characters: the name first, the expression after the "=".
    NonBlankPlace namePlace() const { return {0, nonBlankCount(m_name.name)}; }
    qsizetype expressionAt() const { return namePlace().length + 1; }

private:
    VariableRef m_name;
    Expression m_expression;
};

// Removes blanks as the assignment and the comparisons do: the scan steps on after each
// removal, so of a run of k blanks the first, third, fifth... go and k / 2 stay.
QString removeBlanks(QStringView text);

// The 32-bit float nearest to value (an infinity beyond the float range).
float nearestFloat(double value);

} // namespace tarnwick
