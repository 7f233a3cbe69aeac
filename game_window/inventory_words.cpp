// SPDX-License-Identifier: GPL-3.0-or-later
// inventory_words.cpp: the inventory in words.
#include "game_window/inventory_words.h"

#include "interpreter/upper_case.h"

#include <QHash>
#include <QStringList>

#include <cstdlib>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString emptyInventory = u"Инвентарь пуст"_s;

// The items of a list, each with its whole count, in the order of the list.
struct Items
{
    QStringList keys;
    QHash<QString, QString> names;
    QHash<QString, qint64> counts;

    explicit Items(const QList<InventoryRow>& rows)
    {
        for (const InventoryRow& row : rows) {
            if (row.text.isEmpty())
                continue; // a blank row after the items
            const QString key = upperCase(namePart(row.text));
            if (!counts.contains(key)) {
                keys << key;
                names.insert(key, namePart(row.text).trimmed());
            }
            counts[key] += row.count;
        }
    }
};

QString item(const QString& name, qint64 count)
{
    return u"%1, %2"_s.arg(name, pieces(count));
}

QString told(const QString& heading, const QStringList& items)
{
    return items.isEmpty() ? QString() : heading + items.join(u"; "_s);
}

} // namespace

QString pieces(qint64 count)
{
    // The form follows the last two digits: 1, 21, 101 штука; 2-4, 22-24 штуки; 11-14 and
    // the rest штук.
    const qint64 tens = std::abs(count) % 100;
    const qint64 ones = tens % 10;
    const char16_t* word = u"штук";
    if (ones == 1 && tens != 11)
        word = u"штука";
    else if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        word = u"штуки";
    return u"%1 %2"_s.arg(count).arg(QStringView(word));
}

QString inventoryChange(const QList<InventoryRow>& before, const QList<InventoryRow>& after)
{
    // Only counts matter: a row that goes at zero lost nothing more than its count said.
    const Items was(before);
    const Items is(after);
    QStringList keys = was.keys;
    for (const QString& key : is.keys)
        if (!was.counts.contains(key))
            keys << key;
    QStringList gained;
    QStringList lost;
    for (const QString& key : keys) {
        const qint64 change = is.counts.value(key) - was.counts.value(key);
        const QString name = is.names.value(key, was.names.value(key));
        if (change != 0)
            (change > 0 ? gained : lost) << item(name, std::abs(change));
    }
    QStringList sentences;
    for (const QString& sentence : {told(u"Получено: "_s, gained), told(u"Потеряно: "_s, lost)})
        if (!sentence.isEmpty())
            sentences << sentence;
    return sentences.join(u". "_s);
}

QString inventoryContents(const QList<InventoryRow>& rows)
{
    const Items held(rows);
    QStringList items;
    for (const QString& key : held.keys)
        items << item(held.names.value(key), held.counts.value(key));
    return items.isEmpty() ? emptyInventory : told(u"В инвентаре: "_s, items);
}

} // namespace tarnwick
