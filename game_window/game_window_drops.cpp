// SPDX-License-Identifier: GPL-3.0-or-later
// game_window_drops.cpp: a file dropped on the game window: a quest is Load quest of it, a
// saved game Load game of it; anything else is not taken.
#include "game_window/game_window.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

bool hasSuffix(const QString& path, const QString& suffix)
{
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

// The one file dropped, when it is a quest or a saved game.
std::optional<QString> droppedFile(const QMimeData* data)
{
    if (!data || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return std::nullopt;
    const QString path = data->urls().first().toLocalFile();
    if (!hasSuffix(path, u"qst"_s) && !hasSuffix(path, u"qsv"_s))
        return std::nullopt;
    return path;
}

} // namespace

void GameWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFile(event->mimeData()))
        event->acceptProposedAction();
}

void GameWindow::dropEvent(QDropEvent* event)
{
    const std::optional<QString> path = droppedFile(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    if (hasSuffix(*path, u"qst"_s))
        openQuest(*path); // as Load quest
    else
        loadSavedGame(*path); // as Load game
}

} // namespace tarnwick
