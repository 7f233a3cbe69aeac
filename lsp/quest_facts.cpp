// SPDX-License-Identifier: GPL-3.0-or-later
// quest_facts.cpp: one pass over the lines, each read as the player reads it: a label line
// by the label search's rule, the statements as the executor compiles them, every group of
// them (the consequent of an "if" too), the label each names, what it prints and what the
// checker reads in it as the statement table says, and each word placed by the interpreter.
#include "lsp/quest_facts.h"

#include "interpreter/compiled_line.h"
#include "interpreter/inventory.h"
#include "interpreter/label_index.h"
#include "interpreter/statement_text.h"

#include <algorithm>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

// Without the padding blank the statement left on it: as the author wrote it.
QStringView written(QStringView argument)
{
    return argument.endsWith(u' ') ? argument.chopped(1) : argument;
}

class FactReader
{
public:
    explicit FactReader(QuestFacts facts) : m_facts(std::move(facts)) {}
    void line(qint64 number, QStringView text);
    QuestFacts take() { return std::move(m_facts); }

private:
    void labelLine(QStringView text);
    void statement(const CompiledStatement& s);
    void look(const CompiledStatement& s, const StatementRule& row);
    void button(const CompiledStatement& s, QStringView label);
    void printed(const CompiledStatement& s);
    void assignment(const CompiledStatement& s);
    void condition(const CompiledStatement& s);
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
    if (const std::optional<NamedLabel> named = namedLabel(s)) {
        m_facts.uses.push_back(
            {wantedLabelForm(named->label), named->way, wordOf(s.placeOf(written(named->label)))});
        if (named->way == LabelWay::Button)
            button(s, named->label);
    }
    // What the statement table says each rule that holds gives or reads, in its order.
    for (const StatementRule& row : statementRules)
        if (s.holds(row.rule))
            look(s, row);
    printed(s);
}

void FactReader::look(const CompiledStatement& s, const StatementRule& row)
{
    const QStringView argument = s.argument(row.rule);
    switch (row.modes.checked) {
    case CheckedAs::ItemGiven:
    case CheckedAs::ItemLost:
        if (!written(argument).isEmpty())
            m_facts.items.push_back({itemKey(argument), wordOf(s.placeOf(itemName(argument)))});
        return;
    case CheckedAs::Assignment:
        return assignment(s);
    case CheckedAs::Condition:
        return condition(s);
    default:
        return;
    }
}

void FactReader::button(const CompiledStatement& s, QStringView label)
{
    const QStringView caption = written(buttonCaption(s.argument(Rule::Btn)));
    m_facts.buttons.push_back({wantedLabelForm(label), caption.toString(), m_number});
}

void FactReader::printed(const CompiledStatement& s)
{
    if (m_facts.labels.empty() || m_facts.labels.back().firstPrint)
        return;
    if (const std::optional<QStringView> text = printedText(s))
        m_facts.labels.back().firstPrint = text->trimmed().toString();
}

void FactReader::assignment(const CompiledStatement& s)
{
    const Assignment& assignment = *s.assignment();
    m_facts.variables.push_back(
        {assignment.name(), wordOf(assignment.namePlace().after(s.nonBlanksBefore))});
    const qsizetype expressionAt = s.nonBlanksBefore + assignment.expressionAt();
    for (const NamePlace& name : assignment.expression().names())
        m_facts.variables.push_back({name.name, wordOf(name.place.after(expressionAt))});
}

void FactReader::condition(const CompiledStatement& s)
{
    const Condition& condition = s.ifStatement()->condition();
    for (const NamePlace& item : condition.itemsTested())
        m_facts.items.push_back({item.name, wordOf(item.place.after(s.conditionAt()))});
    for (const NamePlace& name : condition.variablesRead())
        m_facts.variables.push_back({name.name, wordOf(name.place.after(s.conditionAt()))});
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
    QuestFacts facts;
    readMoreQuestFacts(facts, lines, 0, lines.size());
    return facts;
}

void readMoreQuestFacts(QuestFacts& facts, const std::vector<QStringView>& lines, size_t from,
                        size_t to)
{
    FactReader reader(std::move(facts));
    for (size_t i = from; i < to; ++i)
        reader.line(qint64(i), lines[i]);
    facts = reader.take();
}

QString labelFormOf(QStringView label)
{
    return labelForm(QString(u':' + label.toString()));
}

CursorPlace cursorPlace(QStringView lineBeforeCursor)
{
    // A probe where the cursor stands: the place is what the statement that holds it makes
    // of it.
    constexpr QChar probe = QChar(0xE000);
    const QString before = lineBeforeCursor.toString();
    if (withoutComment(lineBeforeCursor).size() < lineBeforeCursor.size())
        return CursorPlace::Text;
    // A label is wanted where the label the statement names holds it. A comma after it ends
    // a button's tag as the author will end it: before the comma, the whole argument is
    // that tag.
    if (const std::optional<CompiledStatement> last =
            lastStatement(CompiledLine(before + probe + u','))) {
        const std::optional<NamedLabel> named = namedLabel(*last);
        if (named && named->label.contains(probe))
            return CursorPlace::Label;
    }
    if (const std::optional<CompiledStatement> last = lastStatement(CompiledLine(before + probe))) {
        const std::optional<QStringView> printed = printedText(*last);
        if (printed && printed->contains(probe))
            return CursorPlace::Text;
        const std::optional<NamedLabel> named = namedLabel(*last);
        if (named && named->way == LabelWay::Button &&
            buttonCaption(last->argument(named->rule)).contains(probe))
            return CursorPlace::Text;
    }
    // A statement begins at the cursor when a print written there would print nothing but
    // what follows it.
    const std::optional<CompiledStatement> print =
        lastStatement(CompiledLine(before + u"pln "_s + probe));
    const std::optional<QStringView> printed = print ? printedText(*print) : std::nullopt;
    return printed && *printed == QStringView(&probe, 1) ? CursorPlace::StatementStart
                                                         : CursorPlace::Elsewhere;
}

bool isValidLabel(QStringView name)
{
    // A blank at an end would be written into every line, where the player drops it.
    if (name.isEmpty() || name.startsWith(u' ') || name.endsWith(u' ') || name.contains(u'\r') ||
        name.contains(u'\n'))
        return false;
    const QString form = labelFormOf(name);
    // Each statement naming a label, alone on its line and holding no other statement's test
    // (a "=" would make it an assignment too), names exactly that label; a button's tag is
    // followed by a comma.
    const auto namesIt = [&](const StatementRule& row) {
        const QString comma = row.modes.way == LabelWay::Button ? u",x"_s : QString();
        const CompiledLine compiled(row.keyword.toString() + u' ' + name.toString() + comma);
        const std::span<const CompiledStatement> statements = compiled.group(0);
        if (statements.size() != 1 || !compiled.group(1).empty() ||
            statements[0].rules != 1u << int(row.rule))
            return false;
        const std::optional<NamedLabel> named = namedLabel(statements[0]);
        return named && wantedLabelForm(named->label) == form;
    };
    return std::ranges::all_of(statementRules, [&](const StatementRule& row) {
        return row.modes.way == LabelWay::None || namesIt(row);
    });
}

QStringList keywords()
{
    QStringList words;
    for (const StatementRule& row : statementRules)
        if (!row.keyword.isEmpty())
            words.append(row.keyword.toString().toLower());
    return words;
}

} // namespace tarnwick::lsp
