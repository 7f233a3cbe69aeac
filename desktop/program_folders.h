// SPDX-License-Identifier: GPL-3.0-or-later
// program_folders.h: where the player finds its files. In the build folder they stand beside
// the program; an installed copy keeps them in ../share/games/tarnwick or ../share/tarnwick,
// and its Temp in the user's cache when the program's folder is not the user's to write.
#pragma once

#include "common/result.h"

#include <QString>

namespace tarnwick {

// The folder with Data and Quests: the first of the program's own folder and the share
// folders of an installed copy (../share/games/tarnwick, ../share/tarnwick) that holds the
// intro clip, Data/Intro.avi; otherwise why not, in words for the reader, naming every folder.
Result<QString> findDataFolder(const QString& programDir);

// The folder whose "Temp" is cleaned at exit: the program's own when it may be written,
// otherwise cacheDir (the user's cache location).
QString tempParentFolder(const QString& programDir, const QString& cacheDir);

} // namespace tarnwick
