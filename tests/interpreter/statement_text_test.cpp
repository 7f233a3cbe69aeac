// SPDX-License-Identifier: GPL-3.0-or-later
// How a line becomes the statements that run: comment, padding, the three normalising
// passes that stop at "print", and the "&" split. Checked on the documented cases and
// against a literal, slow rendering of the rules on many generated lines.
#include "interpreter/statement_text.h"
#include "interpreter/upper_case.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <random>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

QStringList statementsOf(const QString& line)
{
    QStringList statements;
    LineStatements parts(line);
    while (parts.next())
        statements.append(parts.current().toString());
    return statements;
}

// The rules as written, one replacement and one search from the start at a time.
namespace literal {

bool startsWithKeyword(const QString& text, const QString& keyword)
{
    return upperCase(text.left(keyword.size() + 2)) == u" "_s + upperCase(keyword) + u" "_s;
}

void replaceUntil(QString& text, const QString& find, const QString& replacement)
{
    for (;;) {
        const qsizetype p = text.indexOf(find);
        if (p >= 0)
            text = text.first(p) + replacement + text.sliced(p + find.size());
        const bool stop = startsWithKeyword(text, u"print"_s);
        if (!(p >= 0 && !stop))
            return;
    }
}

void execute(QString text, QStringList& statements)
{
    if (const qsizetype comment = text.indexOf(u';'); comment >= 0)
        text.truncate(comment);
    text = u" "_s + text + u" "_s;
    replaceUntil(text, u"  "_s, u" "_s);
    replaceUntil(text, u", "_s, u","_s);
    replaceUntil(text, u" ,"_s, u","_s);
    if (upperCase(text.left(4)) != u" IF "_s && text.contains(u'&')) {
        const qsizetype p = text.indexOf(u'&');
        execute(text.first(p), statements);
        execute(text.sliced(p + 1), statements);
        return;
    }
    statements.append(text);
}

} // namespace literal

QStringList literalStatementsOf(const QString& line)
{
    QStringList statements;
    literal::execute(line, statements);
    return statements;
}

} // namespace

TEST(StatementText, StartsWithKeywordWantsTheKeywordFramedByBlanks)
{
    EXPECT_TRUE(startsWithKeyword(u" print x ", u"PRINT"));
    EXPECT_TRUE(startsWithKeyword(u" PrInT ", u"PRINT"));
    EXPECT_FALSE(startsWithKeyword(u" printer=5 ", u"PRINT"));
    EXPECT_FALSE(startsWithKeyword(u"print x ", u"PRINT"));
    EXPECT_FALSE(startsWithKeyword(u" print", u"PRINT"));
    EXPECT_TRUE(startsWithKeyword(u" ёж ", u"ЁЖ"));
}

TEST(StatementText, DocumentedLinesGiveTheseStatements)
{
    struct Case
    {
        QString line;
        QStringList statements;
    };
    for (const Case& c : {
             Case{u"print a  b  c"_s, {u" print a b  c "_s}},
             Case{u"   print a  b  c"_s, {u" print a  b  c "_s}},
             Case{u"print a, b, c"_s, {u" print a,b, c "_s}},
             Case{u"print a ,b ,c"_s, {u" print a,b ,c "_s}},
             Case{u"pln a,  b"_s, {u" pln a,b "_s}},
             Case{u"print a & print b"_s, {u" print a  "_s, u" print b  "_s}},
             Case{u"p a & p b"_s, {u" p a "_s, u" p b "_s}},
             Case{u"print 5;6"_s, {u" print 5 "_s}},
             Case{u"btn Room2 , Go north"_s, {u" btn Room2,Go north "_s}},
             Case{u"invkill Sword"_s, {u" invkill Sword "_s}},
             Case{u"inv+ 2, Sword"_s, {u" inv+ 2,Sword "_s}},
             Case{u"goto   Room1"_s, {u" goto Room1 "_s}},
             Case{u"& print x"_s, {u" "_s, u" print x  "_s}},
             Case{u"print x &"_s, {u" print x  "_s, u" "_s}},
             Case{u"a=1 & b=2"_s, {u" a=1 "_s, u" b=2 "_s}},
             Case{u"if x then goto A & print b"_s, {u" if x then goto A & print b "_s}},
             Case{u""_s, {u" "_s}},
             Case{u"; only a comment"_s, {u" "_s}},
         }) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(statementsOf(c.line), c.statements);
    }
}

TEST(StatementText, PartsKnowHowTheyRun)
{
    QList<StatementPart> parts;
    LineStatements line(u"a & b & c"_s);
    while (line.next())
        parts.append(line.part());
    EXPECT_EQ(parts, (QList<StatementPart>{StatementPart::First, StatementPart::First,
                                           StatementPart::Last}));
}

TEST(StatementText, AConsequentGoesOnAsANewStatement)
{
    // What Execute does with the consequent: pad it and normalise it afresh.
    for (const QString& consequent :
         {u"p a & p  b"_s, u"print  x,  y"_s, u" "_s, u"if y then z"_s}) {
        const QString ifLine = u"if x then "_s + consequent;
        LineStatements line(ifLine);
        ASSERT_TRUE(line.next());
        const qsizetype at = line.current().indexOf(u" then ") + 6;
        const QString rest = line.current().sliced(at).toString();
        QStringList continued;
        line.continueWith(at);
        while (line.next())
            continued.append(line.current().toString());
        EXPECT_EQ(continued, literalStatementsOf(rest)) << consequent.toStdString();
    }
}

namespace {

// What the cursor tells of its current statement's "if": true only when the statement does
// begin with it, and for any statement but a first part before an "&", exactly when it does.
void expectKnownIfAsTheTextSays(const LineStatements& statements)
{
    const bool isIf = literal::startsWithKeyword(statements.current().toString(), u"if"_s);
    if (statements.part() == StatementPart::First)
        EXPECT_TRUE(!statements.knownIf() || isIf);
    else
        EXPECT_EQ(statements.knownIf(), isIf);
}

} // namespace

TEST(StatementText, GeneratedConsequentsAgreeWithTheLiteralRules)
{
    // Consequents of every shape, after conditions that need replacements and after ones
    // that need none (the consequent is then normalised by looking at its two ends only),
    // nested "if"s followed to the end of the line.
    const QString alphabet = u"  ,,&pPrRiInNtTx="_s;
    const QStringList pieces = {u"print"_s, u"PRINT "_s, u" "_s,  u"if x then "_s, u" & "_s,
                                u"  "_s,    u", "_s,     u" ,"_s, u"x"_s,          u","_s};
    const QStringList conditions = {u"x"_s, u"a<1"_s, u"x  ,  y"_s, u" x "_s, u"p,"_s};
    std::mt19937 random(20261214);
    for (int round = 0; round < 3000; ++round) {
        QString consequent;
        const int length = int(random() % 24);
        while (consequent.size() < length) {
            if (random() % 2)
                consequent += alphabet[qsizetype(random() % alphabet.size())];
            else
                consequent += pieces[qsizetype(random() % pieces.size())];
        }
        const QString line = u"if "_s + conditions[qsizetype(random() % conditions.size())] +
                             u" then "_s + consequent;
        SCOPED_TRACE(line.toStdString());
        LineStatements statements(line);
        QString expected = line;
        for (int depth = 0;; ++depth) {
            ASSERT_LT(depth, 100);
            QStringList got;
            while (statements.next()) {
                got.append(statements.current().toString());
                expectKnownIfAsTheTextSays(statements);
            }
            const QStringList literal = literalStatementsOf(expected);
            ASSERT_EQ(got, literal);
            const QString last = literal.back();
            const qsizetype then = upperCase(last).indexOf(u" THEN "_s);
            if (upperCase(last.left(4)) != u" IF "_s || then < 0)
                break;
            expected = last.sliced(then + 6);
            statements.continueWith(then + 6);
        }
    }
}

TEST(StatementText, AgreesWithTheLiteralRulesOnGeneratedLines)
{
    // Letters that make keywords, blanks, commas, "&" and ";" in every mix, short and long,
    // so that both the one-at-a-time replacements and the sweep are exercised.
    const QString alphabet = u"  ,,&&;pPrRiInNtTfFlx="_s;
    const QStringList pieces = {u"print"_s,  u"PRINT "_s, u"p "_s, u"if "_s, u" & "_s,
                                u"&print"_s, u"  "_s,     u", "_s, u" ,"_s,  u"pln "_s,
                                u"    "_s,   u",  ,"_s,   u"x"_s,  u"&"_s};
    std::mt19937 random(20261213);
    for (int round = 0; round < 4000; ++round) {
        QString line;
        const int length = round < 3000 ? int(random() % 40) : int(random() % 600);
        while (line.size() < length) {
            if (random() % 2)
                line += alphabet[qsizetype(random() % alphabet.size())];
            else
                line += pieces[qsizetype(random() % pieces.size())];
        }
        SCOPED_TRACE(line.toStdString());
        ASSERT_EQ(statementsOf(line), literalStatementsOf(line));
        LineStatements statements(line);
        while (statements.next())
            expectKnownIfAsTheTextSays(statements);
        if (HasFailure())
            return;
    }
}

TEST(StatementText, ManyPartsAgreeWithTheLiteralRules)
{
    // Long chains where the rest of the line is normalised again at every part.
    for (const QString& part : {u"print a "_s, u"print a"_s, u"p x"_s, u" pln a,  b ,c "_s,
                                u"print  a ,  b"_s, u"x=1"_s, u""_s, u"   "_s}) {
        QStringList parts(300, part);
        for (const QString& joint : {u"&"_s, u" & "_s, u"  &"_s}) {
            const QString line = parts.join(joint) + u"   , end  "_s;
            SCOPED_TRACE((part + joint).toStdString());
            ASSERT_EQ(statementsOf(line), literalStatementsOf(line));
        }
    }
}
