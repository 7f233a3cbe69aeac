// SPDX-License-Identifier: GPL-3.0-or-later
// quest_check.cpp: one pass over the lines of a quest collects its label lines, its
// sections and what its statements name; the findings follow from them at the end.
// Which label a statement names, and which sections a run gets into, are the statement
// table's and Reachability's answers, so a statement names a label exactly when the player's
// search for it would stop at that label line.
#include "checker/quest_check.h"

#include "checker/printed_commas.h"
#include "checker/reachability.h"
#include "interpreter/compiled_line.h"
#include "interpreter/inventory.h"
#include "interpreter/label_index.h"
#include "interpreter/numbers.h"
#include "interpreter/screen.h"
#include "interpreter/streams.h"
#include "interpreter/upper_case.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// A Cyrillic capital that looks like a Latin one, as that Latin one: labels that differ only
// in such letters look alike on the page.
QChar latinLookAlike(QChar c)
{
    static constexpr std::pair<char16_t, char16_t> pairs[] = {
        {u'А', u'A'}, {u'В', u'B'}, {u'Е', u'E'}, {u'К', u'K'}, {u'М', u'M'}, {u'Н', u'H'},
        {u'О', u'O'}, {u'Р', u'P'}, {u'С', u'C'}, {u'Т', u'T'}, {u'У', u'Y'}, {u'Х', u'X'}};
    for (const auto& [cyrillic, latin] : pairs)
        if (c == cyrillic)
            return QChar(latin);
    return c;
}

// A label as a search compares it (upper-cased, trimmed), its look-alike letters Latin, in
// out, whose room is kept for the next.
void lookOf(QStringView label, QString& out)
{
    label = label.trimmed();
    out.resize(label.size());
    for (qsizetype i = 0; i < label.size(); ++i)
        out[i] = latinLookAlike(upperCase(label[i]));
}

QString lookOf(QStringView label)
{
    QString out;
    lookOf(label, out);
    return out;
}

// The letters to change, add, drop or swap with the next to make a into b; more than most
// gives most + 1.
int editDistance(QStringView a, QStringView b, int most)
{
    if (std::abs(a.size() - b.size()) > most)
        return most + 1;
    std::vector<int> before(b.size() + 1), previous(b.size() + 1), now(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        now[0] = int(i);
        int least = now[0];
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            now[j] = std::min({previous[j] + 1, now[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                now[j] = std::min(now[j], before[j - 2] + 1);
            least = std::min(least, now[j]);
        }
        if (least > most)
            return most + 1;
        std::swap(before, previous);
        std::swap(previous, now);
    }
    return previous[b.size()];
}

// The keyword of the statement table nearest to word, in any case: a letter off, or two in
// a word of four or more, and never all of either ("x" is no misspelt "p"); nothing when no
// keyword is that near. An equal keyword is the nearest.
std::optional<QStringView> nearKeyword(QStringView word)
{
    constexpr qsizetype longest = 16; // the longest keyword and two letters, with room
    if (word.isEmpty() || word.size() > longest)
        return std::nullopt;
    const QString wanted = upperCase(word);
    const int most = wanted.size() > 3 ? 2 : 1;
    std::optional<QStringView> nearest;
    int best = most + 1;
    for (const StatementRule& row : statementRules) {
        if (row.keyword.isEmpty())
            continue;
        const int distance = editDistance(wanted, row.keyword, most);
        if (distance < best && distance < std::min(wanted.size(), row.keyword.size())) {
            best = distance;
            nearest = row.keyword;
        }
    }
    return nearest;
}

// The first word of a statement, as it stands in its line from the statement's first
// non-blank character: the player reads it up to a blank, and takes a tab for no blank.
struct FirstWord
{
    QStringView word; // without the tabs before it, up to a blank, a tab, "&" or ";"
    Columns columns;  // of the word and the tabs before it
    bool tabBefore = false;
    bool tabAfter = false;
};

FirstWord firstWord(QStringView line, qsizetype from)
{
    FirstWord first;
    qsizetype at = from;
    while (at < line.size() && line[at] == u'\t')
        ++at;
    first.tabBefore = at > from;
    qsizetype end = at;
    while (end < line.size() && line[end] != u' ' && line[end] != u'\t' && line[end] != u'&' &&
           line[end] != u';')
        ++end;
    first.tabAfter = end < line.size() && line[end] == u'\t';
    first.word = line.sliced(at, end - at);
    first.columns = {from, end};
    return first;
}

// A word quoted in a finding: a long one cut.
QString quoted(QStringView word)
{
    constexpr qsizetype most = 40;
    return u"\""_s + (word.size() > most ? word.first(most).toString() + u"…"_s : word.toString()) +
           u"\""_s;
}

// The characters of the line before column, a letter beyond 16 bits counting as one; seconds:
// where the second halves of such letters stand in it, in order.
qsizetype charactersBefore(qsizetype column, std::span<const qint32> seconds)
{
    return column -
           qsizetype(std::lower_bound(seconds.begin(), seconds.end(), column) - seconds.begin());
}

constexpr qint64 none = -1;

// Without the padding blank the statement left on it: as the author wrote it.
QStringView written(QStringView label)
{
    return label.endsWith(u' ') ? label.chopped(1) : label;
}

class Checker
{
public:
    Checker() { m_sections.push_back({}); } // the lines before the first label line

    // The line as the player keeps it, after what its bytes showed (below).
    void line(qint64 number, QStringView text);
    // The line was longer than the player keeps, or has bytes that are not valid in its
    // encoding; length: of its text as kept.
    void cutLine(qint64 number, qsizetype length);
    void invalidBytes(qint64 number, TextEncoding encoding, qsizetype length);
    std::vector<Finding> finish();
    // The lines on which a run does something, in order (QuestCheck::statementLines).
    std::vector<qint64> takeStatementLines() { return std::move(m_statementLines); }

private:
    struct Reference
    {
        int label;
        qint64 line;
        Rule by;
        bool withoutTag; // a button without a tag, which names the empty label
        QString written; // the label as written; for a button without a tag, its caption
        Columns words;
    };
    struct Section
    {
        qint64 labelLine = none; // none: the section the start runs
        int label = -1;
        QString written; // its label line as the author wrote it
        Columns words;   // where that stands on the line
        bool hasEnd = false;
        bool prints = false; // some statement of it prints
        int buttons = 0;     // "btn" since the label line or the last "cls"
    };
    struct Use
    {
        qint64 line;       // the first
        qint64 order;      // of the first among all uses, so findings keep the order of the text
        Columns words;     // of the first
        bool byIf = false; // an item: tested by "if", else lost by "inv-"
    };

    void labelLine(qint64 number, QStringView text);
    void statement(qint64 number, const CompiledStatement& s, bool always);
    void look(qint64 number, const CompiledStatement& s, const StatementRule& row);
    void button(qint64 number, const CompiledStatement& s);
    void countText(qint64 number, const CompiledStatement& s, const StatementRule& row,
                   QStringView argument);
    void itemsAndVariables(qint64 number, const CompiledStatement& s, CheckedAs checked,
                           QStringView argument);
    void conditionReads(qint64 number, const CompiledStatement& s);
    void name(qint64 number, const CompiledStatement& s, const LabelNamed& named);
    // A statement no rule of the table holds for, which the player passes over.
    void unknownStatement(qint64 number, const CompiledStatement& s, bool always);
    void tabbedAssignment(qint64 number, const CompiledStatement& s, const QString& name);
    void ifWithoutThen(qint64 number, const CompiledStatement& s);
    void use(QHash<QString, Use>& uses, const QString& key, qint64 number, NonBlankPlace place,
             bool byIf = false)
    {
        if (!uses.contains(key))
            uses.insert(key, {number, m_uses++, m_columns->of(place), byIf});
    }
    void finding(qint64 number, Severity severity, const QString& text, Columns words)
    {
        m_findings.push_back({number, severity, text, words});
    }
    void unresolvedReferences();
    // A hint for a label no label line matches: the label line nearest to written, if one is
    // near, or one that looks the same.
    QString nearLabel(const QString& written) const;
    mutable qint64 m_hintComparisons = 0; // label lines nearLabel has compared
    // That the label line of the section looks the same as the other's label line but
    // differs in letters that look alike in Latin and Cyrillic.
    static QString lookAlikeText(const Section& other);
    void sectionFindings();
    QString unreachedReason(size_t section) const;
    // Sections a button leads to that run on into the next section; the first line of a btn
    // that leads to each section.
    void runOnFindings(const std::vector<bool>& calledWithoutEnd);
    void lookAlikeLabelLines();
    void itemAndVariableFindings();
    void placeColumns();

    Reachability m_reach;
    std::vector<Section> m_sections; // as Reachability's
    std::vector<Reference> m_references;
    QHash<int, qint64> m_firstNamed; // label -> the first line of a statement that names it
    qint64 m_firstButton = none;
    QSet<int> m_calledByProc;
    QSet<QString> m_givenItems;
    QHash<QString, Use> m_usedItems;
    QSet<QString> m_assigned;
    QHash<QString, Use> m_read; // variable -> the first line that reads it
    qint64 m_uses = 0;
    std::vector<Finding> m_findings;
    std::vector<qint64> m_statementLines;
    // Of the line being read: where its words stand, its text, whether it is a label line.
    const LineColumns* m_columns = nullptr;
    QStringView m_line;
    bool m_labelLine = false;
    // A statement of it that the player passes over was told of: one finding a line, so that
    // a line of a hundred thousand such parts costs no more than one.
    bool m_passedOver = false;
    // The lines with letters beyond 16 bits, in order, each with where in m_seconds the
    // places of the second halves of its such letters begin: a finding's column counts such a
    // letter as one. One list for all, so that such a line costs no allocation of its own.
    struct WideLine
    {
        qint64 line;
        size_t firstSecond;
    };
    std::vector<WideLine> m_wideLines;
    std::vector<qint32> m_seconds; // a line is kept up to 1 MiB
};

void Checker::cutLine(qint64 number, qsizetype length)
{
    finding(number, Severity::Error,
            u"the line is longer than 1 MiB (%1 bytes): the player keeps its first 1 MiB "
            u"and skips the rest"_s.arg(maxLineBytes),
            {0, length});
}

void Checker::invalidBytes(qint64 number, TextEncoding encoding, qsizetype length)
{
    finding(number, Severity::Warning,
            u"the line has bytes that are not valid %1"_s.arg(encodingName(encoding)), {0, length});
}

void Checker::line(qint64 number, QStringView text)
{
    const LineColumns columns(text);
    m_columns = &columns;
    m_line = text;
    m_labelLine = mayBeLabelLine(text);
    m_passedOver = false;
    if (m_labelLine)
        labelLine(number, text);
    // Most lines have no letter beyond 16 bits: one look tells.
    bool wide = false;
    for (const QChar c : text)
        wide |= c.isLowSurrogate();
    if (wide) {
        m_wideLines.push_back({number, m_seconds.size()});
        for (qsizetype i = 1; i < text.size(); ++i)
            if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
                m_seconds.push_back(qint32(i));
    }
    // The statements as a run of the line meets them: those of the line itself, then the
    // consequent of its "if", which only runs when the condition holds.
    std::vector<qsizetype> commaBlanks;
    bool doesSomething = false;
    CompiledLine(text).forEachStatement([&](const CompiledStatement& s, bool always) {
        // A statement no test holds for (plain words, a label line) is passed doing nothing.
        doesSomething = doesSomething || (always && s.rules != 0);
        statement(number, s, always);
        addPrintedCommaBlanks(text, columns, s, commaBlanks);
    });
    if (doesSomething && !mayBeLabelLine(text))
        m_statementLines.push_back(number);
    if (!commaBlanks.empty()) // the first ", " on the line
        finding(number, Severity::Note, printedCommaNote,
                {commaBlanks.front() - 1, commaBlanks.front() + 1});
    m_columns = nullptr;
    m_line = {};
}

void Checker::labelLine(qint64 number, QStringView text)
{
    Section section;
    section.labelLine = number;
    section.label = m_reach.labelLine(text);
    section.written = text.trimmed().toString();
    section.words = labelColumns(text);
    if (m_reach.shadowed(m_sections.size()))
        finding(number, Severity::Warning,
                u"label line \"%1\" is never found: line %2 has the same label, and a search "
                u"stops at the first"_s.arg(
                    section.written,
                    QString::number(m_sections[*m_reach.sectionOf(section.label)].labelLine)),
                section.words);
    m_sections.push_back(std::move(section));
}

void Checker::statement(qint64 number, const CompiledStatement& s, bool always)
{
    if (const std::optional<LabelNamed> named = m_reach.statement(number, s, always))
        name(number, s, *named);
    if (endsRun(s, always))
        m_sections.back().hasEnd = true;
    if (s.rules == 0) {
        if (!m_labelLine && !m_passedOver)
            unknownStatement(number, s, always);
        return;
    }
    if (const IfStatement* condition = s.ifStatement();
        condition && !condition->hasConsequent() && !m_passedOver)
        ifWithoutThen(number, s);
    // What the table says each rule that holds gives or reads, in the table's order.
    for (const StatementRule& row : statementRules)
        if (s.holds(row.rule))
            look(number, s, row);
}

void Checker::unknownStatement(qint64 number, const CompiledStatement& s, bool always)
{
    const qsizetype from = m_columns->of({s.nonBlanksBefore, 0}).from;
    // A statement of blanks alone, or none before an "&" or a comment: nothing to do, as meant.
    if (from >= m_line.size() || m_line[from] == u'&' || m_line[from] == u';')
        return;
    const FirstWord first = firstWord(m_line, from);
    const QString what =
        always && s.part == StatementPart::Whole ? u"the line"_s : u"this statement"_s;
    const std::optional<QStringView> keyword = nearKeyword(first.word);
    const bool isKeyword = keyword && keyword->compare(first.word, Qt::CaseInsensitive) == 0;
    QString text;
    if (first.tabBefore || first.tabAfter)
        text = u"a tab %1 %2: the player takes a tab for no blank, finds no statement it knows "
               u"and does nothing with %3"_s.arg(first.tabBefore ? u"before"_s : u"after"_s,
                                                 quoted(first.word), what);
    else
        text = u"%1 is no keyword: the player does nothing with %2"_s.arg(quoted(first.word), what);
    if (keyword && !isKeyword)
        text += u"; did you mean \"%1\"?"_s.arg(keyword->toString().toLower());
    finding(number, Severity::Warning, text, first.columns);
    m_passedOver = true;
}

void Checker::tabbedAssignment(qint64 number, const CompiledStatement& s, const QString& name)
{
    const QStringView meant = QStringView(name).sliced(
        std::find_if(name.begin(), name.end(), [](QChar c) { return c != u'\t'; }) - name.begin());
    finding(number, Severity::Warning,
            u"a tab before %1: the player takes a tab for no blank and sets a variable whose "
            u"name begins with the tab, not %1"_s.arg(quoted(meant)),
            m_columns->of({s.nonBlanksBefore, s.assignment()->namePlace().length}));
    m_passedOver = true;
}

void Checker::ifWithoutThen(qint64 number, const CompiledStatement& s)
{
    finding(number, Severity::Warning,
            u"if without then: the player takes the condition as empty, which never holds, and "
            u"does nothing with the rest of the line"_s,
            m_columns->of({s.nonBlanksBefore, 2}));
    m_passedOver = true;
}

void Checker::look(qint64 number, const CompiledStatement& s, const StatementRule& row)
{
    const QStringView argument = s.argument(row.rule);
    if (row.modes.prints)
        m_sections.back().prints = true;
    if (row.modes.way == LabelWay::Button)
        button(number, s);
    switch (row.modes.checked) {
    case CheckedAs::Nothing:
        return;
    case CheckedAs::ButtonsCleared:
        m_sections.back().buttons = 0;
        return;
    case CheckedAs::ItemGiven:
    case CheckedAs::ItemLost:
        countText(number, s, row, argument);
        [[fallthrough]];
    case CheckedAs::Assignment:
    case CheckedAs::Condition:
        return itemsAndVariables(number, s, row.modes.checked, argument);
    }
}

void Checker::button(qint64 number, const CompiledStatement& s)
{
    if (m_firstButton == none)
        m_firstButton = number;
    if (++m_sections.back().buttons == buttonCount + 1)
        finding(number, Severity::Warning,
                u"more than twelve btn without cls in one section: this one and any "
                u"after it get no button"_s,
                m_columns->of(s.placeOf(s.argument(Rule::Btn))));
}

void Checker::countText(qint64 number, const CompiledStatement& s, const StatementRule& row,
                        QStringView argument)
{
    const std::optional<QStringView> count = itemCountText(argument);
    if (!count || isNumber(*count))
        return;
    finding(number, Severity::Warning,
            u"%1 reads \"%2\", the text before the first comma, as the count: it is not a "
            u"number and counts as %3, and the item is named \"%4\""_s.arg(
                row.keyword.toString().toLower(), *count, QString::number(leadingNumber(*count)),
                written(itemName(argument))),
            m_columns->of(s.placeOf(*count)));
}

void Checker::itemsAndVariables(qint64 number, const CompiledStatement& s, CheckedAs checked,
                                QStringView argument)
{
    if (checked == CheckedAs::ItemGiven)
        m_givenItems.insert(itemKey(argument));
    if (checked == CheckedAs::ItemLost)
        use(m_usedItems, itemKey(argument), number, s.placeOf(itemName(argument)));
    if (checked == CheckedAs::Assignment) {
        const QString name = s.assignment()->name();
        if (name.startsWith(u'\t') && !m_passedOver)
            tabbedAssignment(number, s, name);
        m_assigned.insert(name);
        const qsizetype expressionAt = s.nonBlanksBefore + s.assignment()->expressionAt();
        for (const NamePlace& variable : s.assignment()->expression().names())
            use(m_read, variable.name, number, variable.place.after(expressionAt));
    }
    if (checked == CheckedAs::Condition)
        conditionReads(number, s);
}

void Checker::conditionReads(qint64 number, const CompiledStatement& s)
{
    const Condition& condition = s.ifStatement()->condition();
    for (const NamePlace& item : condition.itemsTested())
        use(m_usedItems, item.name, number, item.place.after(s.conditionAt()), true);
    for (const NamePlace& variable : condition.variablesRead())
        use(m_read, variable.name, number, variable.place.after(s.conditionAt()));
}

void Checker::name(qint64 number, const CompiledStatement& s, const LabelNamed& named)
{
    if (!m_firstNamed.contains(named.label))
        m_firstNamed.insert(named.label, number);
    if (named.named.way == LabelWay::Call)
        m_calledByProc.insert(named.label);
    // A button without a tag is quoted and placed by its caption, the text its author wrote.
    const bool withoutTag = named.named.way == LabelWay::Button && named.named.label.isEmpty();
    const QStringView words =
        withoutTag ? written(s.argument(named.named.rule)) : written(named.named.label);
    m_references.push_back({named.label, number, named.named.rule, withoutTag, words.toString(),
                            m_columns->of(s.placeOf(words))});
}

std::vector<Finding> Checker::finish()
{
    unresolvedReferences();
    sectionFindings();
    lookAlikeLabelLines();
    itemAndVariableFindings();
    std::stable_sort(m_findings.begin(), m_findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    placeColumns();
    return std::move(m_findings);
}

void Checker::unresolvedReferences()
{
    for (const Reference& r : m_references) {
        const LabelWay way = statementRules[size_t(r.by)].modes.way;
        // A saved game's jump runs against whatever quest is open when it is loaded.
        if (way == LabelWay::SavedGame || m_reach.sectionOf(r.label))
            continue;
        // Its press searches the empty label: with no label line ":" to find, it clears the
        // screen and runs nothing more.
        if (r.withoutTag)
            finding(r.line, Severity::Error,
                    u"btn without a label: \"%1\" gives a button whose press finds no label "
                    u"line \":\" and leaves the screen empty, without a button"_s.arg(r.written),
                    r.words);
        else
            finding(r.line, Severity::Error,
                    u"%1 names the label \"%2\", which no label line matches"_s.arg(
                        statementRules[size_t(r.by)].keyword.toString().toLower(), r.written) +
                        nearLabel(r.written),
                    r.words);
    }
}

QString Checker::nearLabel(const QString& written) const
{
    // Beyond these a quest is no longer written by hand, and the search would take long: a
    // label is compared with a few million label lines in all, then no more hints are given.
    constexpr qsizetype longest = 64;
    constexpr qint64 mostComparisons = 4'000'000;
    if (written.size() > longest || m_hintComparisons + qint64(m_sections.size()) > mostComparisons)
        return {};
    m_hintComparisons += qint64(m_sections.size());
    const QString wanted = lookOf(written);
    // A letter or two, and never a third of the label: "Сд" may be "Сад".
    const int most = int(std::min<qsizetype>(2, std::max<qsizetype>(1, wanted.size() / 3)));
    const Section* nearest = nullptr;
    int best = most + 1;
    for (size_t i = 1; i < m_sections.size() && best > 0; ++i) {
        const Section& s = m_sections[i];
        if (m_reach.shadowed(i) || s.written.size() > longest + 1)
            continue;
        const QString label = lookOf(QStringView(s.written).sliced(1));
        const int distance = editDistance(wanted, label, most);
        // Some letters must stay: "C" is not a misspelt "A".
        if (distance < best && distance < std::min(wanted.size(), label.size())) {
            best = distance;
            nearest = &s;
        }
    }
    if (!nearest)
        return {};
    // The same but for letters that look alike; else near, or the same but for blanks.
    const bool lookAlike =
        best == 0 && upperCase(QStringView(written).trimmed()) !=
                         upperCase(QStringView(nearest->written).sliced(1).trimmed());
    return lookAlike ? u": "_s + lookAlikeText(*nearest)
                     : u"; did you mean \"%1\" (line %2)?"_s.arg(
                           nearest->written, QString::number(nearest->labelLine));
}

QString Checker::lookAlikeText(const Section& other)
{
    return u"\"%1\" on line %2 looks the same but differs in letters that look alike in Latin "
           u"and Cyrillic"_s.arg(other.written, QString::number(other.labelLine));
}

void Checker::lookAlikeLabelLines()
{
    // Label lines by the hash of their look: only those of equal hashes are compared, so a
    // quest of many label lines costs a sort of their numbers and no string each.
    constexpr qsizetype longest = 65;               // as nearLabel: a colon and 64 letters
    std::vector<std::pair<quint32, quint32>> looks; // hash, section
    looks.reserve(m_sections.size());
    QString look;
    for (size_t i = 1; i < m_sections.size(); ++i) {
        const Section& s = m_sections[i];
        if (m_reach.shadowed(i) || s.written.size() > longest)
            continue;
        lookOf(QStringView(s.written).sliced(1), look);
        looks.emplace_back(quint32(qHash(look)), quint32(i));
    }
    std::sort(looks.begin(), looks.end());
    // A label line is told of the nearest earlier one of the same look, among a few of equal
    // hash: more are a quest no longer written by hand.
    constexpr size_t mostCompared = 8;
    QString other;
    for (size_t a = 0; a < looks.size(); ++a) {
        for (size_t b = a; b-- > 0 && a - b <= mostCompared && looks[b].first == looks[a].first;) {
            const Section& first = m_sections[looks[b].second];
            const Section& later = m_sections[looks[a].second];
            const QStringView firstLabel = QStringView(first.written).sliced(1);
            const QStringView laterLabel = QStringView(later.written).sliced(1);
            lookOf(firstLabel, other);
            lookOf(laterLabel, look);
            // The same look, the letters as written not the same: they differ in letters that
            // look alike. (Labels the same but for blanks or tabs at their ends are other
            // labels too, which nothing here tells.)
            if (look != other || upperCase(firstLabel.trimmed()) == upperCase(laterLabel.trimmed()))
                continue;
            finding(later.labelLine, Severity::Warning,
                    u"label line \"%1\" is another label: "_s.arg(later.written) +
                        lookAlikeText(first),
                    later.words);
            break;
        }
    }
}

void Checker::sectionFindings()
{
    const std::vector<bool> reached = m_reach.reached();
    std::vector<bool> calledWithoutEnd(m_sections.size(), false);
    for (size_t i = 1; i < m_sections.size(); ++i) {
        const Section& s = m_sections[i];
        if (!reached[i])
            finding(s.labelLine, Severity::Warning,
                    u"section \"%1\" is never reached: %2, and no run goes on into it from the "
                    u"section before"_s.arg(s.written, unreachedReason(i)),
                    s.words);
        if (!m_reach.shadowed(i) && m_calledByProc.contains(s.label) && !s.hasEnd) {
            calledWithoutEnd[i] = true;
            finding(s.labelLine, Severity::Warning,
                    u"section \"%1\" is called by proc but has no End before %2"_s.arg(
                        s.written, i + 1 < m_sections.size() ? u"the next label line"_s
                                                             : u"the end of the file"_s),
                    s.words);
        }
    }
    runOnFindings(calledWithoutEnd);
}

void Checker::runOnFindings(const std::vector<bool>& calledWithoutEnd)
{
    // A section that prints, which some run goes through to its end, runs on into the next
    // label line's section: a press of a button that leads there shows the text of both. One
    // that prints nothing (a label line alone before another, a section that only gives or
    // takes) is a way into the next section, as meant.
    std::vector<qint64> pressedFrom;
    for (size_t i = 1; i + 1 < m_sections.size(); ++i) {
        const Section& s = m_sections[i];
        if (m_reach.shadowed(i) || m_reach.stops(i) || !s.prints || calledWithoutEnd[i])
            continue;
        if (pressedFrom.empty()) { // made only when a section runs on at all
            pressedFrom.assign(m_sections.size(), none);
            for (const Reference& r : m_references) {
                const std::optional<size_t> to = m_reach.sectionOf(r.label);
                if (statementRules[size_t(r.by)].modes.way == LabelWay::Button && to &&
                    pressedFrom[*to] == none)
                    pressedFrom[*to] = r.line;
            }
        }
        if (pressedFrom[i] == none)
            continue;
        const Section& next = m_sections[i + 1];
        finding(s.labelLine, Severity::Warning,
                u"section \"%1\", where the btn on line %2 leads, has no End before the label "
                u"line \"%3\" (line %4): a press shows the text of both"_s.arg(
                    s.written, QString::number(pressedFrom[i]), next.written,
                    QString::number(next.labelLine)),
                s.words);
    }
}

void Checker::placeColumns()
{
    // Both in the order of their lines.
    auto wide = m_wideLines.cbegin();
    for (Finding& f : m_findings) {
        while (wide != m_wideLines.cend() && wide->line < f.line)
            ++wide;
        if (wide == m_wideLines.cend() || wide->line != f.line) {
            f.column = 1 + int(f.words.from);
            continue;
        }
        const size_t end =
            wide + 1 != m_wideLines.cend() ? (wide + 1)->firstSecond : m_seconds.size();
        f.column = 1 + int(charactersBefore(f.words.from,
                                            std::span(m_seconds).subspan(wide->firstSecond,
                                                                         end - wide->firstSecond)));
    }
}

// Why nothing leads into the section, which no run gets into.
QString Checker::unreachedReason(size_t section) const
{
    const Section& s = m_sections[section];
    if (m_reach.shadowed(section))
        return u"a search for its label stops at line %1"_s.arg(
            m_sections[*m_reach.sectionOf(s.label)].labelLine);
    qint64 first = m_firstNamed.value(s.label, none);
    const bool common = s.label == m_reach.knownLabel(wantedLabelForm(commonLabel));
    if (common && m_firstButton != none) // a press runs it first
        first = first == none ? m_firstButton : std::min(first, m_firstButton);
    if (first != none)
        return u"no run gets to the statements that lead to it (the first on line %1)"_s.arg(first);
    if (common)
        return u"no btn gives a button to press (a press runs it first), no goto or proc "
               u"names it"_s;
    return u"no goto, proc or btn names it"_s;
}

void Checker::itemAndVariableFindings()
{
    std::vector<std::pair<qint64, Finding>> found; // by the order of the first use
    for (auto it = m_usedItems.cbegin(); it != m_usedItems.cend(); ++it)
        if (!m_givenItems.contains(it.key()))
            found.push_back(
                {it->order,
                 {it->line, Severity::Warning,
                  u"item \"%1\" is %2, but no inv+ gives it"_s.arg(
                      it.key().trimmed(), it->byIf ? u"tested by if"_s : u"lost by inv-"_s),
                  it->words}});
    for (auto it = m_read.cbegin(); it != m_read.cend(); ++it)
        if (!m_assigned.contains(it.key()))
            found.push_back(
                {it->order,
                 {it->line, Severity::Warning,
                  u"variable \"%1\" is read but never assigned"_s.arg(it.key()), it->words}});
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, f] : found)
        m_findings.push_back(std::move(f));
}

} // namespace

qsizetype QuestCheck::count(Severity severity) const
{
    return std::count_if(findings.begin(), findings.end(),
                         [severity](const Finding& f) { return f.severity == severity; });
}

QString severityName(Severity severity)
{
    static const QString names[] = {u"error"_s, u"warning"_s, u"note"_s};
    return names[int(severity)];
}

Result<QuestCheck> checkQuest(const QString& path)
{
    LineReader reader;
    if (!reader.open(path))
        return Failure{u"cannot be read (it is missing, unreadable or not a regular file)"_s};
    QuestCheck check;
    Checker checker;
    while (!reader.atEnd()) {
        const qint64 number = reader.lineNumber() + 1;
        const LineBytes line = reader.readLineBytes();
        // Decided by the time a line that is not ASCII is read; ASCII reads alike in both.
        const TextEncoding encoding = reader.encoding().encoding;
        const QString text = decodeText(encoding, line.bytes);
        if (line.cut)
            checker.cutLine(number, text.size());
        if (!isValidText(encoding, line.bytes))
            checker.invalidBytes(number, encoding, text.size());
        checker.line(number, text);
    }
    // Read to its end: the encoding is decided.
    check.encoding = reader.encoding().encoding;
    check.lines = reader.lineNumber();
    check.findings = checker.finish();
    check.statementLines = checker.takeStatementLines();
    return check;
}

QuestCheck checkQuestText(QStringView text, TextEncoding encoding)
{
    QuestCheck check;
    check.encoding = encoding;
    Checker checker;
    const std::vector<QStringView> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const qint64 number = qint64(i) + 1;
        const qsizetype kept = keptCharacters(encoding, lines[i]);
        if (kept < lines[i].size())
            checker.cutLine(number, kept);
        checker.line(number, lines[i].first(kept));
    }
    check.lines = qint64(lines.size());
    check.findings = checker.finish();
    check.statementLines = checker.takeStatementLines();
    return check;
}

} // namespace tarnwick
