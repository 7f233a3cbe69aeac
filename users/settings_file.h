// SPDX-License-Identifier: GPL-3.0-or-later
// settings_file.h: the settings file changed whole or not at all, never through a link.
// QSettings by itself would write through a link, and on a full disk could put an empty file
// in the old one's place without a word. Here a change is made under the lock every copy of
// the program takes for the file (QSettings' own), to the file as it is on the disk then, so
// that what another copy wrote meanwhile stays; and the new text takes the file's place only
// once it reads back as meant.
#pragma once

#include "common/result.h"
#include "users/settings_lock.h"
#include "common/whole_file.h"

#include <QString>

#include <functional>

class QSettings;

namespace tarnwick {

// Applies edit to the settings in the INI file at path and writes them back, readable by
// their owner alone. A link at path is left as it is and nothing written. While another
// running copy holds the file, wait shows the reader (see takeSettingsLock). Why it failed is
// said in words for the reader. What changes cut short left beside the file goes.
Result<void> changeSettingsFile(const QString& path, const std::function<void(QSettings&)>& edit,
                                FileOutput& output = systemFileOutput(), LockWait* wait = nullptr);

// Whether name is one a change gives the folder it makes beside the file at path
// (".Tarnwick.ini-XXXXXX").
bool isStageName(QStringView name, const QString& path);

} // namespace tarnwick
