// mod.h: the program's module: the user name and the one way the program ends.
#pragma once

#include <QString>

#include <functional>

namespace tarnwick {

// Empty the "Temp" folder in the program's directory and remove it. Only regular files
// directly in it are deleted: no link is followed and no sub-folder entered. At the first
// failure (nothing to delete, a file that will not go, a folder that is not empty) it stops
// silently. removeFile deletes one file and says whether it went.
void DeleteTemp(const QString& programDir,
                const std::function<bool(const QString&)>& removeFile = {});

// DeleteTemp, then the process ends at once: no event of the program runs any more.
[[noreturn]] void QuitGame(const QString& programDir);

} // namespace tarnwick
