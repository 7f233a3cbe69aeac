// SPDX-License-Identifier: GPL-3.0-or-later
// quest_map.cpp: one pass over the lines of a quest, as the checker makes it, collects its
// sections (from a label line to the next), their first printed text and the ways that leave
// them; a label no label line has becomes a section of its own, marked missing. Which label a
// statement names is the statement table's answer, which sections are reached Reachability's,
// as for the checker. The map takes time and memory in proportion to the quest: every label
// form is found through a hash, and each way is kept once.
#include "checker/quest_map.h"

#include "interpreter/compiled_line.h"
#include "interpreter/label_index.h"
#include "checker/reachability.h"
#include "interpreter/streams.h"
#include "common/terminal_text.h"

#include <QHash>
#include <QSet>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// Longer texts are cut, so that a node or a way stays readable (and a line of a megabyte does
// not become a picture of one).
constexpr qsizetype longestText = 48;

// A text as the author wrote it: without the padding blank the statement left on it, and
// the blanks around it.
QString written(QStringView text)
{
    return (text.endsWith(u' ') ? text.chopped(1) : text).trimmed().toString();
}

class Mapper
{
public:
    Mapper() { m_map.sections.push_back({}); } // the lines before the first label line

    void line(QString text);
    QuestMap finish();

private:
    struct Pending // a way whose end is known once every label line is
    {
        size_t from;
        int label;
        QString written; // the label, for a label no label line has
        WayKind kind;
        QString caption;
        bool conditional;
    };

    void statement(const CompiledStatement& s, bool always);
    size_t sectionOf(const Pending& way);

    QuestMap m_map;
    Reachability m_reach;
    qint64 m_lineNumber = 0;
    QHash<int, size_t> m_missing; // label -> the section drawn for it, which no label line has
    std::vector<Pending> m_pending;
};

void Mapper::line(QString text)
{
    ++m_lineNumber;
    if (mayBeLabelLine(text)) {
        m_reach.labelLine(text);
        m_map.sections.push_back({text.trimmed(), {}, true, false});
    }
    CompiledLine(std::move(text)).forEachStatement([this](const CompiledStatement& s, bool always) {
        statement(s, always);
    });
}

void Mapper::statement(const CompiledStatement& s, bool always)
{
    MapSection& section = m_map.sections.back();
    if (section.firstPrinted.isEmpty())
        if (const std::optional<QStringView> printed = printedText(s))
            section.firstPrinted = written(*printed);
    const std::optional<LabelNamed> named = m_reach.statement(m_lineNumber, s, always);
    if (!named)
        return;
    const size_t from = m_map.sections.size() - 1;
    const QString label = written(named->named.label);
    switch (named->named.way) {
    case LabelWay::Button:
        m_pending.push_back({from, named->label, label, WayKind::Button,
                             written(buttonCaption(s.argument(named->named.rule))), !always});
        return;
    case LabelWay::Jump:
        m_pending.push_back({from, named->label, label, WayKind::Goto, {}, !always});
        return;
    case LabelWay::Call:
        m_pending.push_back({from, named->label, label, WayKind::Proc, {}, !always});
        return;
    case LabelWay::SavedGame: // no way of this quest's: a saved game is loaded by the reader
    case LabelWay::None:
        return;
    }
}

// The section a search for the way's label stops at; a missing one, made once, when none
// does.
size_t Mapper::sectionOf(const Pending& way)
{
    if (const std::optional<size_t> found = m_reach.sectionOf(way.label))
        return *found;
    if (const auto drawn = m_missing.constFind(way.label); drawn != m_missing.constEnd())
        return drawn.value();
    const size_t missing = m_map.sections.size();
    m_missing.insert(way.label, missing);
    m_map.sections.push_back({u':' + way.written, {}, true, true});
    return missing;
}

QuestMap Mapper::finish()
{
    const size_t fileSections = m_map.sections.size();
    const std::vector<bool> reached = m_reach.reached();
    for (size_t i = 0; i < fileSections; ++i)
        m_map.sections[i].reached = reached[i];
    QSet<QString> seen; // a way is drawn once, however often the quest writes it
    auto add = [&](const MapWay& w) {
        const QString key =
            u"%1 %2 %3 %4 "_s.arg(w.from).arg(w.to).arg(int(w.kind)).arg(w.conditional) + w.caption;
        if (!seen.contains(key)) {
            seen.insert(key);
            m_map.ways.push_back(w);
        }
    };
    for (size_t i = 0; i + 1 < fileSections; ++i)
        if (!m_reach.stops(i))
            add({i, i + 1, WayKind::RunsOn, {}});
    for (Pending& p : m_pending)
        add({p.from, sectionOf(p), p.kind, std::move(p.caption), p.conditional});
    return std::move(m_map);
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
    if (!s.missing && !s.label.isEmpty() && labelForm(s.label) == wantedLabelForm(commonLabel))
        lines += u"(runs before every press)"_s;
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
    // Per kind: its line style, drawn otherwise when an "if" gives the way, its other
    // attributes, and its label's word; a way an "if" gives says so in its label too.
    struct Look
    {
        QString style, styleUnderIf, attributes, word;
    };
    static const Look looks[] = {
        {{}, u"dotted"_s, {}, {}}, // a button: labelled with its caption
        {u"dashed"_s, u"dotted"_s, u"color=\"#1f5fbf\", fontcolor=\"#1f5fbf\""_s, u"goto"_s},
        {u"bold"_s, u"\"bold,dotted\""_s,
         u"color=\"#7a3e9d\", fontcolor=\"#7a3e9d\", arrowhead=diamond"_s, u"proc"_s},
        {{}, {}, u"color=gray55, arrowhead=empty"_s, {}}, // runs on
    };
    const Look& look = looks[int(w.kind)];
    const QString underIf = w.conditional ? u"if …"_s : QString();
    QStringList attributes;
    if (const QString& style = w.conditional ? look.styleUnderIf : look.style; !style.isEmpty())
        attributes += u"style="_s + style;
    if (!look.attributes.isEmpty())
        attributes += look.attributes;
    if (w.kind == WayKind::Button)
        attributes +=
            u"label="_s + labelLines(w.conditional ? QStringList{underIf, drawnText(w.caption)}
                                                   : QStringList{drawnText(w.caption)});
    else if (!look.word.isEmpty())
        attributes += u"label=\"%1\""_s.arg(w.conditional ? underIf + u' ' + look.word : look.word);
    return u"  s%1 -> s%2 [%3];\n"_s.arg(w.from).arg(w.to).arg(attributes.join(u", "_s));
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
