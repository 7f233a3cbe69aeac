// SPDX-License-Identifier: GPL-3.0-or-later
// quest_check.cpp: one pass over the lines of a quest collects its label lines, its
// sections and what its statements name; the findings follow from them at the end.
// A section runs from a label line to the next one (the lines before the first label line
// are the section the start runs). Labels are kept as their label forms, so a statement
// names a label exactly when a search for it would stop at that label line.
#include "quest_check.h"

#include "compiled_line.h"
#include "inventory.h"
#include "label_index.h"
#include "numbers.h"
#include "printed_commas.h"
#include "screen.h"
#include "streams.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int noLabel = -1;
constexpr qint64 none = -1;

// Without the padding blank the statement left on it: as the author wrote it.
QStringView written(QStringView label)
{
    return label.endsWith(u' ') ? label.chopped(1) : label;
}

class Checker
{
public:
    Checker()
    {
        m_sections.push_back({}); // the lines before the first label line
        // Every button press runs ":Common" first.
        m_named.insert(labelId(wantedLabelForm(u"Common")));
    }

    // The line as the player keeps it, after what its bytes showed (below).
    void line(qint64 number, QStringView text);
    // The line was longer than the player keeps, or has bytes that are not valid in its
    // encoding; length: of its text as kept.
    void cutLine(qint64 number, qsizetype length);
    void invalidBytes(qint64 number, TextEncoding encoding, qsizetype length);
    std::vector<Finding> finish();

private:
    enum class Naming { Goto, Proc, Btn, Save };
    struct Reference
    {
        int label;
        qint64 line;
        Naming by;
        QString written;
        Columns words;
    };
    struct Section
    {
        qint64 labelLine = none; // none: the section the start runs
        int label = noLabel;
        QString written;       // its label line as the author wrote it
        Columns words;         // where that stands on the line
        bool shadowed = false; // an earlier label line has the same label
        bool stops = false;    // a line in it stops every run that gets there
        bool hasEnd = false;
        int buttons = 0; // "btn" since the label line or the last "cls"
    };
    struct Use
    {
        qint64 line;       // the first
        qint64 order;      // of the first among all uses, so findings keep the order of the text
        Columns words;     // of the first
        bool byIf = false; // an item: tested by "if", else lost by "inv-"
    };

    int labelId(const QString& form);
    void labelLine(qint64 number, QStringView text);
    void statement(qint64 number, const CompiledStatement& s, bool always);
    void look(qint64 number, const CompiledStatement& s, const StatementRule& row, bool always);
    void button(qint64 number, const CompiledStatement& s, QStringView argument);
    void countText(qint64 number, const CompiledStatement& s, const StatementRule& row,
                   QStringView argument);
    void itemsAndVariables(qint64 number, const CompiledStatement& s, CheckedAs checked,
                           QStringView argument);
    void conditionReads(qint64 number, const CompiledStatement& s);
    void name(Naming by, qint64 number, const CompiledStatement& s, QStringView label);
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
    void sectionFindings();
    void itemAndVariableFindings();

    QHash<QString, int> m_labelIds;   // label form -> id
    std::vector<qint64> m_firstLabel; // per id: the first label line of that form, or none
    std::vector<Reference> m_references;
    QSet<int> m_named;
    QSet<int> m_calledByProc;
    std::vector<Section> m_sections;
    QSet<QString> m_givenItems;
    QHash<QString, Use> m_usedItems;
    QSet<QString> m_assigned;
    QHash<QString, Use> m_read; // variable -> the first line that reads it
    qint64 m_uses = 0;
    std::vector<Finding> m_findings;
    const LineColumns* m_columns = nullptr; // of the line being read
};

int Checker::labelId(const QString& form)
{
    if (const auto found = m_labelIds.constFind(form); found != m_labelIds.constEnd())
        return found.value();
    const int id = int(m_firstLabel.size());
    m_labelIds.insert(form, id);
    m_firstLabel.push_back(none);
    return id;
}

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
    if (mayBeLabelLine(text))
        labelLine(number, text);
    // The statements as a run of the line meets them: those of the line itself, then the
    // consequent of its "if", which only runs when the condition holds.
    std::vector<qsizetype> commaBlanks;
    CompiledLine(text).forEachStatement([&](const CompiledStatement& s, bool always) {
        statement(number, s, always);
        addPrintedCommaBlanks(text, columns, s, commaBlanks);
    });
    if (!commaBlanks.empty()) // the first ", " on the line
        finding(number, Severity::Note, printedCommaNote,
                {commaBlanks.front() - 1, commaBlanks.front() + 1});
    m_columns = nullptr;
}

void Checker::labelLine(qint64 number, QStringView text)
{
    const int id = labelId(labelForm(text));
    Section section;
    section.labelLine = number;
    section.label = id;
    section.written = text.trimmed().toString();
    section.words = labelColumns(text);
    section.shadowed = m_firstLabel[size_t(id)] != none;
    if (section.shadowed)
        finding(
            number, Severity::Warning,
            u"label line \"%1\" is never found: line %2 has the same label, and a search "
            u"stops at the first"_s.arg(section.written, QString::number(m_firstLabel[size_t(id)])),
            section.words);
    else
        m_firstLabel[size_t(id)] = number;
    m_sections.push_back(section);
}

void Checker::statement(qint64 number, const CompiledStatement& s, bool always)
{
    // What the table says each rule that holds names or changes, in the table's order.
    for (const StatementRule& row : statementRules)
        if (s.holds(row.rule))
            look(number, s, row, always);
}

void Checker::look(qint64 number, const CompiledStatement& s, const StatementRule& row, bool always)
{
    Section& section = m_sections.back();
    const QStringView argument = s.argument(row.rule);
    switch (row.checked) {
    case CheckedAs::Nothing:
        return;
    case CheckedAs::RunEnds:
        // "End" stops the run unless it is the first part of an "&" line (that part runs
        // without continuation).
        if (always && s.part != StatementPart::First)
            section.stops = section.hasEnd = true;
        return;
    case CheckedAs::ButtonsCleared:
        section.buttons = 0;
        return;
    case CheckedAs::Button:
        return button(number, s, argument);
    case CheckedAs::SaveLabel:
        if (!argument.isEmpty())
            name(Naming::Save, number, s, argument);
        return;
    case CheckedAs::GotoLabel:
        // A "goto" moves the run elsewhere whatever part it is.
        section.stops = section.stops || always;
        return name(Naming::Goto, number, s, argument);
    case CheckedAs::ProcLabel:
        return name(Naming::Proc, number, s, argument);
    case CheckedAs::ItemGiven:
    case CheckedAs::ItemLost:
        countText(number, s, row, argument);
        [[fallthrough]];
    case CheckedAs::Assignment:
    case CheckedAs::Condition:
        return itemsAndVariables(number, s, row.checked, argument);
    }
}

void Checker::button(qint64 number, const CompiledStatement& s, QStringView argument)
{
    Section& section = m_sections.back();
    const Columns words = m_columns->of(s.placeOf(argument));
    const qsizetype tag = buttonTag(argument).size();
    if (tag == 0)
        finding(number, Severity::Error,
                u"btn without a label: \"%1\" gives a button that leads nowhere"_s.arg(
                    written(argument)),
                words);
    else
        name(Naming::Btn, number, s, argument.first(tag));
    if (++section.buttons == buttonCount + 1)
        finding(number, Severity::Warning,
                u"more than twelve btn without cls in one section: this one and any "
                u"after it get no button"_s,
                words);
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
        m_assigned.insert(s.assignment()->name());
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

void Checker::name(Naming by, qint64 number, const CompiledStatement& s, QStringView label)
{
    const int id = labelId(wantedLabelForm(label));
    m_named.insert(id);
    if (by == Naming::Proc)
        m_calledByProc.insert(id);
    const QStringView words = written(label);
    m_references.push_back({id, number, by, words.toString(), m_columns->of(s.placeOf(words))});
}

std::vector<Finding> Checker::finish()
{
    unresolvedReferences();
    sectionFindings();
    itemAndVariableFindings();
    std::stable_sort(m_findings.begin(), m_findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return std::move(m_findings);
}

void Checker::unresolvedReferences()
{
    static const QString statementWords[] = {u"goto"_s, u"proc"_s, u"btn"_s, u"save"_s};
    for (const Reference& r : m_references) {
        // A saved game's jump runs against whatever quest is open when it is loaded.
        if (r.by == Naming::Save || m_firstLabel[size_t(r.label)] != none)
            continue;
        finding(r.line, Severity::Error,
                u"%1 names the label \"%2\", which no label line matches"_s.arg(
                    statementWords[int(r.by)], r.written),
                r.words);
    }
}

void Checker::sectionFindings()
{
    bool fallsIn = false; // the section before runs on into this one
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section& s = m_sections[i];
        const bool named = !s.shadowed && m_named.contains(s.label);
        const bool reached = i == 0 || named || fallsIn;
        if (!reached && !s.shadowed)
            finding(s.labelLine, Severity::Warning,
                    u"section \"%1\" is never reached: no goto, proc or btn names it, and no "
                    u"run goes on into it from the section before"_s.arg(s.written),
                    s.words);
        if (!s.shadowed && m_calledByProc.contains(s.label) && !s.hasEnd)
            finding(s.labelLine, Severity::Warning,
                    u"section \"%1\" is called by proc but has no End before %2"_s.arg(
                        s.written, i + 1 < m_sections.size() ? u"the next label line"_s
                                                             : u"the end of the file"_s),
                    s.words);
        fallsIn = reached && !s.stops;
    }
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
    return check;
}

} // namespace tarnwick
