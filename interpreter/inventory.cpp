// inventory.cpp: the reader's items.
#include "inventory.h"

#include "text_helpers.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString pieces = u"шт. "_s;
const QString gainedTitle = u"Ты получил предмет"_s;
const QString gainedPrompt = u"Ты получил "_s;
const QString lostTitle = u"Ты отдал предмет"_s;
const QString lostPrompt = u"Ты отдал "_s;
const QString lostEverythingPrompt = u"Ты отдал всё!!!"_s;
const QString lostEverythingTitle = u"НЕ-Е-ЕТ !!!"_s;
const QString lostAllOfPrompt = u"Ты отдал все "_s;

// "count, name" or "name" alone.
struct ItemArgument
{
    bool hasCount;
    QString head; // the count text, before the first comma
    QString tail; // the name: after the first comma, or the whole argument
    explicit ItemArgument(QStringView text)
    {
        const qsizetype pos = InStr(text, u",");
        hasCount = pos > 0;
        head = Left(text, pos - 1);
        tail = Right(text, Len(text) - pos);
    }
    // How the messages name the amount of this statement.
    QString amount() const { return hasCount ? head + pieces : u"1"_s + pieces; }
    QString key() const { return u" "_s + UCase(tail); }
};

void removeItemRows(Inventory& inventory)
{
    // Row 0 removed InvMax + 1 times: the blank rows after the items stay.
    inventory.rows.remove(0, std::min<qsizetype>(inventory.InvMax + 1, inventory.rows.size()));
    inventory.InvMax = -1;
}

} // namespace

QString namePart(const QString& rowText)
{
    return Mid(rowText, InStr(rowText, u".") + 1);
}

int findRow(const Inventory& inventory, const QString& key, qint32 atLeast)
{
    // Rows 0..InvMax + 1 are read; the last is the blank row, whose name part never equals
    // a key.
    const QList<InventoryRow>& rows = inventory.rows;
    for (int i = 0; i <= inventory.InvMax && i < rows.size(); ++i)
        if (rows[i].count >= atLeast && UCase(namePart(rows[i].text)) == key)
            return i;
    return inventory.InvMax + 1;
}

MessageBoxRequest GainItem(Inventory& inventory, QStringView text)
{
    const ItemArgument item(text);
    const int row = findRow(inventory, item.key());
    if (row > inventory.InvMax) {
        inventory.InvMax = row;
        inventory.rows.insert(
            row, item.hasCount ? InventoryRow{item.head + pieces + item.tail, CLng(Val(item.head))}
                               : InventoryRow{u"1"_s + pieces + text.toString(), 1});
    } else {
        InventoryRow& held = inventory.rows[row];
        // Counts stay within 32 bits: a sum beyond that stops at the end of the range.
        held.count = CLng(double(held.count) + (item.hasCount ? Val(item.head) : 1.0));
        held.text = CStr(held.count) + pieces + item.tail;
    }
    return {gainedPrompt + item.amount() + item.tail, gainedTitle};
}

std::optional<MessageBoxRequest> LoseItem(Inventory& inventory, QStringView text)
{
    const ItemArgument item(text);
    const int row = findRow(inventory, item.key());
    if (row > inventory.InvMax)
        return std::nullopt;
    InventoryRow& held = inventory.rows[row];
    held.count = CLng(double(held.count) - (item.hasCount ? Val(item.head) : 1.0));
    held.text = CStr(held.count) + pieces + item.tail;
    if (held.count <= 0) {
        inventory.rows.removeAt(row);
        --inventory.InvMax;
    }
    return MessageBoxRequest{lostPrompt + item.amount() + item.tail, lostTitle};
}

MessageBoxRequest LoseAll(Inventory& inventory, QStringView text)
{
    const int row = findRow(inventory, UCase(text));
    if (row > inventory.InvMax) {
        removeItemRows(inventory);
        return {lostEverythingPrompt, lostEverythingTitle};
    }
    inventory.rows.removeAt(row);
    --inventory.InvMax;
    return {lostAllOfPrompt + Right(text, Len(text) - InStr(text, u",")), lostTitle};
}

void ClearInventory(Inventory& inventory)
{
    removeItemRows(inventory);
    inventory.rows.insert(0, InventoryRow{});
}

} // namespace tarnwick
