// SPDX-License-Identifier: GPL-3.0-or-later
// What a line is worked out into, checked against the rules as literally written on many
// generated statements: which statement tests hold (each rule tried on its own), and what
// an assignment and its arithmetic do (split at the first "+", else "-", else "*", right
// piece first), to the last bit of every value, every slot and every random draw.
#include "interpreter/compiled_line.h"
#include "support/literal_arithmetic.h"
#include "interpreter/numbers.h"
#include "interpreter/upper_case.h"
#include "interpreter/variables.h"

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

using test::literal::calculate;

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

void expectSamePlaces(const std::vector<NamePlace>& a, const std::vector<NamePlace>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].place.at, b[i].place.at);
        EXPECT_EQ(a[i].place.length, b[i].place.length);
    }
}

// Everything a run, the checker and the editor's facts read of a statement.
void expectSameStatements(const CompiledStatement& a, const CompiledStatement& b)
{
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.rules, b.rules);
    EXPECT_EQ(a.part, b.part);
    EXPECT_EQ(a.nonBlanksBefore, b.nonBlanksBefore);
    EXPECT_EQ(a.conditionAt(), b.conditionAt());
    EXPECT_EQ(a.consequentAt(), b.consequentAt());
    ASSERT_EQ(a.assignment() != nullptr, b.assignment() != nullptr);
    if (a.assignment()) {
        EXPECT_EQ(a.assignment()->name(), b.assignment()->name());
        EXPECT_EQ(a.assignment()->expressionAt(), b.assignment()->expressionAt());
        expectSamePlaces(a.assignment()->expression().names(),
                         b.assignment()->expression().names());
    }
    ASSERT_EQ(a.ifStatement() != nullptr, b.ifStatement() != nullptr);
    if (a.ifStatement()) {
        EXPECT_EQ(a.ifStatement()->hasConsequent(), b.ifStatement()->hasConsequent());
        expectSamePlaces(a.ifStatement()->condition().itemsTested(),
                         b.ifStatement()->condition().itemsTested());
        expectSamePlaces(a.ifStatement()->condition().variablesRead(),
                         b.ifStatement()->condition().variablesRead());
    }
}

void expectSameLines(const CompiledLine& a, const CompiledLine& b)
{
    for (size_t g = 0;; ++g) {
        const std::span<const CompiledStatement> as = a.group(g);
        const std::span<const CompiledStatement> bs = b.group(g);
        ASSERT_EQ(as.size(), bs.size()) << "group " << g;
        if (as.empty())
            return;
        for (size_t i = 0; i < as.size(); ++i)
            expectSameStatements(as[i], bs[i]);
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
    QStringList pieces{u"1"_s,
                       u"2.5"_s,
                       u".5"_s,
                       u"1e3"_s,
                       u"0"_s,
                       u"7 "_s,
                       u" 3"_s,
                       u"3e"_s,
                       u"rnd"_s,
                       u"RND"_s,
                       u""_s,
                       u" "_s,
                       u"x y"_s,
                       u"Ж"_s,
                       u"1e39"_s,
                       u"123456789012345"_s,
                       u"9007199254740993"_s,
                       u"00"_s,
                       u"16777217"_s};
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
        // The second run is a copy's: the operands held in place go with it.
        const Assignment assignment(QStringView{statement});
        const Assignment copy = assignment;
        for (int run = 0; run < 2; ++run) {
            (run == 0 ? assignment : copy).run(fast);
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

TEST(CompiledLine, ALineThatDoesNothingIsSharedAndIsWhatItsTextCompilesTo)
{
    const std::shared_ptr<const CompiledLine> nothing = compileLine(u"");
    // Lines that need not be read to be known to do nothing, and lines that must be.
    for (const QString& line : {u""_s, u"   "_s, u"; pln x"_s, u"Hello world"_s, u"  Ж  "_s,
                                u"printer x"_s, u"x;=&"_s, u"\tp x"_s}) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(compileLine(line), nothing);
    }
    for (const QString& line : {u"p"_s, u" END"_s, u"ıf x then y"_s, u"x=1"_s, u"a & b"_s,
                                u"Hello, world"_s, u" ,p x"_s, u"perkill ; x"_s}) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_NE(compileLine(line), nothing);
    }
    // Generated lines: whichever way a line is compiled, it is what compiling its text gives,
    // group by group, every consequent included.
    const QStringList pieces{u" "_s,  u"  "_s,   u"p"_s,     u"pln"_s, u"End"_s, u"ıf"_s,
                             u"if"_s, u"then"_s, u"x"_s,     u"Ж"_s,   u"="_s,   u"&"_s,
                             u","_s,  u";"_s,    u"print"_s, u"<"_s,   u"1"_s,   u"\t"_s};
    std::mt19937 random(31);
    int shared = 0;
    const LinePool::Hold pool = LinePool::Hold::made();
    for (int i = 0; i < 20000; ++i) {
        const QString line = randomText(random, pieces, 8);
        SCOPED_TRACE(line.toStdString());
        const std::shared_ptr<const CompiledLine> compiled = compileLine(line);
        const CompiledLine model(line);
        expectSameLines(*compiled, model);
        expectSameLines(*compileLine(line, pool), model); // made in a pool, and let go there
        if (compiled == nothing) {
            ++shared;
            ASSERT_EQ(model.group(0).size(), 1u);
            EXPECT_EQ(model.group(0)[0].rules, 0u);
            EXPECT_TRUE(model.group(1).empty());
        }
        if (HasFailure())
            return;
    }
    EXPECT_GT(shared, 1000); // the shared form was met often enough to mean something
}

TEST(CompiledLine, LinesMadeInAPoolLiveOnAfterItsOwnerLetsGoOfIt)
{
    // The lines of a quest are let go while one of them still runs: the pool goes with the
    // last of its lines (the sanitizers' build sees any use of memory given back).
    LinePool::Hold pool = LinePool::Hold::made();
    std::vector<std::shared_ptr<const CompiledLine>> held;
    for (int i = 0; i < 2000; ++i) // more than one of the pool's blocks
        held.push_back(compileLine(u"if X<%1 then Y=%1 & p x"_s.arg(i), pool));
    pool = LinePool::Hold::made();
    for (int i = 0; i < 2000; ++i) {
        SCOPED_TRACE(i);
        const CompiledLine model(u"if X<%1 then Y=%1 & p x"_s.arg(i));
        expectSameLines(*held[size_t(i)], model);
        held[size_t(i)].reset();
    }
    // Memory as any allocation gives it, aligned as asked, whatever its size.
    const LinePool::Hold bytes = LinePool::Hold::made();
    for (const size_t size : {1u, 7u, 200u, 300000u, 3u, 262144u, 16u}) {
        for (const size_t alignment : {1u, 8u, 16u, 64u}) {
            auto* taken = static_cast<std::byte*>(bytes->take(size, alignment));
            EXPECT_EQ(quintptr(taken) % alignment, 0u) << size << ' ' << alignment;
            std::memset(taken, 0xab, size);
        }
    }
}

TEST(CompiledLine, GroupsHoldTheirStatementsWhereverTheyAreAskedFor)
{
    // Parts joined by "&" (one held in place, or many), and "if" nested so deep that its
    // groups are worked out as they are asked for, out of order: what a group gave stays
    // valid and the same while the line lives.
    for (const int parts : {1, 2, 5}) {
        for (const int depth : {0, 1, 2, 6}) {
            QString line;
            for (int d = 0; d < depth; ++d)
                line += u"if x%1<1 then "_s.arg(d);
            for (int k = 0; k < parts; ++k)
                line += (k > 0 ? u" & "_s : QString()) + u"pln part%1"_s.arg(k);
            SCOPED_TRACE(line.toStdString());
            const CompiledLine compiled(line);
            const std::span<const CompiledStatement> last = compiled.group(size_t(depth));
            const std::span<const CompiledStatement> first = compiled.group(0);
            EXPECT_TRUE(compiled.group(size_t(depth) + 1).empty());
            ASSERT_EQ(last.size(), size_t(parts));
            ASSERT_EQ(first.size(), size_t(depth > 0 ? 1 : parts));
            for (int d = 0; d < depth; ++d) {
                const std::span<const CompiledStatement> group = compiled.group(size_t(d));
                ASSERT_EQ(group.size(), 1u);
                ASSERT_NE(group[0].ifStatement(), nullptr);
                EXPECT_EQ(group[0].ifStatement()->condition().variablesRead()[0].name,
                          u"X%1"_s.arg(d));
            }
            // The "if" lines are not split at "&", their consequents are.
            for (int k = 0; k < parts; ++k) {
                const CompiledStatement& part = last[size_t(k)];
                EXPECT_TRUE(part.holds(Rule::Pln));
                EXPECT_EQ(part.argument(Rule::Pln).toString(), u"part%1 "_s.arg(k));
                EXPECT_EQ(part.part, parts == 1      ? StatementPart::Whole
                                     : k + 1 < parts ? StatementPart::First
                                                     : StatementPart::Last);
            }
            expectSameLines(compiled, CompiledLine(line));
        }
    }
}

TEST(CompiledLine, AnIfLineKeptInOneBlockIsWhatItsTextCompilesTo)
{
    // A line that begins with "if" keeps its consequents and the test of a condition of one
    // term beside it; conditions of more terms, "if"s that are not first, nested ones and
    // copies of a statement keep theirs apart. Every way gives what the text gives, and
    // every condition holds exactly when the condition of its text holds.
    const QStringList terms{u"x<1"_s,  u"X=0"_s,   u"y>=x+1"_s, u"key"_s,    u"2 key"_s,
                            u"lamp"_s, u"not x"_s, u"x<>0"_s,   u"1 lamp"_s, u""_s};
    const QStringList joints{u" or "_s, u" AND "_s, u" and not "_s};
    const QStringList consequents{u"p a"_s, u"x=1 & y=2"_s, u""_s, u"if y then p b"_s,
                                  u"if x<1 or key then if lamp then z=3"_s};
    std::mt19937 random(1214);
    VariableTable variables;
    variables.assign(u" Y=2 "_s);
    Inventory inventory;
    clearInventory(inventory);
    gainItem(inventory, u"2,key ");
    const auto expectSameConditions = [&](const CompiledLine& a, const CompiledLine& b) {
        for (size_t g = 0; !a.group(g).empty() && !b.group(g).empty(); ++g) {
            const IfStatement* ifA = a.group(g).back().ifStatement();
            const IfStatement* ifB = b.group(g).back().ifStatement();
            ASSERT_EQ(ifA != nullptr, ifB != nullptr);
            if (!ifA)
                continue;
            VariableTable tableA = variables;
            VariableTable tableB = variables;
            const bool holds = ifA->condition().holds(tableA, inventory);
            EXPECT_EQ(holds, ifB->condition().holds(tableB, inventory)) << "group " << g;
            const CompiledStatement copy = a.group(g).back(); // as the editor's facts copy it
            EXPECT_EQ(copy.ifStatement()->condition().holds(tableB, inventory), holds);
            expectSameTables(tableA, tableB);
        }
    };
    for (int i = 0; i < 3000; ++i) {
        QString condition = terms[qsizetype(random() % unsigned(terms.size()))];
        for (int more = int(random() % 3); more > 0; --more)
            condition += joints[qsizetype(random() % unsigned(joints.size()))] +
                         terms[qsizetype(random() % unsigned(terms.size()))];
        const QString consequent = consequents[qsizetype(random() % unsigned(consequents.size()))];
        const QString prefix = random() % 4 == 0 ? u"p first & "_s : QString();
        const QString line = prefix + (random() % 2 ? u"if "_s : u"  IF  "_s) + condition +
                             (random() % 8 == 0 ? u" ; then "_s : u" then "_s) + consequent;
        SCOPED_TRACE(line.toStdString());
        const std::shared_ptr<const CompiledLine> compiled = compileLine(line);
        const CompiledLine model(line);
        // Asked for in another order in each, so that both work their groups out as asked.
        expectSameConditions(*compiled, model);
        expectSameLines(*compiled, model);
        expectSameConditions(*compiled, model);
        if (HasFailure())
            return;
    }
}
