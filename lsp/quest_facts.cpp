// SPDX-License-Identifier: GPL-3.0-or-later
// quest_facts.cpp: one pass over the lines, each read as the player reads it: a label line
// by the label search's rule, the statements as the executor compiles them, every group of
// them (the consequent of an "if" too), and each word placed by the interpreter.
#include "quest_facts.h"

#include "compiled_line.h"
#include "inventory.h"
#include "label_index.h"
#include "screen.h"
#include "upper_case.h"

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

// Without the padding blank the statement left on it: as the author wrote it.
QStringView written(QStringView argument)
{
    return argument.endsWith(u' ') ? argument.chopped(1) : argument;
}

constexpr Rule printRules[] = {Rule::Print, Rule::P, Rule::Println, Rule::Pln};

class FactReader
{
public:
    void line(qint64 number, QStringView text);
    QuestFacts take() { return std::move(m_facts); }

private:
    void labelLine(QStringView text);
    void statement(const CompiledStatement& s);
    void label(Naming by, const CompiledStatement& s, QStringView label);
    void button(const CompiledStatement& s);
    void printed(const CompiledStatement& s);
    void items(const CompiledStatement& s);
    void variables(const CompiledStatement& s);
    Word wordOf(NonBlankPlace place) const { return {m_number, m_columns->of(place)}; }

    QuestFacts m_facts;
    qint64 m_number = 0;
    const LineColumns* m_columns = nullptr; // of the line being read
};

void FactReader::line(qint64 number, QStringView text)
{
    const LineColumns columns(text);
    m_number = number;
    m_columns = &columns;
    if (mayBeLabelLine(text))
        labelLine(text);
    const CompiledLine compiled(text);
    for (size_t group = 0; !compiled.group(group).empty(); ++group)
        for (const CompiledStatement& s : compiled.group(group))
            statement(s);
    m_columns = nullptr;
}

void FactReader::labelLine(QStringView text)
{
    const Columns label = labelColumns(text);
    const Columns name{std::min(label.from + 1, label.to), label.to};
    m_facts.labels.push_back({labelForm(text),
                              text.sliced(name.from, name.to - name.from).toString(),
                              {m_number, name},
                              {}});
}

void FactReader::statement(const CompiledStatement& s)
{
    if (s.holds(Rule::Goto))
        label(Naming::Goto, s, s.argument(Rule::Goto));
    if (s.holds(Rule::Proc))
        label(Naming::Proc, s, s.argument(Rule::Proc));
    if (s.holds(Rule::Save) && !s.argument(Rule::Save).isEmpty())
        label(Naming::Save, s, s.argument(Rule::Save));
    if (s.holds(Rule::Btn))
        button(s);
    printed(s);
    items(s);
    variables(s);
}

void FactReader::label(Naming by, const CompiledStatement& s, QStringView label)
{
    m_facts.uses.push_back({wantedLabelForm(label), by, wordOf(s.placeOf(written(label)))});
}

void FactReader::button(const CompiledStatement& s)
{
    const QStringView argument = s.argument(Rule::Btn);
    const qsizetype tag = buttonTag(argument).size();
    if (tag > 0)
        label(Naming::Btn, s, argument.first(tag));
    const QStringView caption = written(argument.sliced(argument.indexOf(u',') + 1));
    m_facts.buttons.push_back(
        {tag > 0 ? wantedLabelForm(argument.first(tag)) : QString(), caption.toString(), m_number});
}

void FactReader::printed(const CompiledStatement& s)
{
    if (m_facts.labels.empty() || m_facts.labels.back().firstPrint)
        return;
    for (Rule rule : printRules)
        if (s.holds(rule))
            m_facts.labels.back().firstPrint = written(s.argument(rule)).trimmed().toString();
}

void FactReader::items(const CompiledStatement& s)
{
    for (Rule rule : {Rule::InvPlus, Rule::InvMinus}) {
        const QStringView argument = s.argument(rule);
        if (s.holds(rule) && !written(argument).isEmpty())
            m_facts.items.push_back({itemKey(argument), wordOf(s.placeOf(itemName(argument)))});
    }
    // "invkill" takes its whole argument, its blank in front too, as the item's key.
    const QStringView all = s.argument(Rule::InvKill);
    if (s.holds(Rule::InvKill) && !written(all).isEmpty())
        m_facts.items.push_back({upperCase(all), wordOf(s.placeOf(all))});
    if (s.holds(Rule::If))
        for (const NamePlace& item : s.ifStatement->condition().itemsTested())
            m_facts.items.push_back({item.name, wordOf(item.place.after(s.conditionAt))});
}

void FactReader::variables(const CompiledStatement& s)
{
    if (s.holds(Rule::Assignment)) {
        const Assignment& assignment = *s.assignment;
        m_facts.variables.push_back(
            {assignment.name(), wordOf(assignment.namePlace().after(s.nonBlanksBefore))});
        const qsizetype expressionAt = s.nonBlanksBefore + assignment.expressionAt();
        for (const NamePlace& name : assignment.expression().names())
            m_facts.variables.push_back({name.name, wordOf(name.place.after(expressionAt))});
    }
    if (s.holds(Rule::If))
        for (const NamePlace& name : s.ifStatement->condition().variablesRead())
            m_facts.variables.push_back({name.name, wordOf(name.place.after(s.conditionAt))});
}

// The last statement the line's text compiles to, or nothing.
std::optional<CompiledStatement> lastStatement(const CompiledLine& line)
{
    std::optional<CompiledStatement> last;
    for (size_t group = 0; !line.group(group).empty(); ++group)
        last = line.group(group).back();
    return last;
}

} // namespace

QuestFacts readQuestFacts(const std::vector<QStringView>& lines)
{
    FactReader reader;
    for (size_t i = 0; i < lines.size(); ++i)
        reader.line(qint64(i), lines[i]);
    return reader.take();
}

QString labelFormOf(QStringView label)
{
    return labelForm(QString(u':' + label.toString()));
}

bool wantsLabel(QStringView lineBeforeCursor)
{
    // A probe where the cursor stands: a label is wanted where it becomes the end of the
    // label of the line's last statement (not in a comment, not after a btn's comma).
    constexpr QChar probe = QChar(0xE000);
    const std::optional<CompiledStatement> last =
        lastStatement(CompiledLine(lineBeforeCursor.toString() + probe));
    if (!last)
        return false;
    for (Rule rule : {Rule::Goto, Rule::Proc})
        if (last->holds(rule) && written(last->argument(rule)).endsWith(probe))
            return true;
    return last->holds(Rule::Btn) && buttonTag(last->argument(Rule::Btn)).isEmpty() &&
           written(last->argument(Rule::Btn)).endsWith(probe);
}

bool isValidLabel(QStringView name)
{
    // A blank at an end would be written into every line, where the player drops it.
    if (name.isEmpty() || name.startsWith(u' ') || name.endsWith(u' ') || name.contains(u'\r') ||
        name.contains(u'\n'))
        return false;
    const QString form = labelFormOf(name);
    // Each statement alone on its line, holding no other statement's test (a "=" would
    // make it an assignment too), names exactly that label.
    const auto namesIt = [&](const QString& line, Rule rule, QString (*label)(QStringView)) {
        const CompiledLine compiled(line);
        const std::vector<CompiledStatement>& statements = compiled.group(0);
        return statements.size() == 1 && compiled.group(1).empty() &&
               statements[0].rules == 1u << int(rule) &&
               wantedLabelForm(label(statements[0].argument(rule))) == form;
    };
    const auto whole = [](QStringView argument) { return argument.toString(); };
    const QString text = name.toString();
    return namesIt(u"goto "_s + text, Rule::Goto, whole) &&
           namesIt(u"proc "_s + text, Rule::Proc, whole) &&
           namesIt(u"btn "_s + text + u",x"_s, Rule::Btn, buttonTag);
}

QStringList keywords()
{
    QStringList words;
    for (const QString& keyword : statementKeywords())
        words.append(keyword.toLower());
    return words;
}

} // namespace tarnwick::lsp
