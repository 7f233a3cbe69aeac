// SPDX-License-Identifier: GPL-3.0-or-later
// variables.cpp: the variable table, assign and calculate.
#include "interpreter/variables.h"

#include "interpreter/numbers.h"
#include "interpreter/upper_case.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QChar blank = u' ';

// "*", "+" and "-", the signs between operands, as bits of the characters below 64: one
// test finds any of the three.
constexpr quint64 signs = (1ull << u'*') | (1ull << u'+') | (1ull << u'-');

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

qsizetype upperCaseWithoutBlanks(QStringView text, QString& out)
{
    out = QString(text.size(), Qt::Uninitialized);
    QChar* chars = out.data();
    const qsizetype n = withoutBlanks(text, chars, [](QChar c) { return upperCase(c); });
    std::fill(chars + n, chars + text.size(), blank);
    return n;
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
    if (m_index.empty())
        return addSlot(name);
    const size_t mask = m_index.size() - 1;
    for (size_t i = hashOf(name) & mask;; i = (i + 1) & mask) {
        const int entry = m_index[i];
        if (entry == 0)
            return addSlot(name);
        const QString& known = m_vars.at(entry - 1).name;
        if (known.size() == name.size() && std::equal(name.begin(), name.end(), known.begin()))
            return entry - 1;
    }
}

int VariableTable::addSlot(QStringView name)
{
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

Expression::Expression(QStringView text) : m_text(text.toString())
{
    split(0, m_text.size());
}

Expression::Expression(const QString& text, qsizetype from, qsizetype to)
    : m_text(text), m_from(from)
{
    split(from, to);
}

Expression::Expression(QString&& statement, CompactedStatement) : m_text(std::move(statement))
{
    // removeBlanks and upper case as in upperCaseWithoutBlanks, each character written back
    // where the compact text has got to; after the first "=" each "+", "-" and "*" written
    // ends an operand, as split finds them. The text keeps its size: what lies past the
    // compact text is never read.
    const qsizetype size = m_text.size();
    char16_t* chars = reinterpret_cast<char16_t*>(m_text.data());
    qsizetype j = 0; // read
    qsizetype n = 0; // written
    // The next character kept, upper-cased and written at n; false at the end.
    const auto next = [&](char16_t& c) {
        if (j >= size)
            return false;
        c = chars[j++];
        if (c == u' ') {
            // Removed; the character that moves into its place is not looked at.
            if (j >= size)
                return false;
            c = chars[j++];
        }
        if (c >= u'a') // below it nothing changes
            c = upperCase(QChar(c)).unicode();
        chars[n] = c;
        return true;
    };
    char16_t c = 0;
    qsizetype equals = -1;
    while (next(c)) {
        if (c == u'=') {
            equals = n++;
            break;
        }
        ++n;
    }
    // Without a "=" the name is empty and the whole text is the expression.
    if (equals < 0) {
        split(0, n);
        return;
    }
    m_from = n;
    qsizetype pieceFrom = n;
    char16_t before = 0;
    while (next(c)) {
        if (c < 64 && (signs >> c) & 1) {
            addOperand(pieceFrom, n, before);
            before = c;
            pieceFrom = n + 1;
        }
        ++n;
    }
    addOperand(pieceFrom, n, before);
}

void Expression::split(qsizetype from, qsizetype to)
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

namespace {

// An operand that is no whole number of up to fifteen digits: another number, or none.
[[gnu::noinline]] std::optional<float> otherNumber(QStringView piece)
{
    // A number begins, after any blanks, with a sign, a digit or a point.
    const char16_t first = piece.isEmpty() ? u' ' : piece[0].unicode();
    if ((first >= u'0' && first <= u'9') || first == u' ' || first == u'+' || first == u'-' ||
        first == u'.') {
        if (const std::optional<double> number = wholeNumber(piece))
            return nearestFloat(*number);
    }
    return std::nullopt;
}

// The operands past the first two, in a vector: all of them are moved there.
template <typename Operand>
[[gnu::noinline]] void addToMany(std::vector<Operand>& many, std::span<const Operand> few,
                                 const Operand& operand)
{
    if (many.empty())
        many.assign(few.begin(), few.end());
    many.push_back(operand);
}

} // namespace

void Expression::addOperand(qsizetype from, qsizetype to, char16_t before)
{
    const char16_t* chars = reinterpret_cast<const char16_t*>(m_text.constData()) + from;
    const qsizetype length = to - from;
    Operand operand;
    operand.startsProduct = before != u'*';
    operand.startsSum = before == 0 || before == u'+';
    const char16_t first = length == 0 ? u' ' : chars[0];
    const bool random = length == 3 && first == u'R' && chars[1] == u'N' && chars[2] == u'D';
    if (first >= u'A' && first <= u'Z' && !random) {
        // A name, as it begins with no sign, digit, point or blank.
        operand.kind = Operand::Kind::Name;
        operand.from = qint32(from);
        operand.length = qint32(length);
    } else if (random) {
        operand.kind = Operand::Kind::Random;
    } else {
        // Digits alone, as most numbers in a quest are, are read here: a whole number of up
        // to fifteen digits is exactly the double that reading it in full gives.
        quint64 digits = 0;
        qsizetype i = 0;
        if (length <= 15) {
            for (; i < length && char16_t(chars[i] - u'0') <= 9; ++i)
                digits = digits * 10 + (chars[i] - u'0');
        }
        std::optional<float> number;
        if (i == length && length > 0)
            number = float(double(digits)); // the nearest float: far below the float range
        else
            number = otherNumber(QStringView(chars, length));
        if (number) {
            operand.kind = Operand::Kind::Number;
            operand.number = *number;
        } else {
            operand.kind = Operand::Kind::Name;
            operand.from = qint32(from);
            operand.length = qint32(length);
        }
    }
    // m_many is used once m_few is full.
    if (m_fewCount < m_few.size())
        m_few[m_fewCount++] = operand;
    else
        addToMany(m_many, std::span<const Operand>(m_few), operand);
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

Assignment::Assignment(QString&& statement)
    : m_expression(std::move(statement), Expression::CompactedStatement{})
{}

void Assignment::findSlot(VariableTable& table) const
{
    // The name's slot first, then the expression's from its right end, as a run of the
    // expression would find them; a name in the expression that is the assigned name itself
    // ("X=X+1") has the slot just found. The run then takes the expression's shortest way.
    const QStringView name = nameView();
    m_slot = table.slot(name);
    const std::span<const Expression::Operand> all = m_expression.operands();
    for (auto operand = all.rbegin(); operand != all.rend(); ++operand) {
        if (operand->kind != Expression::Operand::Kind::Name)
            continue;
        const QStringView read = m_expression.nameOf(*operand);
        operand->slot =
            read.size() == name.size() && std::equal(read.begin(), read.end(), name.begin())
                ? m_slot
                : table.slot(read);
    }
    m_expression.m_table = table.slotState();
}

} // namespace tarnwick
