// SPDX-License-Identifier: GPL-3.0-or-later
// inventory_words.h: the inventory as a screen reader says it: what a turn gained and lost, or
// what it holds, with every count said with its word ("1 штука", "2 штуки", "5 штук").
#pragma once

#include "interpreter/inventory.h"

#include <QList>
#include <QString>

namespace tarnwick {

// "Получено: фонарь, 1 штука" and "Потеряно: …", the items in the order of the lists; empty
// when no count changed. Items are told apart as the game finds them (the name after the
// count, in any letter case), and a name held by several rows counts all of them.
QString inventoryChange(const QList<InventoryRow>& before, const QList<InventoryRow>& after);

// "В инвентаре: фонарь, 1 штука; хлеб, 2 штуки", or "Инвентарь пуст" without an item.
QString inventoryContents(const QList<InventoryRow>& rows);

// A count and the word "штука" in the form Russian gives it after that number.
QString pieces(qint64 count);

} // namespace tarnwick
