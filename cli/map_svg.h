// SPDX-License-Identifier: GPL-3.0-or-later
// map_svg.h: a quest's map drawn as SVG by Graphviz's own library, in the process: no program
// is started, so nothing of the quest reaches a shell.
#pragma once

#include "checker/quest_map.h"
#include "common/result.h"

#include <QByteArray>

namespace tarnwick::cli {

// Lays the map out and renders it as SVG: in ranks (Graphviz's "dot") while it is small, by
// forces ("sfdp") while that is quick, since ranking takes minutes on some maps of a hundred
// sections. Fails, saying why, on a larger map (DOT alone has no limit) or when Graphviz
// cannot lay it out.
Result<QByteArray> drawMap(const QuestMap& map);

} // namespace tarnwick::cli
