// SPDX-License-Identifier: GPL-3.0-or-later
// variables.cpp: the variable table, assign and calculate.
#include "variables.h"

#include "numbers.h"
#include "upper_case.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QChar blank = u' ';

// A number for every table state there ever was in this process.
quint64 newTableState()
{
    static quint64 last = 0;
    return ++last;
}

// Where a name's search in the index starts: names are short, and a plain multiply-and-add
// over their characters costs less than a general string hash.
size_t hashOf(QStringView name)
{
    size_t h = 14695981039346656037ull;
    for (QChar c : name)
        h = (h ^ c.unicode()) * 1099511628211ull;
    return h ^ (h >> 29);
}

// removeBlanks from text to out, each character kept going through keep. out may be where
// text is: nothing is written ahead of what is read.
template <typename Keep> qsizetype withoutBlanks(QStringView text, QChar* out, Keep keep)
{
    qsizetype n = 0;
    for (qsizetype j = 0; j < text.size();) {
        if (text[j] != blank) {
            out[n++] = keep(text[j++]);
            continue;
        }
        // Removed; the character that moves into its place is not looked at.
        if (j + 1 < text.size())
            out[n++] = keep(text[j + 1]);
        j += 2;
    }
    return n;
}

} // namespace

QString removeBlanks(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    out.truncate(withoutBlanks(text, out.data(), [](QChar c) { return c; }));
    return out;
}

void upperCaseWithoutBlanks(QString& text)
{
    QChar* chars = text.data();
    text.truncate(withoutBlanks(QStringView(chars, text.size()), chars,
                                [](QChar c) { return upperCase(c); }));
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

VariableTable::VariableTable(quint32 seed) : m_state(newTableState()), m_random(std::make_shared<std::mt19937>(seed))
{}

VariableTable::VariableTable(const VariableTable& other)
    : m_vars(other.m_vars), m_varMax(other.m_varMax), m_nameSize(other.m_nameSize),
      m_index(other.m_index), m_state(newTableState()), m_random(other.m_random)
{}

VariableTable& VariableTable::operator=(const VariableTable& other)
{
    m_vars = other.m_vars;
    m_varMax = other.m_varMax;
    m_nameSize = other.m_nameSize;
    m_index = other.m_index;
    m_state = newTableState();
    m_random = other.m_random;
    return *this;
}

int VariableTable::slot(QStringView name)
{
    const size_t mask = m_index.size() - 1;
    for (size_t i = m_index.empty() ? 0 : hashOf(name) & mask; !m_index.empty();
         i = (i + 1) & mask) {
        const int entry = m_index[i];
        if (entry == 0)
            break;
        const QString& known = m_vars.at(entry - 1).name;
        if (known.size() == name.size() && std::equal(name.begin(), name.end(), known.begin()))
            return entry - 1;
    }
    // The new name takes the spare slot, and a new spare slot follows it.
    const int slot = ++m_varMax;
    m_vars[slot].name = name.toString();
    m_nameSize += name.size();
    m_vars.append(Variable{});
    indexSlot(slot);
    return slot;
}

void VariableTable::indexSlot(int slot)
{
    const auto place = [this](int s) {
        const size_t mask = m_index.size() - 1;
        size_t i = hashOf(m_vars.at(s).name) & mask;
        while (m_index[i] != 0)
            i = (i + 1) & mask;
        m_index[i] = s + 1;
    };
    if (size_t(slot + 1) * 2 > m_index.size()) {
        m_index.assign(std::max<size_t>(16, m_index.size() * 2), 0);
        for (int s = 0; s < slot; ++s)
            place(s);
    }
    place(slot);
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
    if (m_random.use_count() > 1) // shared with a copy: this table's own from here on
        m_random = std::make_shared<std::mt19937>(*m_random);
    return float((*m_random)() >> 8) * 0x1p-24f;
}

void VariableTable::clearVariables()
{
    m_vars = {Variable{}};
    m_varMax = -1;
    m_nameSize = 0;
    m_index.clear();
    m_state = newTableState();
}

Expression::Expression(QStringView text) : Expression(text.toString(), 0, text.size()) {}

Expression::Expression(const QString& text, qsizetype from, qsizetype to)
    : m_text(text), m_from(from)
{
    // The split at the first "+", else "-", else "*", read as one pass over the pieces
    // between signs, each marked with the chains it begins: a hundred thousand operators
    // need no stack.
    char16_t before = 0;
    qsizetype pieceFrom = from;
    const QChar* chars = m_text.constData(); // not m_text[i], which would copy the shared text
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = chars[i].unicode();
        if (c == u'+' || c == u'-' || c == u'*') {
            addOperand(pieceFrom, i, before);
            before = c;
            pieceFrom = i + 1;
        }
    }
    addOperand(pieceFrom, to, before);
}

void Expression::addOperand(qsizetype from, qsizetype to, char16_t before)
{
    const QStringView piece = QStringView(m_text).sliced(from, to - from);
    Operand operand;
    operand.kind = Operand::Kind::Name;
    operand.startsProduct = before != u'*';
    operand.startsSum = before == 0 || before == u'+';
    // A number begins, after any blanks, with a sign, a digit or a point.
    const char16_t first = piece.isEmpty() ? u' ' : piece[0].unicode();
    const bool mayBeNumber = first == u' ' || first == u'+' || first == u'-' || first == u'.' ||
                             (first >= u'0' && first <= u'9');
    // Digits alone, as most numbers in a quest are, are read here: a whole number of up to
    // fifteen digits is exactly the double that reading it in full gives.
    std::optional<double> number;
    if (mayBeNumber && !piece.isEmpty() && piece.size() <= 15) {
        quint64 digits = 0;
        qsizetype i = 0;
        for (; i < piece.size() && piece[i] >= u'0' && piece[i] <= u'9'; ++i)
            digits = digits * 10 + (piece[i].unicode() - u'0');
        if (i == piece.size())
            number = double(digits);
    }
    if (mayBeNumber && !number)
        number = wholeNumber(piece);
    if (number) {
        operand.kind = Operand::Kind::Number;
        operand.number = nearestFloat(*number);
    } else if (piece.size() == 3 && piece[0] == u'R' && piece[1] == u'N' && piece[2] == u'D') {
        operand.kind = Operand::Kind::Random;
    } else {
        operand.from = qint32(from);
        operand.length = qint32(to - from);
    }
    if (m_many.empty() && m_fewCount < m_few.size()) {
        m_few[m_fewCount++] = operand;
        return;
    }
    if (m_many.empty())
        m_many.assign(m_few.begin(), m_few.end());
    m_many.push_back(operand);
}

std::vector<NamePlace> Expression::names() const
{
    std::vector<NamePlace> names;
    qsizetype counted = m_from;
    qsizetype nonBlanks = 0;
    for (const Operand& operand : operands()) {
        if (operand.kind != Operand::Kind::Name)
            continue;
        nonBlanks += nonBlankCount(QStringView(m_text).sliced(counted, operand.from - counted));
        counted = operand.from;
        const QStringView name = nameOf(operand);
        names.push_back({name.toString(), {nonBlanks, nonBlankCount(name)}});
    }
    return names;
}

void Expression::findSlots(VariableTable& table) const
{
    // From the right end of the text to the left, as calculate meets them, so new names
    // take slots in that order. Finding them before any value is read changes nothing:
    // a new name holds 0 either way, and nothing is assigned while an expression runs.
    const std::span<const Operand> all = operands();
    for (auto operand = all.rbegin(); operand != all.rend(); ++operand)
        if (operand->kind == Operand::Kind::Name)
            operand->slot = table.slot(nameOf(*operand));
    m_table = table.slotState();
}

float Expression::evaluateAny(VariableTable& table) const
{
    if (m_table != table.slotState())
        findSlots(table);
    const std::span<const Operand> all = operands();
    if (all.size() == 1)
        return valueOf(all[0], table);
    if (all.size() == 2) {
        const float right = valueOf(all[1], table);
        const float left = valueOf(all[0], table);
        if (all[1].startsSum)
            return left + right;
        return all[1].startsProduct ? left - right : left * right;
    }
    // From the right end of the text to the left, so of two "RND" the right one draws first;
    // each chain is folded from its right end: a * (b * c), a - (b - c), a + (b + c).
    float sum = 0;
    float difference = 0;
    float product = 0;
    bool inSum = false;
    bool inDifference = false;
    bool inProduct = false;
    for (auto operand = all.rbegin(); operand != all.rend(); ++operand) {
        const float factor = valueOf(*operand, table);
        product = inProduct ? factor * product : factor;
        inProduct = !operand->startsProduct;
        if (!operand->startsProduct)
            continue;
        difference = inDifference ? product - difference : product;
        inDifference = !operand->startsSum;
        if (operand->startsSum) {
            sum = inSum ? difference + sum : difference;
            inSum = true;
        }
    }
    return sum;
}

Assignment::Assignment(QStringView statement) : Assignment(statement.toString()) {}

Assignment::Assignment(QString&& statement) : Assignment(Compact(std::move(statement))) {}

Assignment::Compact::Compact(QString statement) : text(std::move(statement))
{
    upperCaseWithoutBlanks(text);
    equals = findChar(text, u'=');
}

// Without a "=" the name is empty and the whole text is the expression.
Assignment::Assignment(const Compact& compact)
    : m_expression(compact.text, compact.equals + 1, compact.text.size())
{}

void Assignment::findSlot(VariableTable& table) const
{
    m_slot = table.slot(nameView());
}

} // namespace tarnwick
