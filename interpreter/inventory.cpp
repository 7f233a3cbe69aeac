// SPDX-License-Identifier: GPL-3.0-or-later
// inventory.cpp: the reader's items.
#include "interpreter/inventory.h"

#include "interpreter/numbers.h"
#include "interpreter/text_places.h"
#include "interpreter/upper_case.h"

#include <algorithm>
#include <optional>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString pieces = u"шт. "_s;

// "count, name" or "name" alone.
struct ItemArgument
{
    bool hasCount;
    QString head; // the count text, before the first comma
    QString tail; // the name: after the first comma, or the whole argument
    explicit ItemArgument(QStringView text)
    {
        const qsizetype comma = text.indexOf(u',');
        hasCount = comma >= 0;
        if (hasCount)
            head = text.first(comma).toString();
        tail = itemName(text).toString();
    }
    // The amount of this statement, as a row's text begins with it.
    QString amount() const { return hasCount ? head + pieces : onePiece(); }
    QString key() const
    {
        QString key(tail.size() + 1, Qt::Uninitialized);
        QChar* d = key.data();
        d[0] = u' ';
        for (qsizetype i = 0; i < tail.size(); ++i)
            d[i + 1] = upperCase(tail[i]);
        return key;
    }
    // The name part of a new row's text, "count" + pieces + tail: a blank and the name
    // when the count text holds no point (the point of the pieces is the first).
    bool keyIsNamePart() const { return !hasCount || findChar(head, u'.') < 0; }
    static const QString& onePiece()
    {
        static const QString one = u"1"_s + pieces;
        return one;
    }
};

// The upper-cased name part of a row when it begins with a blank: the key it is found by.
std::optional<QString> indexKey(const QString& rowText)
{
    QString key = upperCase(namePart(rowText));
    if (!key.startsWith(u' '))
        return std::nullopt;
    return key;
}

} // namespace

QStringView itemName(QStringView argument)
{
    return argument.sliced(argument.indexOf(u',') + 1); // without a comma, from 0: all of it
}

QString itemKey(QStringView argument)
{
    return ItemArgument(argument).key();
}

std::optional<QStringView> itemCountText(QStringView argument)
{
    const qsizetype comma = argument.indexOf(u',');
    return comma < 0 ? std::nullopt : std::optional(argument.first(comma));
}

QString namePart(const QString& rowText)
{
    return rowText.sliced(rowText.indexOf(u'.') + 1); // without a point, from 0
}

int Inventory::scan(const QString& key, qint32 atLeast) const
{
    // Rows 0..invMax + 1 are read; the last is the blank row, whose name part never equals
    // a key.
    for (int i = 0; i <= m_invMax && i < m_rows.size(); ++i)
        if (m_rows[i].count >= atLeast && upperCase(namePart(m_rows[i].text)) == key)
            return i;
    return m_invMax + 1;
}

int Inventory::findRow(const QString& key, qint32 atLeast) const
{
    if (!key.startsWith(u' ') || m_severalRows.contains(key))
        return scan(key, atLeast);
    const auto found = m_firstRow.constFind(key);
    if (found == m_firstRow.constEnd())
        return m_invMax + 1;
    const int row = int(std::lower_bound(m_serials.cbegin(), m_serials.cend(), found.value()) -
                        m_serials.cbegin());
    if (m_rows[row].count < atLeast)
        return m_invMax + 1; // the only row of that name has too few
    return row;
}

void Inventory::indexNewRow(std::optional<QString> key)
{
    const quint64 serial = m_nextSerial++;
    m_serials.append(serial);
    if (!key || m_severalRows.contains(*key))
        return;
    if (m_firstRow.contains(*key)) {
        m_firstRow.remove(*key);
        m_severalRows.insert(*std::move(key));
    } else {
        m_firstRow.insert(*std::move(key), serial);
    }
}

void Inventory::insertRow(int row, InventoryRow added)
{
    m_textSize += added.text.size();
    m_rows.insert(row, std::move(added));
    countHeldBytes();
}

void Inventory::setRowText(InventoryRow& row, QString text)
{
    m_textSize += text.size() - row.text.size();
    row.text = std::move(text);
    countHeldBytes();
}

void Inventory::removeRow(int row)
{
    // A name held by several rows stays searched row by row: it seldom comes.
    if (const std::optional<QString> key = indexKey(m_rows[row].text))
        m_firstRow.remove(*key);
    m_serials.removeAt(row); // the first or the last in no time, as with the rows
    m_textSize -= m_rows[row].text.size();
    m_rows.removeAt(row);
    countHeldBytes();
    --m_invMax;
}

void Inventory::countHeldBytes()
{
    constexpr qint64 perRow = 128;
    m_heldBytes = m_rows.capacity() * qint64(sizeof(InventoryRow)) + m_rows.size() * perRow +
                  m_textSize * 2 * qint64(sizeof(QChar));
}

void Inventory::removeItemRows()
{
    // Row 0 removed invMax + 1 times: the blank rows after the items stay.
    const qsizetype items = std::min<qsizetype>(m_invMax + 1, m_rows.size());
    for (qsizetype i = 0; i < items; ++i)
        m_textSize -= m_rows[i].text.size();
    m_rows.remove(0, items);
    countHeldBytes();
    m_invMax = -1;
    m_firstRow.clear();
    m_severalRows.clear();
    m_serials.clear();
}

GameEvent gainItem(Inventory& inventory, QStringView text)
{
    const ItemArgument item(text);
    const QString key = item.key();
    const int row = inventory.findRow(key);
    if (row > inventory.m_invMax) {
        inventory.m_invMax = row;
        // Without a comma the name is all of the argument.
        const QString& count = item.hasCount ? item.head : ItemArgument::onePiece();
        QString rowText;
        rowText.reserve(count.size() + pieces.size() + item.tail.size());
        rowText.append(count);
        if (item.hasCount)
            rowText.append(pieces);
        rowText.append(item.tail);
        inventory.insertRow(
            row, InventoryRow{std::move(rowText),
                              item.hasCount ? roundToInt32(leadingNumber(item.head)) : 1});
        inventory.indexNewRow(item.keyIsNamePart() ? std::optional(key)
                                                   : indexKey(inventory.m_rows[row].text));
    } else {
        // The row keeps the name part it was found by: a blank and the name.
        InventoryRow& held = inventory.m_rows[row];
        // Counts stay within 32 bits: a sum beyond that stops at the end of the range.
        held.count =
            roundToInt32(double(held.count) + (item.hasCount ? leadingNumber(item.head) : 1.0));
        inventory.setRowText(held, QString::number(held.count) + pieces + item.tail);
    }
    return {GameEvent::Kind::ItemGained, item.amount(), item.tail};
}

std::optional<GameEvent> loseItem(Inventory& inventory, QStringView text)
{
    const ItemArgument item(text);
    const int row = inventory.findRow(item.key());
    if (row > inventory.m_invMax)
        return std::nullopt;
    InventoryRow& held = inventory.m_rows[row];
    held.count =
        roundToInt32(double(held.count) - (item.hasCount ? leadingNumber(item.head) : 1.0));
    inventory.setRowText(held, QString::number(held.count) + pieces + item.tail);
    if (held.count <= 0)
        inventory.removeRow(row);
    return GameEvent{GameEvent::Kind::ItemLost, item.amount(), item.tail};
}

GameEvent loseAll(Inventory& inventory, QStringView text)
{
    const int row = inventory.findRow(upperCase(text));
    if (row > inventory.m_invMax) {
        inventory.removeItemRows();
        return {GameEvent::Kind::EverythingLost, {}, {}};
    }
    inventory.removeRow(row);
    return {GameEvent::Kind::AllOfItemLost, {}, text.sliced(text.indexOf(u',') + 1).toString()};
}

void clearInventory(Inventory& inventory)
{
    inventory.removeItemRows();
    inventory.insertRow(0, InventoryRow{});
}

} // namespace tarnwick
