// SPDX-License-Identifier: GPL-3.0-or-later
// item_list.cpp: the item list and what a screen reader finds of it: a list of its items, each
// a row with its text, never the blank rows after them (a reader would count them and step
// onto silence).
#include "game_window/item_list.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace tarnwick {

namespace {

// One row, found again by its index: the list is filled anew after a turn, the row stays.
class AccessibleRow : public QAccessibleInterface
{
public:
    AccessibleRow(ItemList* list, int row) : m_list(list), m_row(row) {}

    bool isValid() const override { return m_list && m_row < m_list->itemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_list.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text kind) const override
    {
        const QListWidgetItem* item = isValid() ? m_list->item(m_row) : nullptr;
        return item && kind == QAccessible::Name ? item->text() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::State state() const override;

private:
    QPointer<ItemList> m_list;
    int m_row;
};

QRect AccessibleRow::rect() const
{
    const QListWidgetItem* item = isValid() ? m_list->item(m_row) : nullptr;
    if (!item)
        return QRect();
    const QRect shown = m_list->visualItemRect(item);
    return QRect(m_list->viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

QAccessible::State AccessibleRow::state() const
{
    QAccessible::State state;
    const QListWidgetItem* item = isValid() ? m_list->item(m_row) : nullptr;
    if (!item) {
        state.invalid = true;
        return state;
    }
    state.selectable = state.focusable = true;
    state.selected = item->isSelected();
    state.focused = m_list->hasFocus() && m_list->currentRow() == m_row;
    state.invisible = !m_list->isVisible();
    return state;
}

// The list with its items for children. A row's interface is made when first asked for and
// kept, so a screen reader finds the same row again after the list was filled anew.
class AccessibleItemList : public QAccessibleWidget
{
public:
    explicit AccessibleItemList(ItemList* list) : QAccessibleWidget(list, QAccessible::List) {}
    ~AccessibleItemList() override
    {
        for (QAccessible::Id id : m_rows)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return list()->itemCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (m_rows.size() <= index)
            m_rows << QAccessible::registerAccessibleInterface(
                new AccessibleRow(list(), int(m_rows.size())));
        return QAccessible::accessibleInterface(m_rows[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount() && i < m_rows.size(); ++i)
            if (QAccessible::accessibleInterface(m_rows[i]) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
        return child(list()->row(list()->itemAt(at)));
    }
    QAccessibleInterface* focusChild() const override
    {
        return list()->hasFocus() ? child(list()->currentRow()) : nullptr;
    }

private:
    ItemList* list() const { return static_cast<ItemList*>(widget()); }

    mutable QList<QAccessible::Id> m_rows;
};

QAccessibleInterface* itemListFactory(const QString&, QObject* object)
{
    auto* list = dynamic_cast<ItemList*>(object);
    return list ? new AccessibleItemList(list) : nullptr;
}

void tell(ItemList* list, QAccessible::Event kind, int row)
{
    QAccessibleEvent event(list, kind);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

} // namespace

ItemList::ItemList(QWidget* parent) : QListWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(&itemListFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // With a screen reader listening, Qt makes the list's interface as QListWidget's
    // constructor sets up its model, before this is an ItemList: that one is dropped, so
    // the next question makes this list's own.
    if (QAccessible::isActive())
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this);
            made && !dynamic_cast<AccessibleItemList*>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void ItemList::setItemCount(int items)
{
    const int before = m_items;
    // A row that went is told while it is still there to be told of; one that came once it is.
    for (int row = before - 1; row >= items; --row)
        tell(this, QAccessible::ObjectDestroyed, row);
    m_items = std::max(items, 0);
    for (int row = before; row < m_items; ++row)
        tell(this, QAccessible::ObjectCreated, row);
    for (int row = 0; row < std::min(before, m_items); ++row)
        tell(this, QAccessible::NameChanged, row); // filled anew: its text may be another
}

int ItemList::itemCount() const
{
    return m_items;
}

QModelIndex ItemList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The keys stay on the items: a blank row after them is nothing to read.
    const QModelIndex next = QListWidget::moveCursor(action, modifiers);
    if (next.row() < m_items)
        return next;
    return m_items > 0 ? model()->index(m_items - 1, 0) : QModelIndex();
}

} // namespace tarnwick
