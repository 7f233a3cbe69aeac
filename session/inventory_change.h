// SPDX-License-Identifier: GPL-3.0-or-later
// inventory_change.h: what a turn did to the inventory, as a screen reader says it.
#pragma once

#include "inventory.h"

#include <QList>
#include <QString>

namespace tarnwick {

// "Получено: фонарь, 1 шт." and "Потеряно: …", the items in the order of the lists; empty
// when no count changed. Items are told apart as the game finds them (the name after the
// count, in any letter case), and a name held by several rows counts all of them.
QString inventoryChange(const QList<InventoryRow>& before, const QList<InventoryRow>& after);

} // namespace tarnwick
