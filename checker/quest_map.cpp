// SPDX-License-Identifier: GPL-3.0-or-later
// quest_map.cpp: one pass over the lines of a quest, as the checker makes it, collects its
// sections (from a label line to the next), their first printed text and the ways that leave
// them; a label no label line has becomes a section of its own, marked missing. The map
// takes time and memory in proportion to the quest: every label form is found through a hash,
// and each way is kept once.
#include "quest_map.h"

#include "compiled_line.h"
#include "label_index.h"
#include "screen.h"
#include "streams.h"
#include "terminal_text.h"

#include <QHash>
#include <QSet>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// Longer texts are cut, so that a node or a way stays readable (and a line of a megabyte does
// not become a picture of one).
constexpr qsizetype longestText = 48;

// An argument as the author wrote it: without the padding blank the statement left on it.
QString written(QStringView argument)
{
    return (argument.endsWith(u' ') ? argument.chopped(1) : argument).trimmed().toString();
}

QString buttonCaption(QStringView argument)
{
    const qsizetype comma = argument.indexOf(u',');
    return written(comma < 0 ? argument : argument.mid(comma + 1));
}

bool printsText(Rule rule)
{
    return rule == Rule::Print || rule == Rule::P || rule == Rule::Println || rule == Rule::Pln;
}

class Mapper
{
public:
    Mapper()
    {
        m_map.sections.push_back({}); // the lines before the first label line
        m_facts.push_back({});
        m_named.insert(wantedLabelForm(u"Common")); // every button press runs it first
    }

    void line(QString text);
    QuestMap finish();

private:
    struct Facts // what the map needs of a section besides what it shows
    {
        QString form; // its label form; empty for the start's
        bool shadowed = false;
        bool stops = false; // a line in it stops every run that gets there
    };
    struct Pending // a way whose end is known once every label line is
    {
        size_t from;
        QString form;
        QString label; // as written, for a label no label line has
        WayKind kind;
        QString caption;
    };

    void labelLine(QStringView text);
    void statement(const CompiledStatement& s, bool always);
    void way(WayKind kind, QStringView label, QString caption = {});
    size_t sectionOf(const Pending& way);
    void markReached();

    QuestMap m_map;
    std::vector<Facts> m_facts;         // per section
    QHash<QString, size_t> m_firstLine; // label form -> the section its first label line heads
    QSet<QString> m_named;              // label forms a way or a save names
    std::vector<Pending> m_pending;
};

void Mapper::line(QString text)
{
    if (mayBeLabelLine(text))
        labelLine(text);
    CompiledLine(std::move(text)).forEachStatement([this](const CompiledStatement& s, bool always) {
        statement(s, always);
    });
}

void Mapper::labelLine(QStringView text)
{
    Facts facts;
    facts.form = labelForm(text);
    facts.shadowed = m_firstLine.contains(facts.form);
    if (!facts.shadowed)
        m_firstLine.insert(facts.form, m_map.sections.size());
    m_facts.push_back(facts);
    m_map.sections.push_back({text.trimmed().toString(), {}, true, false});
}

void Mapper::statement(const CompiledStatement& s, bool always)
{
    for (const StatementRule& row : statementRules) {
        if (!s.holds(row.rule))
            continue;
        const QStringView argument = s.argument(row.rule);
        MapSection& section = m_map.sections.back();
        if (printsText(row.rule) && section.firstPrinted.isEmpty())
            section.firstPrinted = written(argument);
        if (row.checked == CheckedAs::Button)
            way(WayKind::Button, buttonTag(argument), buttonCaption(argument));
        if (row.checked == CheckedAs::GotoLabel)
            way(WayKind::Goto, argument);
        if (row.checked == CheckedAs::ProcLabel)
            way(WayKind::Proc, argument);
        if (row.checked == CheckedAs::SaveLabel && !argument.isEmpty())
            m_named.insert(wantedLabelForm(argument));
        // "End" as the first part of an "&" line runs without continuation: nothing stops.
        const bool ends = row.checked == CheckedAs::RunEnds && s.part != StatementPart::First;
        if (always && (ends || row.checked == CheckedAs::GotoLabel))
            m_facts.back().stops = true;
    }
}

void Mapper::way(WayKind kind, QStringView label, QString caption)
{
    QString form = wantedLabelForm(label);
    m_named.insert(form);
    m_pending.push_back(
        {m_map.sections.size() - 1, std::move(form), written(label), kind, std::move(caption)});
}

// The section a search for the way's label stops at; a missing one, made once, when none
// does.
size_t Mapper::sectionOf(const Pending& way)
{
    if (const auto found = m_firstLine.constFind(way.form); found != m_firstLine.constEnd())
        return found.value();
    const size_t missing = m_map.sections.size();
    m_firstLine.insert(way.form, missing);
    m_map.sections.push_back({u':' + way.label, {}, true, true});
    return missing;
}

QuestMap Mapper::finish()
{
    const size_t fileSections = m_map.sections.size();
    markReached();
    QSet<QString> seen; // a way is drawn once, however often the quest writes it
    auto add = [&](const MapWay& w) {
        const QString key = u"%1 %2 %3 "_s.arg(w.from).arg(w.to).arg(int(w.kind)) + w.caption;
        if (!seen.contains(key)) {
            seen.insert(key);
            m_map.ways.push_back(w);
        }
    };
    for (size_t i = 0; i + 1 < fileSections; ++i)
        if (!m_facts[i].stops)
            add({i, i + 1, WayKind::RunsOn, {}});
    for (Pending& p : m_pending)
        add({p.from, sectionOf(p), p.kind, std::move(p.caption)});
    return std::move(m_map);
}

// As the checker decides it: the start, a section a way or a save names (unless an earlier
// label line has its label), and one that a reached section runs on into.
void Mapper::markReached()
{
    bool runsOn = false;
    for (size_t i = 0; i < m_map.sections.size(); ++i) {
        const Facts& facts = m_facts[i];
        const bool named = !facts.shadowed && m_named.contains(facts.form);
        m_map.sections[i].reached = i == 0 || named || runsOn;
        runsOn = m_map.sections[i].reached && !facts.stops;
    }
}

// A quest's letter as the map draws it: a tab as a blank (Graphviz drops tabs from a label),
// and U+FFFD for what would act on a terminal reading the DOT or cannot stand in the SVG: XML
// allows no other C0 control, no U+FFFE or U+FFFF, and the other non-characters are no
// letters either.
QString drawnLetter(char32_t c)
{
    if (c == u'\t')
        return u" "_s;
    if (c < 0x20 || QChar::isSurrogate(c) || (c <= 0xFFFF && actsOnTerminal(char16_t(c))) ||
        QChar::isNonCharacter(c))
        return QString(QChar::ReplacementCharacter);
    return QString::fromUcs4(&c, 1);
}

// The text as the map draws it: at most longestText letters, cut between two letters (never
// between the halves of a surrogate pair) and ended with "…" when longer.
QString drawnText(QStringView text)
{
    QString out;
    qsizetype letters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[i], text[i + 1]), ++i;
        if (++letters == longestText && i + 1 < text.size())
            return out + u'…';
        out += drawnLetter(c);
    }
    return out;
}

// Lines of text as a Graphviz HTML-like label, which Graphviz reads as XML. In a plain DOT
// string Graphviz decodes "&amp;" and "&#1;", so that a label line ":&amp;" would be drawn
// ":&" (and "&#1;" would make the SVG unreadable); here each "&" stays one. A backslash is
// doubled even so: Graphviz expands "\N", "\G" and the like in these labels too.
QString labelLines(const QStringList& lines)
{
    QStringList escaped;
    for (const QString& line : lines)
        escaped << line.toHtmlEscaped().replace(u'\\', u"\\\\"_s); // and each backslash doubled
    return u'<' + escaped.join(u"<BR/>"_s) + u'>';
}

QString nodeLine(size_t index, const MapSection& s)
{
    QStringList lines = {s.label.isEmpty() ? u"(start)"_s : drawnText(s.label)};
    if (s.missing)
        lines += u"(no label line)"_s;
    if (!s.firstPrinted.isEmpty())
        lines += drawnText(s.firstPrinted);
    if (!s.reached)
        lines += u"(never reached)"_s;
    QString attributes = u"label="_s + labelLines(lines);
    if (s.missing)
        attributes += u", style=dashed, color=\"#c0392b\""_s;
    else if (!s.reached)
        attributes +=
            u", style=\"rounded,dashed,filled\", color=\"#c0392b\", fillcolor=\"#fdecea\""_s;
    else if (index == 0)
        attributes += u", shape=oval"_s;
    return u"  s%1 [%2];\n"_s.arg(index).arg(attributes);
}

QString wayLine(const MapWay& w)
{
    static const QString styles[] = {
        {}, // a button: plain
        u"style=dashed, color=\"#1f5fbf\", fontcolor=\"#1f5fbf\", label=\"goto\""_s,
        u"style=bold, color=\"#7a3e9d\", fontcolor=\"#7a3e9d\", arrowhead=diamond, label=\"proc\""_s,
        u"color=gray55, arrowhead=empty"_s, // runs on
    };
    const QString attributes = w.kind == WayKind::Button
                                   ? u"label="_s + labelLines({drawnText(w.caption)})
                                   : styles[int(w.kind)];
    return u"  s%1 -> s%2 [%3];\n"_s.arg(w.from).arg(w.to).arg(attributes);
}

} // namespace

Result<QuestMap> mapQuest(const QString& path)
{
    LineReader reader;
    if (!reader.open(path))
        return Failure{u"cannot be read (it is missing, unreadable or not a regular file)"_s};
    Mapper mapper;
    while (!reader.atEnd())
        mapper.line(reader.readLine().text);
    return mapper.finish();
}

QByteArray mapDot(const QuestMap& map)
{
    QString dot = u"digraph quest {\n"
                  u"  graph [pad=0.2];\n"
                  u"  node [shape=box, style=rounded, fontname=\"DejaVu Sans\", fontsize=10];\n"
                  u"  edge [fontname=\"DejaVu Sans\", fontsize=9];\n"_s;
    for (size_t i = 0; i < map.sections.size(); ++i)
        dot += nodeLine(i, map.sections[i]);
    for (const MapWay& w : map.ways)
        dot += wayLine(w);
    dot += u"}\n"_s;
    return dot.toUtf8();
}

} // namespace tarnwick
