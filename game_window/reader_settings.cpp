// SPDX-License-Identifier: GPL-3.0-or-later
// reader_settings.cpp: the list of recent quests.
#include "game_window/reader_settings.h"

namespace tarnwick {

QStringList withRecentQuest(QStringList recent, const QString& path)
{
    recent.removeAll(path);
    recent.prepend(path);
    return recent.mid(0, maxRecentQuests);
}

} // namespace tarnwick
