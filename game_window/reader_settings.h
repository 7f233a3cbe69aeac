// SPDX-License-Identifier: GPL-3.0-or-later
// reader_settings.h: what each reader sets in the game window and finds again at the next
// login: the zoom, the colours, where the window stood and how much larger they made it, the
// folder of the quest dialog, the quests opened last, and whether quests go on where they
// were left; and how they are kept, a value under a key of their own, as the user store keeps
// each user's.
#pragma once

#include "desktop/theme.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace tarnwick {

// The window's sizes, in percent of the layout as made.
inline constexpr std::array<int, 7> zoomSteps{100, 125, 150, 175, 200, 250, 300};
inline constexpr int maxRecentQuests = 8;

struct ReaderSettings
{
    int zoom = 100; // one of zoomSteps; shown smaller when the screen has no room for it
    Theme theme = Theme::System;
    std::optional<QPoint> position; // the window's top-left corner; none: centred
    QString questFolder;            // empty: the program's "Quests" folder
    QStringList recentQuests;       // full paths, the latest first
    bool resume = true;             // a quest opened again may go on where it was left
    QSize extraSize{0, 0};          // the window's, in pixels beyond the layout as made
    friend bool operator==(const ReaderSettings&, const ReaderSettings&) = default;
};

// The list with path first, no other copy of it, and at most maxRecentQuests paths.
QStringList withRecentQuest(QStringList recent, const QString& path);

// The settings as they are kept: "zoom" a step in percent, "theme" a word, "position" a
// point (none: nothing), "extraSize" a size in pixels, "questFolder" a folder,
// "recentQuests" full paths, "resume" "true" or "false".
QList<std::pair<QString, QVariant>> keptValues(const ReaderSettings& settings);
// The settings from what kept holds under each key. A value that is missing or damaged
// (edited by hand, of another version, a number come back as text) is the default instead,
// and nothing is said.
ReaderSettings readerSettingsFrom(const std::function<QVariant(const QString& key)>& kept);

} // namespace tarnwick
