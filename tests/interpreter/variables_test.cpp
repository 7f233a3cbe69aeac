// SPDX-License-Identifier: GPL-3.0-or-later
// Assignments and arithmetic: which slots a statement fills, with what 32-bit values.
#include "support/game_fixture.h"
#include "support/literal_arithmetic.h"
#include "interpreter/numbers.h"
#include "interpreter/text_places.h"
#include "interpreter/upper_case.h"
#include "interpreter/variables.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

using VariablesTest = GameTest;

namespace {

QList<Variable> variables(const Game& game)
{
    return game.state().vars().mid(0, game.state().varMax() + 1);
}

} // namespace

TEST(BlankRemoval, RemovesEveryOtherBlankOfARun)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    for (const Case& c : {Case{u" X = 5 "_s, u"X=5"_s}, Case{u"a  b"_s, u"a b"_s},
                          Case{u"a   b"_s, u"a b"_s}, Case{u"a    b"_s, u"a  b"_s},
                          Case{u"a\tb c"_s, u"a\tbc"_s}, Case{u""_s, u""_s}, Case{u" "_s, u""_s}}) {
        EXPECT_EQ(removeBlanks(c.text), c.expected) << c.text.toStdString();
    }
}

TEST(BlankRemoval, UpperCasedCopyIsTheBlanksRemovedThenUpperCased)
{
    // Written into a string of its own: the compact text, upper-cased, then blanks to the
    // text's size. Runs of blanks of every length, at the ends too, and letters whose upper
    // case is another width of text elsewhere ("ß") or beyond ASCII ("ж", "ı").
    const QString alphabet = u"   aZ1=<>ßжı,\t"_s;
    std::mt19937 random(1214);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int n = int(random() % 16); n > 0; --n)
            text += alphabet[qsizetype(random() % alphabet.size())];
        SCOPED_TRACE(text.toStdString());
        QString out = u"left over"_s;
        const qsizetype size = upperCaseWithoutBlanks(text, out);
        const QString model = upperCase(removeBlanks(text));
        ASSERT_EQ(out.first(size), model);
        ASSERT_EQ(out.size(), text.size());
        ASSERT_EQ(out.sliced(size), QString(text.size() - size, u' '));
    }
}

TEST_F(VariablesTest, StatementsFillTheseSlots)
{
    struct Case
    {
        QStringList lines;
        QList<Variable> table;
    };
    for (const Case& c : {
             Case{{u"x = 5"_s}, {{u"X"_s, 5}}},
             Case{{u"X=10-2-3"_s}, {{u"X"_s, 11}}},
             Case{{u"X=10-2+3"_s}, {{u"X"_s, 11}}},
             Case{{u"X=2+3*4"_s}, {{u"X"_s, 14}}},
             Case{{u"X=2*3-4"_s}, {{u"X"_s, 2}}},
             Case{{u"X=8-2*3"_s}, {{u"X"_s, 2}}},
             Case{{u"X=-5"_s}, {{u"X"_s, -5}, {u""_s, 0}}},
             Case{{u"=5"_s, u"X=-3"_s}, {{u""_s, 5}, {u"X"_s, 2}}},
             Case{{u"X=2*-3"_s}, {{u"X"_s, -3}, {u""_s, 0}}},
             Case{{u"X=RND2"_s}, {{u"X"_s, 0}, {u"RND2"_s, 0}}},
             Case{{u"X=Y"_s}, {{u"X"_s, 0}, {u"Y"_s, 0}}},
             Case{{u"X=A+B"_s}, {{u"X"_s, 0}, {u"B"_s, 0}, {u"A"_s, 0}}},
             Case{{u"X=X+1"_s}, {{u"X"_s, 1}}},
             Case{{u"X=Z+Z"_s}, {{u"X"_s, 0}, {u"Z"_s, 0}}},
             Case{{u"A B = 1"_s}, {{u"AB"_s, 1}}},
             Case{{u"X=Y=3"_s}, {{u"X"_s, 0}, {u"Y=3"_s, 0}}},
             Case{{u"X="_s}, {{u"X"_s, 0}, {u""_s, 0}}},
             Case{{u"A+B=1"_s}, {{u"A+B"_s, 1}}},
             Case{{u"X=5"_s, u"perkill"_s, u"X=X+1"_s}, {{u"X"_s, 1}}},
             Case{{u"ёж=2*3"_s, u"ЁЖ=ёж+.5"_s}, {{u"ЁЖ"_s, 6.5f}}},
             Case{{u"X=1E+5"_s}, {{u"X"_s, 5}, {u"1E"_s, 0}}},
             Case{{u"X=1E5"_s}, {{u"X"_s, 100000}}},
             Case{{u"X=16777216+1"_s}, {{u"X"_s, 16777216}}},
             Case{{u"X=0.1"_s}, {{u"X"_s, 0.1f}}},
             Case{{u"X=A*B-C+D"_s},
                  {{u"X"_s, 0}, {u"D"_s, 0}, {u"C"_s, 0}, {u"B"_s, 0}, {u"A"_s, 0}}},
         }) {
        SCOPED_TRACE(c.lines.join(u" | "_s).toStdString());
        EXPECT_EQ(variables(play(c.lines)), c.table);
        EXPECT_EQ(fresh->state().vars().size(), fresh->state().varMax() + 2); // the spare slot
        EXPECT_EQ(fresh->state().vars().last(), Variable{});
    }
}

TEST_F(VariablesTest, ArithmeticIsPlain32BitFloat)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        QString expression;
        float expected;
    };
    for (const Case& c : {
             Case{u"0.1+0.2"_s, 0.1f + 0.2f},
             Case{u"1/3"_s, 0}, // no division: "1/3" is a variable name
             Case{u"3.4E38*10"_s, inf},
             Case{u"1E30*1E30"_s, inf},
             Case{u"1E39"_s, inf},
             Case{u"3.40282356E38"_s, std::numeric_limits<float>::max()},
             Case{u"16777217"_s, 16777216},
             Case{u"0.1*3"_s, 0.1f * 3.0f},
             Case{u"100000000-99999999"_s, 100000000.0f - 99999999.0f},
         }) {
        SCOPED_TRACE(c.expression.toStdString());
        EXPECT_EQ(play({u"X="_s + c.expression}).state().vars()[0].value, c.expected);
    }
    EXPECT_TRUE(std::isnan(play({u"X=1E30*1E30-1E30*1E30"_s}).state().vars()[0].value));
    // The stored 0.1 equals a later 0.1.
    EXPECT_EQ(play({u"X=0.1"_s, u"if X=0.1 then p same"_s}).state().screenText, u"same"_s);
}

TEST_F(VariablesTest, RndDrawsAFreshNumberPerOccurrenceRightFirst)
{
    for (quint32 seed : {1u, 42u, 20261213u}) {
        dir.write(u"q.qst"_s, QStringList{u"X=RND-rnd"_s, u"Y=RND*6"_s});
        Game game(host, seed);
        ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
        std::mt19937 expected(seed);
        const float right = float(expected() >> 8) * 0x1p-24f;
        const float left = float(expected() >> 8) * 0x1p-24f;
        EXPECT_EQ(game.state().vars()[0].value, left - right);
        const float y = game.state().vars()[1].value;
        EXPECT_GE(y, 0);
        EXPECT_LT(y, 6);
    }
    // Many draws: all in [0, 1).
    QString sum = u"X=RND"_s;
    for (int i = 0; i < 2000; ++i)
        sum += u"*1+RND"_s;
    const Game& game = play({sum, u"if X<2001 then p ok"_s});
    EXPECT_EQ(game.state().screenText, u"ok"_s);
}

TEST(VariableTableCopies, DrawTheSameNumbersAsTheirSourceEachOnItsOwn)
{
    // A copy goes on from where its source stands, whichever of them draws first and however
    // often: drawing from one never moves the other.
    VariableTable source(7);
    source.randomFloat();
    std::vector<float> expected;
    {
        VariableTable model(7);
        model.randomFloat();
        for (int i = 0; i < 5; ++i)
            expected.push_back(model.randomFloat());
    }
    VariableTable copy(source);
    VariableTable assigned;
    assigned = source;
    for (float e : expected)
        EXPECT_EQ(source.randomFloat(), e);
    for (float e : expected)
        EXPECT_EQ(copy.randomFloat(), e);
    VariableTable copyOfCopy(copy); // taken after copy drew: goes on from there
    EXPECT_EQ(copyOfCopy.randomFloat(), copy.randomFloat());
    for (float e : expected)
        EXPECT_EQ(assigned.randomFloat(), e);
}

TEST_F(VariablesTest, HugeExpressionsAndTablesNeitherOverflowTheStackNorSlowDown)
{
    // A million characters, a hundred thousand operators of each kind.
    struct Case
    {
        QString piece;
        QString glue;
        float expected;
    };
    for (const Case& c : {Case{u"00001.00"_s, u"+"_s, 100000}, Case{u"00001.00"_s, u"-"_s, 0},
                          Case{u"00001.00"_s, u"*"_s, 1}, Case{u"VVVVVVVV"_s, u"+"_s, 0}}) {
        QStringList parts(100000, c.piece);
        const QString line = u"X="_s + parts.join(c.glue);
        const Game& game = play({line});
        EXPECT_EQ(game.state().vars()[0].value, c.expected) << c.glue.toStdString();
    }
    // More variables than 16 bits can number: the table simply grows.
    QStringList names;
    for (int i = 0; i < 40000; ++i)
        names << u"V%1"_s.arg(i);
    const Game& game = play({u"X="_s + names.join(u'+'), u"V0=7"_s, u"Y=V0+V39999"_s});
    EXPECT_EQ(game.state().varMax(), 40001);
    EXPECT_EQ(game.state().vars()[40000].name, u"V0"_s); // created right to left
    EXPECT_EQ(game.state().vars()[40001], (Variable{u"Y"_s, 7}));
}

TEST(VariableTableAlone, AssignCalcAndClearKeepTheSlotsInOrder)
{
    VariableTable table(7);
    table.assign(u" X=A+B "_s);
    EXPECT_EQ(table.vars(), (QList<Variable>{{u"X"_s, 0}, {u"B"_s, 0}, {u"A"_s, 0}, {}}));
    EXPECT_EQ(table.varMax(), 2);
    table.set(u"A"_s, 2.5f);
    table.set(u"NEW"_s, 1);
    EXPECT_EQ(table.calculate(u"A*2-NEW"), 4.0f);
    EXPECT_EQ(table.vars()[3], (Variable{u"NEW"_s, 1}));
    const float r = table.calculate(u"RND");
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 1);
    table.clearVariables();
    EXPECT_EQ(table.vars(), QList<Variable>{Variable{}});
    EXPECT_EQ(table.varMax(), -1);
    EXPECT_EQ(table.calculate(u"X+1"), 1.0f);
}

namespace tarnwick::test::literal {

// The names an expression reads, in the order of the text, by the split at the first "+",
// else "-", else "*": at is counted in the non-blank characters of text from its start.
void namesOf(const QString& text, qsizetype at, std::vector<NamePlace>& names)
{
    for (const QChar sign : {u'+', u'-', u'*'}) {
        const qsizetype p = text.indexOf(sign);
        if (p < 0)
            continue;
        namesOf(text.first(p), at, names);
        namesOf(text.sliced(p + 1), at + nonBlankCount(QStringView(text).first(p + 1)), names);
        return;
    }
    if (!isNumber(text) && text != u"RND"_s)
        names.push_back({text, {at, nonBlankCount(text)}});
}

} // namespace tarnwick::test::literal

// The statement compacted (blanks removed, upper-cased) and split in one pass, whichever way
// it is given, against the steps one at a time: the name, where the expression and its names
// stand, and what a run leaves in the table. The statements are the odd ones: no "=", more
// than one, signs before the first, runs of blanks next to "=" and the signs, letters beyond
// ASCII.
TEST(AssignmentCompacting, AgreesWithRemovingBlanksUpperCasingAndSplittingOneAtATime)
{
    const QStringList pieces{u"="_s,   u" "_s,   u"  "_s, u"+"_s, u"-"_s,   u"*"_s,
                             u"x"_s,   u"Bc"_s,  u"ж"_s,  u"ß"_s, u"rnd"_s, u"1"_s,
                             u"2.5"_s, u"1e3"_s, u"07"_s, u"."_s, u"e"_s,   u"1234567890123456"_s};
    std::mt19937 random(4141);
    VariableTable fast(3);
    VariableTable model(3);
    for (int i = 0; i < 20000; ++i) {
        QString statement = u" "_s;
        const int count = int(random() % 12);
        for (int k = 0; k < count; ++k)
            statement += pieces[qsizetype(random() % unsigned(pieces.size()))];
        statement += u" "_s;
        SCOPED_TRACE(statement.toStdString());

        const QString compact = removeBlanks(upperCase(statement));
        const qsizetype equals = compact.indexOf(u'=');
        const QString name = equals < 0 ? QString() : compact.first(equals);
        std::vector<NamePlace> names;
        literal::namesOf(compact.sliced(equals + 1), 0, names);

        const Assignment viewed{QStringView(statement)};
        const Assignment moved{QString(statement)};
        for (const Assignment* assignment : {&viewed, &moved}) {
            EXPECT_EQ(assignment->name(), name);
            EXPECT_EQ(assignment->expressionAt(), nonBlankCount(name) + 1);
            const std::vector<NamePlace> found = assignment->expression().names();
            ASSERT_EQ(found.size(), names.size());
            for (size_t n = 0; n < names.size(); ++n) {
                EXPECT_EQ(found[n].name, names[n].name);
                EXPECT_EQ(found[n].place.at, names[n].place.at);
                EXPECT_EQ(found[n].place.length, names[n].place.length);
            }
        }

        (i % 2 == 0 ? viewed : moved).run(fast);
        const int slot = model.slot(name);
        model.value(slot) = literal::calculate(compact.sliced(equals + 1), model);
        ASSERT_EQ(fast.varMax(), model.varMax());
        for (int v = 0; v <= fast.varMax(); ++v) {
            EXPECT_EQ(fast.vars()[v].name, model.vars()[v].name);
            const float a = fast.vars()[v].value;
            const float b = model.vars()[v].value;
            EXPECT_TRUE(std::memcmp(&a, &b, sizeof a) == 0) << a << " " << b;
        }
        if (random() % 256 == 0) {
            fast.clearVariables();
            model.clearVariables();
        }
        if (HasFailure())
            return;
    }
}
