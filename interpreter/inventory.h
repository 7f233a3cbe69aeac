// inventory.h: the reader's items, kept as the rows of a list.
// Rows 0..InvMax are items, in the order they were first gained; at least one blank row
// always follows them. A row's item number is its count.
#pragma once

#include "host.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <limits>
#include <optional>

namespace tarnwick {

struct InventoryRow
{
    QString text;
    qint32 count = 0; // the row's item number
    friend bool operator==(const InventoryRow&, const InventoryRow&) = default;
};

struct Inventory
{
    QList<InventoryRow> rows;
    int InvMax = -1;
};

// The part of a row's text after its first "." (all of it without one): what identifies
// the item. For a count without a point that is a blank, the name and its closing blank.
QString namePart(const QString& rowText);

// The first real row whose name part, upper-cased, is key and whose count is at least
// atLeast; InvMax + 1 when there is none.
int findRow(const Inventory& inventory, const QString& key,
            qint32 atLeast = std::numeric_limits<qint32>::min());

// "inv+", "inv-" and "invkill" with their argument. Each changes the rows and gives the
// message the reader is then shown; "inv-" of an item not held changes and says nothing.
MessageBoxRequest GainItem(Inventory& inventory, QStringView text);
std::optional<MessageBoxRequest> LoseItem(Inventory& inventory, QStringView text);
MessageBoxRequest LoseAll(Inventory& inventory, QStringView text);

// New game and Load quest: the items go, the blank rows stay and one more is added.
void ClearInventory(Inventory& inventory);

} // namespace tarnwick
