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
QString written(QStringView label)
{
    return (label.endsWith(u' ') ? label.chopped(1) : label).toString();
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

    // The line as a reader gives it, read in encoding.
    void line(qint64 number, const LineBytes& line, TextEncoding encoding);
    std::vector<Finding> finish();

private:
    enum class Naming { Goto, Proc, Btn, Save };
    struct Reference
    {
        int label;
        qint64 line;
        Naming by;
        QString written;
    };
    struct Section
    {
        qint64 labelLine = none; // none: the section the start runs
        int label = noLabel;
        QString written;       // its label line as the author wrote it
        bool shadowed = false; // an earlier label line has the same label
        bool stops = false;    // a line in it stops every run that gets there
        bool hasEnd = false;
        int buttons = 0; // "btn" since the label line or the last "cls"
    };
    struct Use
    {
        qint64 line;       // the first
        qint64 order;      // of the first among all uses, so findings keep the order of the text
        bool byIf = false; // an item: tested by "if", else lost by "inv-"
    };

    int labelId(const QString& form);
    void labelLine(qint64 number, QStringView text);
    void statement(qint64 number, const CompiledStatement& s, bool always);
    void look(qint64 number, const CompiledStatement& s, const StatementRule& row, bool always);
    void button(qint64 number, QStringView argument);
    void countText(qint64 number, const StatementRule& row, QStringView argument);
    void itemsAndVariables(qint64 number, const CompiledStatement& s, CheckedAs checked,
                           QStringView argument);
    void name(Naming by, qint64 number, QStringView label);
    void use(QHash<QString, Use>& uses, const QString& key, qint64 number, bool byIf = false)
    {
        if (!uses.contains(key))
            uses.insert(key, {number, m_uses++, byIf});
    }
    void finding(qint64 number, Severity severity, const QString& text)
    {
        m_findings.push_back({number, severity, text});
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

void Checker::line(qint64 number, const LineBytes& line, TextEncoding encoding)
{
    if (line.cut)
        finding(number, Severity::Error,
                u"the line is longer than 1 MiB (%1 bytes): the player keeps its first 1 MiB "
                u"and skips the rest"_s.arg(maxLineBytes));
    if (!isValidText(encoding, line.bytes))
        finding(number, Severity::Warning,
                u"the line has bytes that are not valid %1"_s.arg(encodingName(encoding)));
    QString text = decodeText(encoding, line.bytes);
    if (mayBeLabelLine(text))
        labelLine(number, text);
    if (printedCommaLosesBlank(text))
        finding(number, Severity::Note,
                u"пробел после запятой будет убран; неразрывный пробел после запятой сохранится"_s);
    CompiledLine(std::move(text)).forEachStatement([&](const CompiledStatement& s, bool always) {
        statement(number, s, always);
    });
}

void Checker::labelLine(qint64 number, QStringView text)
{
    const int id = labelId(labelForm(text));
    Section section;
    section.labelLine = number;
    section.label = id;
    section.written = text.trimmed().toString();
    section.shadowed = m_firstLabel[size_t(id)] != none;
    if (section.shadowed)
        finding(number, Severity::Warning,
                u"label line \"%1\" is never found: line %2 has the same label, and a search "
                u"stops at the first"_s.arg(section.written,
                                            QString::number(m_firstLabel[size_t(id)])));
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
        return button(number, argument);
    case CheckedAs::SaveLabel:
        if (!argument.isEmpty())
            name(Naming::Save, number, argument);
        return;
    case CheckedAs::GotoLabel:
        // A "goto" moves the run elsewhere whatever part it is.
        section.stops = section.stops || always;
        return name(Naming::Goto, number, argument);
    case CheckedAs::ProcLabel:
        return name(Naming::Proc, number, argument);
    case CheckedAs::ItemGiven:
    case CheckedAs::ItemLost:
        countText(number, row, argument);
        [[fallthrough]];
    case CheckedAs::Assignment:
    case CheckedAs::Condition:
        return itemsAndVariables(number, s, row.checked, argument);
    }
}

void Checker::button(qint64 number, QStringView argument)
{
    Section& section = m_sections.back();
    const QString tag = buttonTag(argument);
    if (tag.isEmpty())
        finding(number, Severity::Error,
                u"btn without a label: \"%1\" gives a button that leads nowhere"_s.arg(
                    written(argument)));
    else
        name(Naming::Btn, number, tag);
    if (++section.buttons == buttonCount + 1)
        finding(number, Severity::Warning,
                u"more than twelve btn without cls in one section: this one and any "
                u"after it get no button"_s);
}

void Checker::countText(qint64 number, const StatementRule& row, QStringView argument)
{
    const std::optional<QString> count = itemCountText(argument);
    if (!count || isNumber(*count))
        return;
    finding(number, Severity::Warning,
            u"%1 reads \"%2\", the text before the first comma, as the count: it is not a "
            u"number and counts as %3, and the item is named \"%4\""_s.arg(
                row.keyword.toString().toLower(), *count, QString::number(leadingNumber(*count)),
                written(itemName(argument))));
}

void Checker::itemsAndVariables(qint64 number, const CompiledStatement& s, CheckedAs checked,
                                QStringView argument)
{
    if (checked == CheckedAs::ItemGiven)
        m_givenItems.insert(itemKey(argument));
    if (checked == CheckedAs::ItemLost)
        use(m_usedItems, itemKey(argument), number);
    if (checked == CheckedAs::Assignment) {
        m_assigned.insert(s.assignment->name());
        for (const QString& variable : s.assignment->expression().names())
            use(m_read, variable, number);
    }
    if (checked == CheckedAs::Condition) {
        const Condition& condition = s.ifStatement->condition();
        for (const QString& item : condition.itemsTested())
            use(m_usedItems, item, number, true);
        for (const QString& variable : condition.variablesRead())
            use(m_read, variable, number);
    }
}

void Checker::name(Naming by, qint64 number, QStringView label)
{
    const int id = labelId(wantedLabelForm(label));
    m_named.insert(id);
    if (by == Naming::Proc)
        m_calledByProc.insert(id);
    m_references.push_back({id, number, by, written(label)});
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
                    statementWords[int(r.by)], r.written));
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
                    u"run goes on into it from the section before"_s.arg(s.written));
        if (!s.shadowed && m_calledByProc.contains(s.label) && !s.hasEnd)
            finding(s.labelLine, Severity::Warning,
                    u"section \"%1\" is called by proc but has no End before %2"_s.arg(
                        s.written, i + 1 < m_sections.size() ? u"the next label line"_s
                                                             : u"the end of the file"_s));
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
                      it.key().trimmed(), it->byIf ? u"tested by if"_s : u"lost by inv-"_s)}});
    for (auto it = m_read.cbegin(); it != m_read.cend(); ++it)
        if (!m_assigned.contains(it.key()))
            found.push_back({it->order,
                             {it->line, Severity::Warning,
                              u"variable \"%1\" is read but never assigned"_s.arg(it.key())}});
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
        checker.line(number, line, reader.encoding().encoding);
    }
    // Read to its end: the encoding is decided.
    check.encoding = reader.encoding().encoding;
    check.lines = reader.lineNumber();
    check.findings = checker.finish();
    return check;
}

} // namespace tarnwick
