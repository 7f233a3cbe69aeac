// SPDX-License-Identifier: GPL-3.0-or-later
// inventory.h: the reader's items, kept as the rows of a list.
// Rows 0..invMax are items, in the order they were first gained; at least one blank row
// always follows them. A row's item number is its count.
#pragma once

#include "interpreter/game_event.h"

#include <QHash>
#include <QList>
#include <QSet>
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

} // namespace tarnwick

// Moved in memory as bytes: a row taken out of the middle of the list moves those after it
// in one copy.
Q_DECLARE_TYPEINFO(tarnwick::InventoryRow, Q_RELOCATABLE_TYPE);

namespace tarnwick {

// The part of a row's text after its first "." (all of it without one): what identifies
// the item. For a count without a point that is a blank, the name and its closing blank.
QString namePart(const QString& rowText);

class Inventory
{
public:
    const QList<InventoryRow>& rows() const { return m_rows; }
    int invMax() const { return m_invMax; }

    // The first real row whose name part, upper-cased, is key and whose count is at least
    // atLeast; invMax + 1 when there is none. Found through an index of the name parts,
    // kept as rows come and go, so a thousand items cost no more to search than one.
    int findRow(const QString& key, qint32 atLeast = std::numeric_limits<qint32>::min()) const;

    // About what the rows take in memory, as the allocator gives it out: the list's room, a
    // row's text and the upper-cased copy its index entry is found by, and for each row the
    // two allocations' overhead and its share of the index's table. Kept as the rows change.
    qint64 heldBytes() const { return m_heldBytes; }

private:
    friend GameEvent gainItem(Inventory&, QStringView);
    friend std::optional<GameEvent> loseItem(Inventory&, QStringView);
    friend GameEvent loseAll(Inventory&, QStringView);
    friend void clearInventory(Inventory&);
    void insertRow(int row, InventoryRow added);
    void setRowText(InventoryRow& row, QString text);
    void removeRow(int row);
    void removeItemRows();
    void countHeldBytes(); // after the rows changed
    // A new item's row, the last, indexed by key, its name part upper-cased, or none when
    // that does not begin with a blank.
    void indexNewRow(std::optional<QString> key);
    int scan(const QString& key, qint32 atLeast) const;

    QList<InventoryRow> m_rows;
    int m_invMax = -1;
    qint64 m_textSize = 0; // of every row
    qint64 m_heldBytes = 0;
    // Every search key begins with a blank, and so does the name part of every row it can
    // find: those rows are indexed by name part. Rows of one name part are nearly always
    // one row; names held by more rows (count texts with a point can make them) are
    // searched row by row. The index names a row by the serial number it was given when
    // gained, which stays when rows before it go: items are only ever added last, so the
    // serials of rows 0..invMax ascend, and a row's place is found among them by halving.
    QHash<QString, quint64> m_firstRow;
    QSet<QString> m_severalRows;
    QList<quint64> m_serials; // of rows 0..invMax
    quint64 m_nextSerial = 0;
};

inline int findRow(const Inventory& inventory, const QString& key,
                   qint32 atLeast = std::numeric_limits<qint32>::min())
{
    return inventory.findRow(key, atLeast);
}

// The name of the item of an "inv+" or "inv-" argument ("count,name" or "name"), and the key
// it is searched by: a blank and the name, upper-cased.
QStringView itemName(QStringView argument);
QString itemKey(QStringView argument);
// Its count text, before the first comma; none without a comma.
std::optional<QStringView> itemCountText(QStringView argument);

// "inv+", "inv-" and "invkill" with their argument. Each changes the rows and gives the
// event the reader is then told of; "inv-" of an item not held changes and says nothing.
GameEvent gainItem(Inventory& inventory, QStringView text);
std::optional<GameEvent> loseItem(Inventory& inventory, QStringView text);
GameEvent loseAll(Inventory& inventory, QStringView text);

// New game and Load quest: the items go, the blank rows stay and one more is added.
void clearInventory(Inventory& inventory);

} // namespace tarnwick
