// regular_file.h: opening quests and saved games, which must be regular files.
#pragma once

#include <QString>

class QFile;

namespace tarnwick {

// Opens path for reading when it is a regular file (a link to one is fine). A FIFO, a
// device, a socket or a folder is refused at once, without waiting for a writer and without
// reading endless bytes. False, with file closed, when it is refused or cannot be opened.
bool openRegularFile(QFile& file, const QString& path);

// Whether openRegularFile would open it now.
bool isReadableRegularFile(const QString& path);

} // namespace tarnwick
