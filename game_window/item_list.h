// SPDX-License-Identifier: GPL-3.0-or-later
// item_list.h: ItemList, a list whose first rows are items and the rest blank rows kept after
// them: all are shown, and only the items are offered to a screen reader.
#pragma once

#include <QListWidget>

namespace tarnwick {

class ItemList : public QListWidget
{
public:
    explicit ItemList(QWidget* parent);

    // Rows 0 to items - 1 are items, told to a screen reader as rows that came or went.
    void setItemCount(int items);
    int itemCount() const;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    int m_items = 0;
};

} // namespace tarnwick
