// SPDX-License-Identifier: GPL-3.0-or-later
// inventory_change.cpp: what a turn did to the inventory, in words.
#include "inventory_change.h"

#include "upper_case.h"

#include <QHash>
#include <QStringList>

#include <cstdlib>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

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

QString told(const QString& heading, const QStringList& items)
{
    return items.isEmpty() ? QString() : heading + items.join(u"; "_s);
}

} // namespace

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
            (change > 0 ? gained : lost) << u"%1, %2 шт."_s.arg(name).arg(std::abs(change));
    }
    QStringList sentences;
    for (const QString& sentence : {told(u"Получено: "_s, gained), told(u"Потеряно: "_s, lost)})
        if (!sentence.isEmpty())
            sentences << sentence;
    return sentences.join(u' ');
}

} // namespace tarnwick
