// SPDX-License-Identifier: GPL-3.0-or-later
// quest_map.h: a quest as a graph, for its author to see at a glance: its sections and the
// ways between them (the buttons, goto, proc, and a run that goes on into the next section),
// read without running it, with the interpreter's own reading of lines, labels and
// statements. Written as Graphviz's DOT language.
#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tarnwick {

struct MapSection
{
    QString label;        // the label line as written; empty for the lines the start runs
    QString firstPrinted; // the text of its first print, println, p or pln; may be empty
    bool reached = true;  // a way leads into it (as the checker decides it)
    bool missing = false; // no label line has this label: ways lead to nothing
};

enum class WayKind { Button, Goto, Proc, RunsOn };

struct MapWay
{
    size_t from = 0; // indexes into sections
    size_t to = 0;
    WayKind kind = WayKind::Button;
    QString caption;          // a button's caption
    bool conditional = false; // given in the consequent of an "if": a run may not give it
    friend bool operator==(const MapWay&, const MapWay&) = default;
};

struct QuestMap
{
    std::vector<MapSection> sections; // section 0 is the start's, then in the order of the file
    std::vector<MapWay> ways; // each once: the runs-on ways, then the others in the file's order
};

// Maps the quest file at path; fails, saying why, when it cannot be read.
Result<QuestMap> mapQuest(const QString& path);

// The map as a DOT digraph in UTF-8. Nothing a quest holds can end a label early or add a
// statement of its own: node names are the program's, and texts are escaped in HTML-like
// labels. Graphviz draws each text as the quest has it (cut when long), as well-formed XML in
// an SVG: what XML cannot hold is drawn as U+FFFD.
QByteArray mapDot(const QuestMap& map);

} // namespace tarnwick
