// SPDX-License-Identifier: GPL-3.0-or-later
// reachability.h: a quest's sections, the ways a run takes between them, and which sections
// some run of the player can get into, read without running it. The checker's "never
// reached" and the map's marks are this one answer.
// A section runs from a label line to the next one (the lines before the first label line
// are the section the start runs). Conditions are not evaluated: an "if" may hold or not,
// every time. What the static view cannot know makes it see more than a play can reach,
// never less: a run cut short (calls nested too deep, a limit), a button past the twelfth or
// cleared by "cls", a button that a press's ":Common" gives and the press then clears.
#pragma once

#include "interpreter/statement_table.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace tarnwick {

struct CompiledStatement;

// A statement's label, named as the statement table says, and its id among the quest's
// labels.
struct LabelNamed
{
    NamedLabel named;
    int label;
};

class Reachability
{
public:
    Reachability(); // section 0: the lines before the first label line

    // A label line begins a section; its label's id.
    int labelLine(QStringView text);
    // A statement of the current section, on line number, as CompiledLine::forEachStatement
    // gives it (always: not in a consequent); the label it names, if any.
    std::optional<LabelNamed> statement(qint64 line, const CompiledStatement& s, bool always);

    // The id of a label form (labelForm, wantedLabelForm): the same for a label line and the
    // searches that stop at it.
    int labelId(const QString& form);
    // The id of a label form seen before.
    std::optional<int> knownLabel(const QString& form) const;
    size_t sectionCount() const { return m_sections.size(); }
    // The section a search for the label lands on: the one its first label line heads.
    std::optional<size_t> sectionOf(int label) const;
    // Whether an earlier label line has the section's label, so that no search lands on it.
    bool shadowed(size_t section) const { return m_sections[section].shadowed; }
    // Whether every run that gets into the section leaves it before its end.
    bool stops(size_t section) const { return m_sections[section].leftOn >= 0; }
    // Per section, whether some run can get into it: the start's; one a reached section
    // leads to (a goto, proc, the press of its btn, or the saved game of its save, from a
    // line a run gets to), and ":Common" once any button is pressed; the next one, when a
    // reached section does not stop every run.
    std::vector<bool> reached() const;

private:
    static constexpr size_t none = size_t(-1);
    struct Way
    {
        int label;
        LabelWay way;
    };
    struct Section
    {
        bool shadowed = false;
        qint64 leftOn = -1;         // the line on which every run leaves it; -1: none does
        bool clearsButtons = false; // a "cls" a run gets to
        std::vector<Way> ways;      // from the lines a run gets to
    };
    std::optional<size_t> sectionOfForm(QStringView label) const;
    // The sections a run that gets into from gets into as well, by goto, proc and running on.
    std::vector<bool> runFrom(size_t from) const;

    QHash<QString, int> m_ids;       // label form -> id
    std::vector<size_t> m_firstLine; // per id: the section its first label line heads, or none
    std::vector<Section> m_sections;
};

} // namespace tarnwick
