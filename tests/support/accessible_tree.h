// SPDX-License-Identifier: GPL-3.0-or-later
// accessible_tree.h: what a screen reader finds of a window, read through Qt's accessibility
// interfaces as the bus reads them. (The offscreen platform sends no accessibility events:
// what a turn tells is seen on the bus, in tests/app/screen_reader_bus.py.)
#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace tarnwick::test {

struct Accessible
{
    QAccessible::Role role;
    QString name;
    QString description;
    QObject* object;
};

// Every node under widget's accessibility, widget's own first, depth first.
inline QList<Accessible> accessibleTree(QWidget* widget)
{
    QList<Accessible> nodes;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        nodes.append({node->role(), node->text(QAccessible::Name),
                      node->text(QAccessible::Description), node->object()});
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* child = node->child(i))
                walk(child);
    };
    walk(QAccessible::queryAccessibleInterface(widget));
    return nodes;
}

inline QStringList namesOf(const QList<Accessible>& nodes, QAccessible::Role role)
{
    QStringList names;
    for (const Accessible& node : nodes)
        if (node.role == role)
            names << node.name;
    return names;
}

inline bool contains(const QList<Accessible>& nodes, const QObject* object)
{
    for (const Accessible& node : nodes)
        if (node.object == object)
            return true;
    return false;
}

} // namespace tarnwick::test
