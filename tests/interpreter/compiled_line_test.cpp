// SPDX-License-Identifier: GPL-3.0-or-later
// What a line is worked out into, checked against the rules as literally written on many
// generated statements: which statement tests hold (each rule tried on its own), and what
// an assignment and its arithmetic do (split at the first "+", else "-", else "*", right
// piece first), to the last bit of every value, every slot and every random draw.
#include "compiled_line.h"
#include "numbers.h"
#include "upper_case.h"
#include "variables.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

namespace literal {

bool startsWithKeyword(const QString& text, QStringView keyword)
{
    return upperCase(text.left(keyword.size() + 2)) == u" "_s + keyword.toString() + u" "_s;
}

// Every row of the table tried on its own, the assignment test trying every keyword that
// rules an assignment out.
quint32 rulesOf(const QString& statement)
{
    quint32 rules = 0;
    for (const StatementRule& row : statementRules) {
        bool holds = false;
        if (row.keyword.isEmpty()) {
            holds = statement.contains(u'=');
            for (const StatementRule& other : statementRules)
                if (!other.assignmentMayFollow && startsWithKeyword(statement, other.keyword))
                    holds = false;
        } else {
            holds = startsWithKeyword(statement, row.keyword);
        }
        if (holds)
            rules |= 1u << int(row.rule);
    }
    return rules;
}

float calculate(const QString& text, VariableTable& table)
{
    for (const QChar sign : {u'+', u'-', u'*'}) {
        const qsizetype p = text.indexOf(sign);
        if (p < 0)
            continue;
        const float right = calculate(text.sliced(p + 1), table);
        const float left = calculate(text.first(p), table);
        return sign == u'+' ? left + right : sign == u'-' ? left - right : left * right;
    }
    if (isNumber(text))
        return nearestFloat(leadingNumber(text));
    if (text == u"RND"_s)
        return table.randomFloat();
    return table.value(table.slot(text));
}

void assign(const QString& statement, VariableTable& table)
{
    const QString t = removeBlanks(upperCase(statement));
    const qsizetype equals = t.indexOf(u'=');
    const int slot = table.slot(equals < 0 ? QString() : t.first(equals));
    table.value(slot) = calculate(t.sliced(equals + 1), table);
}

} // namespace literal

QString randomText(std::mt19937& random, const QStringList& pieces, int most)
{
    QString text;
    const int count = int(random() % unsigned(most + 1));
    for (int i = 0; i < count; ++i)
        text += pieces[qsizetype(random() % unsigned(pieces.size()))];
    return text;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectSameTables(const VariableTable& fast, const VariableTable& model)
{
    ASSERT_EQ(fast.varMax(), model.varMax());
    for (int i = 0; i <= fast.varMax(); ++i) {
        EXPECT_EQ(fast.vars()[i].name, model.vars()[i].name);
        EXPECT_TRUE(sameBits(fast.vars()[i].value, model.vars()[i].value))
            << fast.vars()[i].value << " " << model.vars()[i].value;
    }
}

} // namespace

TEST(CompiledLine, StatementTestsAgreeWithEachRuleTriedOnItsOwn)
{
    // Keywords in any case, their letters alone, and characters whose upper case is a
    // Latin letter ("ı" is "I", "ſ" is "S").
    const QStringList pieces{u" "_s,    u"print"_s, u"p"_s,       u"PrintLn"_s, u"pln"_s, u"btn"_s,
                             u"inv+"_s, u"inv-"_s,  u"invkill"_s, u"perkill"_s, u"if"_s,  u"ıf"_s,
                             u"ſave"_s, u"goto"_s,  u"proc"_s,    u"end"_s,     u"cls"_s, u"="_s,
                             u"x"_s,    u"Ж"_s,     u"t"_s,       u"n"_s};
    std::mt19937 random(29);
    for (int i = 0; i < 20000; ++i) {
        const QString statement = (random() % 8 == 0 ? QString() : u" "_s) +
                                  randomText(random, pieces, 5) +
                                  (random() % 8 == 0 ? QString() : u" "_s);
        SCOPED_TRACE(statement.toStdString());
        ASSERT_EQ(rulesOf(statement), literal::rulesOf(statement));
    }
    for (const QString& statement : {u" "_s, u""_s, u"  "_s, u" pln"_s, u" PERKILL "_s,
                                     u" invkills "_s, u" ıf a=b then x "_s, u" btn a=b "_s}) {
        SCOPED_TRACE(statement.toStdString());
        EXPECT_EQ(rulesOf(statement), literal::rulesOf(statement));
    }
}

TEST(CompiledLine, AssignmentsAgreeWithTheLiteralArithmetic)
{
    // Numbers of every form, names (with blanks, in any case, more than the index first
    // holds), "RND" and empty pieces.
    QStringList pieces{u"1"_s,   u"2.5"_s, u".5"_s, u"1e3"_s, u"0"_s,   u"7 "_s, u" 3"_s,  u"3e"_s,
                       u"rnd"_s, u"RND"_s, u""_s,   u" "_s,   u"x y"_s, u"Ж"_s,  u"1e39"_s};
    for (int i = 0; i < 24; ++i)
        pieces << u"v%1"_s.arg(i);
    const QStringList signs{u"+"_s, u"-"_s, u"*"_s};
    std::mt19937 random(2929);
    VariableTable fast(5);
    VariableTable model(5);
    for (int i = 0; i < 20000; ++i) {
        QString statement = u" "_s + randomText(random, pieces, 2) + u"="_s;
        const int operands = 1 + int(random() % 6);
        for (int k = 0; k < operands; ++k)
            statement += (k > 0 ? signs[qsizetype(random() % 3)] : QString()) +
                         randomText(random, pieces, 2);
        statement += u" "_s;
        SCOPED_TRACE(statement.toStdString());
        // Each statement twice, so that the second run finds its slots where the first left
        // them; now and then the table is emptied between them.
        const Assignment assignment(QStringView{statement});
        for (int run = 0; run < 2; ++run) {
            assignment.run(fast);
            literal::assign(statement, model);
            if (random() % 64 == 0) {
                fast.clearVariables();
                model.clearVariables();
            }
        }
        expectSameTables(fast, model);
        ASSERT_TRUE(sameBits(fast.randomFloat(), model.randomFloat())); // as many draws
        if (HasFailure())
            return;
    }
}
