// SPDX-License-Identifier: GPL-3.0-or-later
// What the server reads in a quest's text: label lines and the statements naming labels,
// buttons, items and variables, each on its words; where a label is wanted; which names can
// be labels.
#include "lsp/quest_facts.h"
#include "interpreter/streams.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::lsp;
using namespace Qt::Literals::StringLiterals;

namespace {

// text is declared before lines, so it is built first and the views in lines point into it for as
// long as the Read lives.
struct Read
{
    QString text;
    std::vector<QStringView> lines;
    QuestFacts facts;
    explicit Read(QString quest) : text(std::move(quest)), lines(splitLines(text))
    {
        facts = readQuestFacts(lines);
    }
    // Columns are a half-open range within the line, and the line is shown counted from 1, as in
    // "3:ROOM 1".
    QString words(const Word& w) const
    {
        return u"%1:%2"_s.arg(w.line + 1)
            .arg(lines[size_t(w.line)].sliced(w.columns.from, w.columns.to - w.columns.from));
    }
};

} // namespace

TEST(QuestFacts, LabelLinesAndTheStatementsThatNameLabelsStandOnTheirWords)
{
    const Read read(u"btn  Room 1 , Войти\r\n"
                    u"pln a & if x then goto room  1 ; comment\n"
                    u"  :ROOM 1  \n"
                    u"p Здесь темно.\n"
                    u"proc Sub & save Later\n"
                    u":Sub ; not a comment here\n"
                    u"End"_s);
    const QuestFacts& f = read.facts;
    ASSERT_EQ(f.labels.size(), 2u);
    EXPECT_EQ(f.labels[0].form, u" :ROOM 1 "_s);
    EXPECT_EQ(f.labels[0].name, u"ROOM 1"_s);
    EXPECT_EQ(read.words(f.labels[0].word), u"3:ROOM 1"_s);
    // firstPrint is the text of the first print after the label; :Sub meets none before End, so it
    // is empty.
    EXPECT_EQ(f.labels[0].firstPrint, u"Здесь темно."_s);
    EXPECT_EQ(read.words(f.labels[1].word), u"6:Sub ; not a comment here"_s);
    EXPECT_FALSE(f.labels[1].firstPrint);
    QStringList uses;
    for (const LabelUseFact& use : f.uses)
        uses += read.words(use.word) + u' ' + use.form;
    // proc and save name labels as goto does, here two on one line parted by &.
    EXPECT_EQ(uses, (QStringList{u"1:Room 1  :ROOM 1 "_s, u"2:room  1  :ROOM 1 "_s,
                                 u"5:Sub  :SUB "_s, u"5:Later  :LATER "_s}));
    ASSERT_EQ(f.buttons.size(), 1u);
    EXPECT_EQ(f.buttons[0].caption, u"Войти"_s);
    // The button's form is the label's, so its press leads to that label.
    EXPECT_EQ(f.buttons[0].form, f.labels[0].form);
}

TEST(QuestFacts, ItemsAndVariablesStandOnTheirNames)
{
    // Item keys carry a space on each side and variable keys none; the count 3 of inv+ is not part
    // of the item, and RND is not read as a variable.
    const Read read(u"inv+ 3, Старый ключ & invkill  лампа\n"
                    u"if 2 старый ключ and сила > порог then inv- Лампа\n"
                    u"Сила = сила+ RND * 3 - бонус\n"
                    u"btn Нигде"_s);
    QStringList items;
    for (const NameFact& item : read.facts.items)
        items += read.words(item.word) + u" ="_s + item.key;
    // invkill names an item the checker does not look at, nor does the server.
    EXPECT_EQ(items, (QStringList{u"1:Старый ключ = СТАРЫЙ КЛЮЧ "_s,
                                  u"2:старый ключ = СТАРЫЙ КЛЮЧ "_s, u"2:Лампа = ЛАМПА "_s}));
    QStringList variables;
    for (const NameFact& variable : read.facts.variables)
        variables += read.words(variable.word) + u" ="_s + variable.key;
    EXPECT_EQ(variables, (QStringList{u"2:сила =СИЛА"_s, u"2:порог =ПОРОГ"_s, u"3:Сила =СИЛА"_s,
                                      u"3:сила =СИЛА"_s, u"3:бонус =БОНУС"_s}));
    ASSERT_EQ(read.facts.buttons.size(), 1u);
    // A button without a tag: its press searches the label line that is a colon alone.
    EXPECT_EQ(read.facts.buttons[0].form, u" : "_s);
}

TEST(QuestFacts, TheCursorStandsWhereThePlayerReadsItsLine)
{
    using P = CursorPlace;
    struct Case
    {
        QString before; // the cursor
        CursorPlace place;
    };
    // A keyword asks for a label only once a space follows it, so "goto" alone is Elsewhere; after
    // the comma of btn, in a print or after a semicolon the cursor is in text, and & or then
    // starts a new statement.
    for (const Case& c : {
             Case{u"goto "_s, P::Label},
             Case{u"  GoTo Ro"_s, P::Label},
             Case{u"proc "_s, P::Label},
             Case{u"btn Ro"_s, P::Label},
             Case{u"save Ro"_s, P::Label},
             Case{u"pln a & if x>1 then goto "_s, P::Label},
             Case{u"btn Room,Go"_s, P::Text},
             Case{u"btn Room,Go on "_s, P::Text},
             Case{u"pln goto "_s, P::Text},
             Case{u"pln Ты видишь "_s, P::Text},
             Case{u"print "_s, P::Text},
             Case{u"goto Room ; "_s, P::Text},
             Case{u"; pln "_s, P::Text},
             Case{u""_s, P::StatementStart},
             Case{u"  "_s, P::StatementStart},
             Case{u"goto Room & "_s, P::StatementStart},
             Case{u"if x>1 then "_s, P::StatementStart},
             Case{u"pln a & if x>1 then inv+ key & "_s, P::StatementStart},
             Case{u"goto"_s, P::Elsewhere},
             Case{u"save"_s, P::Elsewhere},
             Case{u"x = "_s, P::Elsewhere},
             Case{u"if "_s, P::Elsewhere},
             Case{u"inv+ 2,"_s, P::Elsewhere},
         }) {
        SCOPED_TRACE(c.before.toStdString());
        EXPECT_EQ(cursorPlace(c.before), c.place);
    }
}

TEST(QuestFacts, ALabelIsANameEveryStatementReadsAlike)
{
    // Spaces inside a name, even two, and a colon are allowed; a leading or trailing space, a
    // semicolon, &, a comma, = and line breaks are not.
    for (const QString& name : {u"Room"_s, u"Комната 2"_s, u"a:b"_s, u"End"_s, u"a  b"_s})
        EXPECT_TRUE(isValidLabel(name)) << name.toStdString();
    for (const QString& name : {u""_s, u" Room"_s, u"Room "_s, u"a;b"_s, u"a&b"_s, u"a,b"_s,
                                u"x=1"_s, u"a\nb"_s, u"a\rb"_s})
        EXPECT_FALSE(isValidLabel(name)) << name.toStdString();
}

TEST(QuestFacts, ReadInSlicesTheyAreTheFactsOfTheWholeText)
{
    // The text gives 2 label lines, 2 uses, 1 button, 2 items and 3 variables (x twice and y), the
    // 10 facts counted below.
    Read read(u"pln Начало\n"
              u":Room\n"
              u"\n"
              u"pln Комната & btn Room,Снова\n"
              u"inv+ ключ & x=x+1\n"
              u"if ключ and y>1 then goto Room\n"
              u":Next\n"
              u"p Дальше\n"_s);
    // Every fact, placed, and the first print of each section, which a slice may find for a
    // label line of the slice before.
    const auto all = [&](const QuestFacts& facts) {
        QStringList out;
        for (const LabelLineFact& l : facts.labels)
            out += l.form + read.words(l.word) + u'|' + l.firstPrint.value_or(u"-"_s);
        for (const LabelUseFact& u : facts.uses)
            out += u.form + read.words(u.word) + QString::number(int(u.way));
        for (const ButtonFact& b : facts.buttons)
            out += b.form + b.caption + QString::number(b.line);
        for (const NameFact& n : facts.items)
            out += n.key + read.words(n.word);
        for (const NameFact& n : facts.variables)
            out += n.key + read.words(n.word);
        return out;
    };
    const QStringList whole = all(read.facts);
    EXPECT_EQ(whole.size(), 10);
    // cut runs from 0 up to the line count, so either slice may be empty.
    for (size_t cut = 0; cut <= read.lines.size(); ++cut) {
        SCOPED_TRACE(cut);
        QuestFacts facts;
        // Both reads add to the same facts object, in the order of the lines.
        readMoreQuestFacts(facts, read.lines, 0, cut);
        readMoreQuestFacts(facts, read.lines, cut, read.lines.size());
        EXPECT_EQ(all(facts), whole);
    }
}
