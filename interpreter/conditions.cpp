// conditions.cpp: "if": DoIf cuts the statement, Vern evaluates the condition.
#include "conditions.h"

#include "text_helpers.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// A part of the condition: [from, to) of the condition text.
struct Part
{
    qsizetype from;
    qsizetype to;
};

// The first occurrence of keyword (" OR ", " AND ", " NOT ") wholly inside the part of the
// upper-cased text; -1 if none.
qsizetype findKeyword(QStringView upper, Part part, QStringView keyword)
{
    const qsizetype at = upper.sliced(part.from, part.to - part.from).indexOf(keyword);
    return at < 0 ? -1 : part.from + at;
}

struct Comparison
{
    QStringView op;
    bool (*holds)(float left, float right);
};

// The first operator of this table found anywhere in the text decides: so "X=>1" compares
// X with the variable ">1".
const Comparison comparisons[] = {
    {u">=", [](float l, float r) { return l >= r; }},
    {u"<=", [](float l, float r) { return l <= r; }},
    {u"<>", [](float l, float r) { return l != r; }},
    {u"=", [](float l, float r) { return l == r; }},
    {u">", [](float l, float r) { return l > r; }},
    {u"<", [](float l, float r) { return l < r; }},
};

// Index of the first " THEN " in any case, or -1. Only as far as it is found: the text of a
// long line of nested "if" statements is not upper-cased again at every level.
qsizetype findThen(QStringView text)
{
    constexpr char16_t then[] = u" THEN ";
    constexpr qsizetype length = 6;
    for (qsizetype i = 0; i + length <= text.size(); ++i) {
        qsizetype j = 0;
        while (j < length && UCaseChar(text[i + j]) == QChar(then[j]))
            ++j;
        if (j == length)
            return i;
    }
    return -1;
}

bool holdsItems(QStringView part, const Inventory& inventory)
{
    // The part begins and ends with a blank. An empty part, or a lone blank, names
    // nothing and is false.
    if (part.size() < 2)
        return false;
    const qsizetype k = InStr(part.sliced(1), u" ") + 1;
    if (k < 2)
        return false;
    const QString countWord = Mid(part, 2, k - 2);
    int needed = 1;
    QString name = part.toString();
    if (IsNumeric(countWord)) {
        needed = CInt(Val(countWord)); // beyond 16 bits it stops at the end of the range
        name = Mid(part, k);
    }
    return findRow(inventory, UCase(name), needed) <= inventory.InvMax;
}

bool compare(QStringView part, VariableTable& variables)
{
    const QString s = UCase(RemoveBlanks(part));
    for (const Comparison& c : comparisons) {
        const qsizetype b = s.indexOf(c.op);
        if (b < 0)
            continue;
        const float right = variables.Calc(QStringView(s).sliced(b + c.op.size()));
        const float left = variables.Calc(QStringView(s).first(b));
        return c.holds(left, right);
    }
    return false; // not reached: the caller saw one of the operator characters
}

} // namespace

std::optional<qsizetype> DoIf(QStringView text, VariableTable& variables,
                              const Inventory& inventory)
{
    const qsizetype k = findThen(text) + 1;
    // Without " then " the condition is empty, which is false: nothing runs.
    if (!Vern(Left(text, k), variables, inventory))
        return std::nullopt;
    return k + 5; // Mid(text, k + 6): the text after " THEN ", as the script wrote it
}

bool Vern(const QString& condition, VariableTable& variables, const Inventory& inventory)
{
    // "OR" splits at its first occurrence, then "AND", then "NOT"; both sides of "OR" and
    // "AND" are always evaluated, left first. As loops over the parts, so a condition with
    // a hundred thousand keywords needs no deeper stack than one with one.
    const QString upper = UCase(condition);
    bool any = false;
    Part rest{0, condition.size()};
    for (;;) {
        const qsizetype orAt = findKeyword(upper, rest, u" OR ");
        const Part alternative{rest.from, orAt < 0 ? rest.to : orAt + 1};
        // Evaluate every "AND" part of this alternative.
        bool all = true;
        Part andRest = alternative;
        for (;;) {
            const qsizetype andAt = findKeyword(upper, andRest, u" AND ");
            Part term{andRest.from, andAt < 0 ? andRest.to : andAt + 1};
            // Each " NOT " drops the text before it and turns the result over.
            bool negate = false;
            for (qsizetype notAt; (notAt = findKeyword(upper, term, u" NOT ")) >= 0;) {
                term.from = notAt + 4;
                negate = !negate;
            }
            const QStringView simple =
                QStringView(condition).sliced(term.from, term.to - term.from);
            const bool value =
                simple.contains(u'>') || simple.contains(u'=') || simple.contains(u'<')
                    ? compare(simple, variables)
                    : holdsItems(simple, inventory);
            all = (value != negate) && all;
            if (andAt < 0)
                break;
            andRest.from = andAt + 4;
        }
        any = all || any;
        if (orAt < 0)
            return any;
        rest.from = orAt + 3;
    }
}

} // namespace tarnwick
