// SPDX-License-Identifier: GPL-3.0-or-later
// shutdown.h: the one way the program ends, and the clean-up of its Temp folder on the way.
#pragma once

#include <QString>

#include <functional>

namespace tarnwick {

// Deletes the plain file or link name in the open folder folderFd; says whether it went.
using RemoveTempFile = std::function<bool(int folderFd, const char* name)>;

// Empty the "Temp" folder in folder (the program's, or the user's cache for an installed
// copy: see tempParentFolder) and remove it. Only a real folder is cleaned, never one
// reached through a link, and only the regular files and links directly in it go: a link is
// removed itself (unlinkat never follows it), and no sub-folder is entered. The files are
// removed relative to the folder opened once, so a folder swapped for a link meanwhile is
// not followed either. At the first failure (nothing to delete, a file that will not go, a
// folder that is not empty) it stops silently.
void emptyTempFolder(const QString& folder, const RemoveTempFile& removeFile = {});

// emptyTempFolder, then the process ends at once: no event of the program runs any more.
[[noreturn]] void quitGame(const QString& tempParent);

} // namespace tarnwick
