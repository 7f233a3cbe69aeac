// SPDX-License-Identifier: GPL-3.0-or-later
// "if": which conditions hold, what they create on the way, and where the run goes on.
#include "interpreter/conditions.h"
#include "support/game_fixture.h"
#include "interpreter/inventory.h"
#include "interpreter/upper_case.h"
#include "interpreter/variables.h"

#include <random>

#include <cmath>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

using ConditionsTest = GameTest;

TEST_F(ConditionsTest, ConditionsHoldOrNot)
{
    struct Case
    {
        QStringList setup;
        QString condition; // between "if " and " then p T"
        bool holds;
    };
    const QStringList oneKey{u"inv+ key"_s};
    const QStringList threeKeys{u"inv+ 3,key"_s};
    for (const Case& c : {
             Case{{u"X=2"_s}, u"X >= 2"_s, true},
             Case{{u"X=1"_s}, u"X >= 2"_s, false},
             Case{oneKey, u"key"_s, true},
             Case{oneKey, u"KEY"_s, true},
             Case{oneKey, u"2 key"_s, false},
             Case{threeKeys, u"2 key"_s, true},
             Case{oneKey, u"0 key"_s, true},
             Case{{u"inv+ 0,key"_s}, u"0 key"_s, true},
             Case{{u"inv+ 0,key"_s}, u"key"_s, false},
             Case{{}, u"0 key"_s, false},
             Case{{u"inv+ 2,key"_s}, u"2.5 key"_s, true},
             Case{{u"inv+ 2,key"_s}, u"2.6 key"_s, false},
             Case{threeKeys, u"2.6 key"_s, true},
             Case{{u"inv+ big key"_s}, u"big key"_s, true},
             Case{oneKey, u"big key"_s, false},
             Case{{u"inv+ 3,keys"_s}, u"3 keys"_s, true},
             Case{{u"inv+ 2,keys"_s}, u"3 keys"_s, false},
             Case{{u"inv+ 3 keys"_s}, u"1 3 keys"_s, true},
             Case{{u"X=5"_s}, u"X"_s, false}, // an item named X, never the variable
             Case{{u"inv+ X"_s}, u"x"_s, true},
             Case{{u"inv+ 2.5,key"_s}, u"key"_s, false},
             Case{oneKey, u"not key"_s, false},
             Case{{}, u"not key"_s, true},
             Case{{}, u"NOT NOT key"_s, false},
             Case{oneKey, u"a and key or b"_s, false},
             Case{{u"inv+ a"_s, u"inv+ key"_s}, u"a and key or b"_s, true},
             Case{{u"inv+ b"_s}, u"a and key or b"_s, true},
             Case{{u"inv+ a"_s}, u"a or b and c"_s, true},
             Case{{u"inv+ b"_s}, u"a or b and c"_s, false},
             Case{{u"inv+ b"_s}, u"not a and b"_s, true},
             Case{{u"inv+ a"_s}, u"a and not b"_s, true},
             Case{{u"inv+ a"_s}, u"a not b"_s, true},
             Case{{u"inv+ b"_s}, u"a not b"_s, false},
             Case{{}, u"X=>1"_s, true},
             Case{{u"X=1"_s}, u"X=>1"_s, false},
             Case{{}, u"X>Y"_s, false},
             Case{{u"X=3"_s}, u"X+1>Y*2"_s, true},
             Case{{u"X=3"_s}, u"X <> 3"_s, false},
             Case{{u"X=3"_s}, u"X<=3"_s, true},
             Case{{u"X=3"_s}, u"X<3"_s, false},
             Case{{u"X=3"_s}, u"2<X"_s, true},
             Case{{u"ёж=1"_s}, u"ЁЖ=1"_s, true},
             Case{{}, u""_s, false},
             Case{{u"inv+ key"_s}, u"or key"_s, true},
             Case{{}, u"or key"_s, false},
             Case{{}, u"not"_s, true}, // "not" of an empty part
         }) {
        SCOPED_TRACE((c.setup.join(u" | "_s) + u" ? "_s + c.condition).toStdString());
        QStringList lines = c.setup;
        lines << u"if "_s + c.condition + u" then p T"_s << u"p ."_s;
        const Game& game = play(lines);
        EXPECT_EQ(game.state().screenText, c.holds ? u"T."_s : u"."_s);
    }
}

TEST_F(ConditionsTest, ComparisonsCreateNamesRightOperandFirst)
{
    EXPECT_EQ(play({u"if X>Y then p T"_s}).state().vars().mid(0, 2),
              (QList<Variable>{{u"Y"_s, 0}, {u"X"_s, 0}}));
    EXPECT_EQ(play({u"if X=>1 then p T"_s}).state().vars().mid(0, 2),
              (QList<Variable>{{u">1"_s, 0}, {u"X"_s, 0}}));
    // Both sides of "or" are evaluated, the inventory test first and then the comparison.
    EXPECT_EQ(play({u"inv+ key"_s, u"if key or A>1 and B=1 then p T"_s}).state().vars().mid(0, 2),
              (QList<Variable>{{u"A"_s, 0}, {u"B"_s, 0}}));
}

TEST_F(ConditionsTest, WhereTheRunGoesOn)
{
    struct Case
    {
        QStringList quest;
        QString screen;
    };
    for (const Case& c : {
             Case{{u"X=2"_s, u"if X>1 then End"_s, u"p after"_s}, u"after"_s},
             Case{{u"X=2"_s, u"if X>1 then p a & p b"_s, u"p c"_s}, u"abc"_s},
             Case{{u"if X>1 then p a & p b"_s, u"p c"_s}, u"c"_s},
             Case{{u"if X=0 then"_s, u"p c"_s}, u"c"_s},
             Case{{u"if X=0 THEN print ok"_s}, u"ok"_s},
             Case{{u"if X>1 goto A"_s, u"p c"_s, u"End"_s, u":A"_s, u"p a"_s}, u"c"_s},
             Case{{u"inv+ key"_s, u"if key then goto Room2"_s, u"p no"_s, u"End"_s, u":Room2"_s,
                   u"p yes"_s},
                  u"yes"_s},
             // The consequent moves the main stream and prints; then the "if" line goes
             // on with its own stream, which here is the main stream: after label A.
             Case{{u"if X=0 then goto A & print b"_s, u"p no"_s, u"End"_s, u":A"_s, u"p a"_s},
                  u"b a"_s},
             Case{{u"if X=0 then if Y=0 then if Z=0 then p deep"_s, u"p c"_s}, u"deepc"_s},
             Case{{u"if X=0 then if Y=1 then p no"_s, u"p c"_s}, u"c"_s},
         }) {
        SCOPED_TRACE(c.quest.join(u" | "_s).toStdString());
        EXPECT_EQ(play(c.quest).state().screenText, c.screen);
    }
}

TEST_F(ConditionsTest, AnIfInASectionMovesTheMainStreamButTheSectionGoesOn)
{
    start({u"proc Sub"_s, u"p [main]"_s, u"End"_s, u":Sub"_s, u"if X=0 then goto Far"_s,
           u"p [sub]"_s, u"End"_s, u":Far"_s, u"p [far]"_s, u"End"_s});
    // The consequent's "goto" moves stream 1; the section continues on its own stream, and
    // after it the "proc" line continues stream 1, from label Far.
    EXPECT_EQ(text(), u"[sub][far]"_s);
}

TEST_F(ConditionsTest, HugeConditionsNeitherOverflowTheStackNorSlowDown)
{
    for (const QString& keyword : {u" or "_s, u" and "_s, u" not "_s}) {
        QStringList parts(85000, u"lantern"_s);
        const QString line = u"if "_s + parts.join(keyword) + u" or X=0 then p T"_s;
        ASSERT_GE(line.size(), 900000);
        ASSERT_LE(line.size(), maxLineBytes); // a longer line would be cut
        EXPECT_EQ(play({line}).state().screenText, u"T"_s) << keyword.toStdString();
    }
    QStringList nested(50000, u"if X=0 then"_s);
    EXPECT_EQ(play({nested.join(u' ') + u" p deep"_s}).state().screenText, u"deep"_s);
    QStringList sum(100000, u"1"_s);
    EXPECT_EQ(play({u"if "_s + sum.join(u'+') + u"=100000 then p T"_s}).state().screenText, u"T"_s);
}

TEST(Conditions, ConditionHoldsReadsTheTableAndTheItemsAndLeavesTheTextAsItWas)
{
    VariableTable variables;
    variables.assign(u" X=3 "_s);
    Inventory inventory;
    clearInventory(inventory);
    gainItem(inventory, u"2,key ");
    const QString condition = u" X>2 AND 2 key OR y "_s;
    EXPECT_TRUE(conditionHolds(condition, variables, inventory));
    EXPECT_EQ(condition, u" X>2 AND 2 key OR y "_s);
    EXPECT_FALSE(conditionHolds(u" 3 key "_s, variables, inventory));
    EXPECT_FALSE(conditionHolds(u" Z=1 "_s, variables, inventory));
    EXPECT_EQ(variables.vars()[1].name, u"Z"_s); // a comparison creates what it reads
    // consequentToRun gives where the consequent begins, after " THEN ", as the quest wrote it.
    const QString statement = u" X=3 Then p yes "_s;
    const std::optional<qsizetype> at = consequentToRun(statement, variables, inventory);
    ASSERT_TRUE(at);
    EXPECT_EQ(statement.mid(*at), u"p yes "_s);
    EXPECT_EQ(consequentToRun(u" X=4 then p no "_s, variables, inventory), std::nullopt);
    EXPECT_EQ(consequentToRun(u" X=3 p no "_s, variables, inventory), std::nullopt); // no "then"
}

TEST(Conditions, AComparisonHeldAndRunAgainComparesAsFloatsDo)
{
    // Every operator on values that tell them apart: equal, ordered either way, an infinity
    // and a NaN (which no comparison but "<>" holds for). Each condition
    // is held and tested three times: the first run finds its slots, the second runs with
    // them found, the third after the table was copied and so in a new state.
    struct Operator
    {
        const char16_t* text;
        bool (*holds)(float, float);
    };
    const Operator operators[] = {
        {u">=", [](float l, float r) { return l >= r; }},
        {u"<=", [](float l, float r) { return l <= r; }},
        {u"<>", [](float l, float r) { return l != r; }},
        {u"=", [](float l, float r) { return l == r; }},
        {u">", [](float l, float r) { return l > r; }},
        {u"<", [](float l, float r) { return l < r; }},
    };
    const QStringList values{u"1"_s, u"2"_s, u"0"_s, u"0-1"_s, u"1e39"_s, u"1e39-1e39"_s};
    Inventory inventory;
    clearInventory(inventory);
    bool sawInfinity = false;
    bool sawNan = false;
    for (const QString& a : values) {
        for (const QString& b : values) {
            VariableTable variables;
            variables.assign(u" A="_s + a + u" "_s);
            variables.assign(u" B="_s + b + u" "_s);
            const float left = variables.vars()[0].value;
            const float right = variables.vars()[1].value;
            sawInfinity = sawInfinity || std::isinf(left);
            sawNan = sawNan || std::isnan(left);
            for (const Operator& op : operators) {
                for (const bool negate : {false, true}) {
                    const QString text = (negate ? u" not A"_s : u" A"_s) +
                                         QString::fromUtf16(op.text) + u"B+0 "_s;
                    SCOPED_TRACE((a + u" "_s + b + u":"_s + text).toStdString());
                    const bool expected = op.holds(left, right) != negate;
                    const Condition condition(text);
                    EXPECT_EQ(condition.holds(variables, inventory), expected);
                    EXPECT_EQ(condition.holds(variables, inventory), expected);
                    VariableTable copy = variables;
                    EXPECT_EQ(condition.holds(copy, inventory), expected);
                    // Joined to a term that is always true or always false, through "OR"
                    // and "AND" both.
                    EXPECT_EQ(Condition(text + u"or 1=1 "_s).holds(variables, inventory), true);
                    EXPECT_EQ(Condition(text + u"and 1=1 "_s).holds(variables, inventory),
                              expected);
                    ASSERT_EQ(variables.varMax(), 1); // it read no name but A and B
                }
            }
        }
    }
    EXPECT_TRUE(sawInfinity);
    EXPECT_TRUE(sawNan);
}

namespace {

// The rules as written: "OR" splits at its first occurrence, then "AND", then each "NOT"
// drops what is before it and turns the result over, both sides always evaluated, left
// first; a comparison is decided by the first operator of the table found anywhere, right
// side first.
bool literalHolds(const QString& text, VariableTable& variables, const Inventory& inventory)
{
    const QString upper = upperCase(text);
    if (const qsizetype at = upper.indexOf(u" OR "_s); at >= 0) {
        const bool left = literalHolds(text.first(at + 1), variables, inventory);
        const bool right = literalHolds(text.sliced(at + 3), variables, inventory);
        return left || right;
    }
    if (const qsizetype at = upper.indexOf(u" AND "_s); at >= 0) {
        const bool left = literalHolds(text.first(at + 1), variables, inventory);
        const bool right = literalHolds(text.sliced(at + 4), variables, inventory);
        return left && right;
    }
    if (const qsizetype at = upper.indexOf(u" NOT "_s); at >= 0)
        return !literalHolds(text.sliced(at + 4), variables, inventory);
    if (!text.contains(u'<') && !text.contains(u'>') && !text.contains(u'='))
        return Condition(text).holds(variables, inventory); // a test of the inventory
    const QString s = upperCase(removeBlanks(text));
    for (const QString& op : {u">="_s, u"<="_s, u"<>"_s, u"="_s, u">"_s, u"<"_s}) {
        const qsizetype at = s.indexOf(op);
        if (at < 0)
            continue;
        const float right = variables.calculate(QStringView(s).sliced(at + op.size()));
        const float left = variables.calculate(QStringView(s).first(at));
        if (op == u">=")
            return left >= right;
        if (op == u"<=")
            return left <= right;
        if (op == u"<>")
            return left != right;
        if (op == u"=")
            return left == right;
        if (op == u">")
            return left > right;
        return left < right;
    }
    ADD_FAILURE() << "no operator";
    return false;
}

} // namespace

TEST(Conditions, GeneratedConditionsAgreeWithTheLiteralRules)
{
    // Keywords in any case, glued to their neighbours or not, operators in every order,
    // items and variables: the condition worked out once holds exactly when the rules as
    // written say, and creates the same names in the same order.
    const QStringList pieces{u" "_s,   u"x"_s,    u"Y"_s,   u"<"_s,    u">"_s,     u"="_s,
                             u"1"_s,   u" or "_s, u" OR"_s, u"and "_s, u" AnD "_s, u" not "_s,
                             u"key"_s, u"2 "_s,   u"ıf"_s,  u"n"_s,    u"o"_s,     u"a"_s,
                             u"+"_s,   u"-"_s,    u"  "_s,  u"Ж"_s};
    std::mt19937 random(1215);
    Inventory inventory;
    clearInventory(inventory);
    gainItem(inventory, u"2,key ");
    for (int i = 0; i < 20000; ++i) {
        QString text = u" "_s;
        for (int k = int(random() % 12); k > 0; --k)
            text += pieces[qsizetype(random() % unsigned(pieces.size()))];
        text += u" "_s;
        SCOPED_TRACE(text.toStdString());
        VariableTable fast;
        fast.assign(u" X=1 "_s);
        VariableTable model = fast;
        const Condition condition(text);
        ASSERT_EQ(condition.holds(fast, inventory), literalHolds(text, model, inventory));
        ASSERT_EQ(fast.varMax(), model.varMax());
        for (int v = 0; v <= fast.varMax(); ++v) {
            ASSERT_EQ(fast.vars()[v].name, model.vars()[v].name);
            ASSERT_EQ(fast.vars()[v].value, model.vars()[v].value);
        }
    }
}
