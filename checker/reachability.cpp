// SPDX-License-Identifier: GPL-3.0-or-later
// reachability.cpp: the sections collected line by line, and a walk over the ways from the
// start's section.
#include "checker/reachability.h"

#include "interpreter/compiled_line.h"
#include "interpreter/label_index.h"

namespace tarnwick {

Reachability::Reachability()
{
    // Section 0 must exist before the first statement, because statement() always adds to
    // m_sections.back(), even when the quest opens with no label line.
    m_sections.push_back({});
}

int Reachability::labelId(const QString& form)
{
    if (const auto found = m_ids.constFind(form); found != m_ids.constEnd())
        return found.value();
    // Ids are handed out densely in the order forms are first seen, and m_firstLine grows in step,
    // so an id indexes it directly; a new id starts as none until a label line with that form
    // heads a section.
    const int id = int(m_firstLine.size());
    m_ids.insert(form, id);
    m_firstLine.push_back(none);
    return id;
}

std::optional<int> Reachability::knownLabel(const QString& form) const
{
    const auto found = m_ids.constFind(form);
    return found == m_ids.constEnd() ? std::nullopt : std::optional(found.value());
}

int Reachability::labelLine(QStringView text)
{
    const int id = labelId(labelForm(text));
    Section section;
    // Only the first label line of a form is recorded. With ":a" heading sections 2 and 5,
    // sectionOf gives 2 and section 5 is marked shadowed.
    section.shadowed = m_firstLine[size_t(id)] != none;
    if (!section.shadowed)
        m_firstLine[size_t(id)] = m_sections.size();
    m_sections.push_back(std::move(section));
    return id;
}

std::optional<LabelNamed> Reachability::statement(qint64 line, const CompiledStatement& s,
                                                  bool always)
{
    Section& section = m_sections.back();
    // Every statement of the line that leaves runs; the lines after it never do.
    const bool runs = section.leftOn < 0 || section.leftOn == line;
    if (runs && leavesLine(s, always))
        section.leftOn = line;
    if (runs && clearsButtons(s))
        section.clearsButtons = true;
    const std::optional<NamedLabel> named = namedLabel(s);
    if (!named)
        return std::nullopt;
    // A label named before any label line has it still gets an id here, so a forward jump resolves
    // once the label line is read; the label is returned even when the line does not run, so the
    // map can still draw it.
    const int label = labelId(wantedLabelForm(named->label));
    if (runs)
        section.ways.push_back({label, named->way});
    return LabelNamed{*named, label};
}

std::optional<size_t> Reachability::sectionOf(int label) const
{
    // The label must be an id from labelId; it is used as an index without a check.
    const size_t section = m_firstLine[size_t(label)];
    return section == none ? std::nullopt : std::optional(section);
}

std::optional<size_t> Reachability::sectionOfForm(QStringView label) const
{
    const std::optional<int> id = knownLabel(wantedLabelForm(label));
    return id ? sectionOf(*id) : std::nullopt;
}

std::vector<bool> Reachability::runFrom(size_t from) const
{
    std::vector<bool> run(m_sections.size(), false);
    // A breadth-first walk in which each section is queued at most once, so the work is linear in
    // sections plus ways.
    std::vector<size_t> queue{from};
    run[from] = true;
    const auto add = [&](std::optional<size_t> s) {
        if (s && !run[*s]) {
            run[*s] = true;
            queue.push_back(*s);
        }
    };
    for (size_t i = 0; i < queue.size(); ++i) {
        const Section& section = m_sections[queue[i]];
        // Only goto and proc carry the same run on; a button or a saved game needs a later press
        // or load.
        for (const Way& w : section.ways)
            if (w.way == LabelWay::Jump || w.way == LabelWay::Call)
                add(sectionOf(w.label));
        // A section runs on into the next only when no statement stops every run.
        if (section.leftOn < 0 && queue[i] + 1 < m_sections.size())
            add(queue[i] + 1);
    }
    return run;
}

std::vector<bool> Reachability::reached() const
{
    const std::optional<size_t> common = sectionOfForm(commonLabel);
    // A press reads its button's tag once ":Common" has run: when that run clears the
    // buttons, the tag is empty, and the press searches the label line that is a colon alone.
    bool commonClears = false;
    if (common) {
        // ":Common" counts as clearing when any section its run gets into reaches a "cls".
        const std::vector<bool> run = runFrom(*common);
        for (size_t s = 0; s < m_sections.size(); ++s)
            commonClears = commonClears || (run[s] && m_sections[s].clearsButtons);
    }
    std::vector<bool> reached(m_sections.size(), false);
    std::vector<size_t> queue{0};
    reached[0] = true;
    const auto reach = [&](std::optional<size_t> s) {
        if (s && !reached[*s]) {
            reached[*s] = true;
            queue.push_back(*s);
        }
    };
    // The first button found stands for every press, so ":Common" is reached once; later buttons
    // add only their own targets.
    bool pressed = false;
    for (size_t i = 0; i < queue.size(); ++i) {
        const Section& section = m_sections[queue[i]];
        for (const Way& w : section.ways) {
            // Every kind of way reaches its target here, buttons and saved games included, unlike
            // runFrom.
            reach(sectionOf(w.label));
            if (w.way == LabelWay::Button && !pressed) {
                pressed = true;
                reach(common);
                if (commonClears)
                    reach(sectionOfForm(QStringView()));
            }
        }
        if (section.leftOn < 0 && queue[i] + 1 < m_sections.size())
            reach(queue[i] + 1);
    }
    return reached;
}

} // namespace tarnwick
