// SPDX-License-Identifier: GPL-3.0-or-later
// variables.cpp: the variable table, assign and calculate.
#include "variables.h"

#include "numbers.h"

#include <cmath>
#include <limits>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QChar blank = u' ';

// Calls piece for every piece of text between occurrences of sign, left to right. calculate
// splits at the first one and evaluates the right piece first, so a chain a, b, c is
// a op (b op c), its pieces evaluated c, b, a.
template <typename Piece> int forEachPiece(QStringView text, QChar sign, Piece piece)
{
    int count = 1;
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(sign, from)) >= 0; from = at + 1, ++count)
        piece(text.sliced(from, at - from));
    piece(text.sliced(from));
    return count;
}

// A number for every table state there ever was in this process.
quint64 newTableState()
{
    static quint64 last = 0;
    return ++last;
}

} // namespace

QString removeBlanks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype j = 0; j < text.size();) {
        if (text[j] != blank) {
            out.append(text[j++]);
            continue;
        }
        // Removed; the character that moves into its place is not looked at.
        if (j + 1 < text.size())
            out.append(text[j + 1]);
        j += 2;
    }
    return out;
}

float nearestFloat(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    // Halfway between the largest float and 2^128: from here on the nearest is infinity.
    constexpr double overflow = 0x1.ffffffp127;
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(value) >= overflow)
        return value > 0 ? std::numeric_limits<float>::infinity()
                         : -std::numeric_limits<float>::infinity();
    if (std::fabs(value) > largest)
        return value > 0 ? float(largest) : -float(largest);
    return float(value);
}

VariableTable::VariableTable(quint32 seed) : m_state(newTableState()), m_random(seed) {}

VariableTable::VariableTable(const VariableTable& other)
    : m_vars(other.m_vars), m_varMax(other.m_varMax), m_slots(other.m_slots),
      m_state(newTableState()), m_random(other.m_random)
{}

VariableTable& VariableTable::operator=(const VariableTable& other)
{
    m_vars = other.m_vars;
    m_varMax = other.m_varMax;
    m_slots = other.m_slots;
    m_state = newTableState();
    m_random = other.m_random;
    return *this;
}

int VariableTable::slot(const QString& name)
{
    if (const auto found = m_slots.constFind(name); found != m_slots.constEnd())
        return found.value();
    // The new name takes the spare slot, and a new spare slot follows it.
    const int slot = ++m_varMax;
    m_vars[slot].name = name;
    m_vars.append(Variable{});
    m_slots.insert(name, slot);
    return slot;
}

int VariableTable::slot(const VariableRef& ref)
{
    if (ref.table != m_state) {
        ref.slot = slot(ref.name);
        ref.table = m_state;
    }
    return ref.slot;
}

void VariableTable::assign(const QString& statement)
{
    Assignment(statement).run(*this);
}

float VariableTable::calculate(QStringView expression)
{
    return Expression(expression).evaluate(*this);
}

float VariableTable::randomFloat()
{
    // 24 random bits scaled by 2^-24: every value is exact and 1 can never come out.
    return float(m_random() >> 8) * 0x1p-24f;
}

void VariableTable::clearVariables()
{
    m_vars = {Variable{}};
    m_varMax = -1;
    m_slots.clear();
    m_state = newTableState();
}

Expression::Expression(QStringView text)
{
    size_t signs = 0;
    for (QChar c : text)
        signs += c == u'+' || c == u'-' || c == u'*';
    m_operands.reserve(signs + 1);
    m_operandsPerProduct.reserve(signs + 1);
    m_productsPerSum.reserve(signs + 1);
    // The pieces come in the order of the text, so their places are counted on the way.
    qsizetype counted = 0;
    qsizetype nonBlanks = 0;
    const auto placeOf = [&](QStringView piece) {
        const qsizetype start = piece.data() - text.data();
        nonBlanks += nonBlankCount(text.sliced(counted, start - counted));
        counted = start;
        return nonBlanks;
    };
    // The split at the first "+", else "-", else "*", as loops over the pieces: a hundred
    // thousand operators need no deeper stack than one.
    forEachPiece(text, u'+', [&](QStringView sum) {
        m_productsPerSum.push_back(forEachPiece(sum, u'-', [&](QStringView difference) {
            m_operandsPerProduct.push_back(forEachPiece(difference, u'*', [&](QStringView piece) {
                if (isNumber(piece))
                    m_operands.push_back(
                        {Operand::Kind::Number, nearestFloat(leadingNumber(piece)), {}});
                else if (piece == u"RND")
                    m_operands.push_back({Operand::Kind::Random, 0, {}});
                else
                    m_operands.push_back(
                        {Operand::Kind::Name, 0, {piece.toString()}, placeOf(piece)});
            }));
        }));
    });
}

float Expression::value(const Operand& operand, VariableTable& table) const
{
    switch (operand.kind) {
    case Operand::Kind::Number:
        return operand.number;
    case Operand::Kind::Random:
        return table.randomFloat();
    case Operand::Kind::Name:
        break;
    }
    return table.value(table.slot(operand.name));
}

std::vector<NamePlace> Expression::names() const
{
    std::vector<NamePlace> names;
    for (const Operand& operand : m_operands)
        if (operand.kind == Operand::Kind::Name)
            names.push_back({operand.name.name, {operand.at, nonBlankCount(operand.name.name)}});
    return names;
}

float Expression::evaluate(VariableTable& table) const
{
    // From the right end of the text to the left, so new names take slots in that order
    // and of two "RND" the right one draws first.
    qsizetype operand = qsizetype(m_operands.size());
    qsizetype product = qsizetype(m_operandsPerProduct.size());
    float sum = 0;
    for (qsizetype i = qsizetype(m_productsPerSum.size()) - 1; i >= 0; --i) {
        const int products = m_productsPerSum[size_t(i)];
        float difference = 0;
        for (int j = products - 1; j >= 0; --j) {
            const int factors = m_operandsPerProduct[size_t(--product)];
            float result = 0;
            for (int k = factors - 1; k >= 0; --k) {
                const float factor = value(m_operands[size_t(--operand)], table);
                result = k == factors - 1 ? factor : factor * result;
            }
            difference = j == products - 1 ? result : result - difference;
        }
        sum = i == qsizetype(m_productsPerSum.size()) - 1 ? difference : difference + sum;
    }
    return sum;
}

namespace {

QString assignedName(const QString& statement, QString* expression)
{
    const QString t = removeBlanks(statement);
    const qsizetype equals = t.indexOf(u'=');
    *expression = t.sliced(equals + 1);
    return equals < 0 ? QString() : t.first(equals);
}

} // namespace

Assignment::Assignment(const QString& statement) : m_expression(QStringView())
{
    QString expression;
    m_name.name = assignedName(statement, &expression);
    m_expression = Expression(expression);
}

void Assignment::run(VariableTable& table) const
{
    // The slot is fixed before the expression runs: a new name exists, with 0, meanwhile.
    const int slot = table.slot(m_name);
    const float value = m_expression.evaluate(table);
    table.value(slot) = value;
}

} // namespace tarnwick
