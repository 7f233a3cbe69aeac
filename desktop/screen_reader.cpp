// SPDX-License-Identifier: GPL-3.0-or-later
// screen_reader.cpp: windows and panels that leave some of their children out of what a
// screen reader finds.
#include "desktop/screen_reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QWidget>

namespace tarnwick {

namespace {

constexpr char leavesOutProperty[] = "tarnwickLeavesOutUnoffered";
constexpr char notOfferedProperty[] = "tarnwickNotOffered";

QAccessible::Role roleOf(const QWidget* widget)
{
    if (!widget->isWindow())
        return QAccessible::Pane;
    return qobject_cast<const QDialog*>(widget) ? QAccessible::Dialog : QAccessible::Window;
}

// A window or panel as Qt offers it, less the children not offered: a screen reader walking
// the tree never meets them, and no index counts them.
class PanelLeavingOut : public QAccessibleWidget
{
public:
    explicit PanelLeavingOut(QWidget* panel) : QAccessibleWidget(panel, roleOf(panel)) {}

    int childCount() const override { return int(offered().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = offered();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(offered().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> offered() const
    {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow() && offeredToScreenReader(child))
                children << child;
        }
        return children;
    }
};

QAccessibleInterface* panelFactory(const QString&, QObject* object)
{
    // Only the widgets so marked; every other widget keeps Qt's own accessibility.
    if (!object || !object->isWidgetType() || !object->property(leavesOutProperty).toBool())
        return nullptr;
    return new PanelLeavingOut(static_cast<QWidget*>(object));
}

} // namespace

void leaveOutUnoffered(QWidget* panel)
{
    static const bool installed = [] {
        QAccessible::installFactory(&panelFactory);
        return true;
    }();
    Q_UNUSED(installed);
    panel->setProperty(leavesOutProperty, true);
}

bool offeredToScreenReader(const QWidget* widget)
{
    return !widget->property(notOfferedProperty).toBool();
}

void offerToScreenReader(QWidget* widget, bool offered)
{
    if (offeredToScreenReader(widget) == offered)
        return;
    widget->setProperty(notOfferedProperty, !offered);
    // To a screen reader the widget comes into its panel or leaves it.
    QAccessibleEvent event(widget,
                           offered ? QAccessible::ObjectCreated : QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&event);
}

} // namespace tarnwick
