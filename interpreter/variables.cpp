// variables.cpp: the variable table, Assign and Calc.
#include "variables.h"

#include "text_helpers.h"

#include <cmath>
#include <limits>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QChar blank = u' ';

// Splits text at every occurrence of sign. Calc splits at the first one and evaluates the
// right piece first, so a chain a, b, c is a op (b op c), its pieces evaluated c, b, a.
QList<QStringView> pieces(QStringView text, QChar sign)
{
    QList<QStringView> result;
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(sign, from)) >= 0; from = at + 1)
        result.append(text.sliced(from, at - from));
    result.append(text.sliced(from));
    return result;
}

} // namespace

QString RemoveBlanks(QStringView text)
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

VariableTable::VariableTable(quint32 seed) : m_random(seed) {}

int VariableTable::slot(const QString& name)
{
    if (const auto found = m_slots.constFind(name); found != m_slots.constEnd())
        return found.value();
    // The new name takes the spare slot, and a new spare slot follows it.
    const int slot = ++m_varMax;
    m_vars[slot].Name = name;
    m_vars.append(VarRec{});
    m_slots.insert(name, slot);
    return slot;
}

void VariableTable::Assign(const QString& statement)
{
    const QString t = RemoveBlanks(statement);
    const qsizetype e = InStr(t, u"=");
    // The slot is fixed before the expression runs: a new name exists, with 0, meanwhile.
    const int s = slot(Left(t, e - 1));
    const float value = Calc(QStringView(t).sliced(e));
    m_vars[s].Value = value;
}

float VariableTable::Calc(QStringView expression)
{
    // The split at the first "+", else "-", else "*", right piece first, as loops: a
    // hundred thousand operators need no deeper stack than one. Pieces are evaluated from
    // the right end of the text to the left, so new names take slots in that order.
    const QList<QStringView> sums = pieces(expression, u'+');
    float sum = 0;
    for (qsizetype i = sums.size() - 1; i >= 0; --i) {
        const QList<QStringView> differences = pieces(sums[i], u'-');
        float difference = 0;
        for (qsizetype j = differences.size() - 1; j >= 0; --j) {
            const QList<QStringView> products = pieces(differences[j], u'*');
            float product = 0;
            for (qsizetype k = products.size() - 1; k >= 0; --k) {
                const float factor = operand(products[k]);
                product = k == products.size() - 1 ? factor : factor * product;
            }
            difference = j == differences.size() - 1 ? product : product - difference;
        }
        sum = i == sums.size() - 1 ? difference : difference + sum;
    }
    return sum;
}

float VariableTable::operand(QStringView text)
{
    if (IsNumeric(text))
        return nearestFloat(Val(text));
    if (text == u"RND")
        return randomFloat();
    return m_vars[slot(text.toString())].Value;
}

float VariableTable::randomFloat()
{
    // 24 random bits scaled by 2^-24: every value is exact and 1 can never come out.
    return float(m_random() >> 8) * 0x1p-24f;
}

void VariableTable::ClearVars()
{
    m_vars = {VarRec{}};
    m_varMax = -1;
    m_slots.clear();
}

} // namespace tarnwick
