// SPDX-License-Identifier: GPL-3.0-or-later
// reader_settings.h: what each reader sets in the game window and finds again at the next
// login: the zoom, the colours, where the window stood and how much larger they made it, the
// folder of the quest dialog, the quests opened last, and whether quests go on where they
// were left.
#pragma once

#include "desktop/theme.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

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

} // namespace tarnwick
