// SPDX-License-Identifier: GPL-3.0-or-later
// game_window_screen_reader.cpp: what the game window tells a screen reader after a turn: the
// focus on the first choice, what the inventory gained and lost, and the new text announced.
#include "game_window.h"

#include "inventory_change.h"

#include <QAccessible>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace tarnwick {

void GameWindow::tellTurn(const TurnReport& report)
{
    // The focus first: a screen reader then says the announcement over the choice's name,
    // not the other way round.
    const QString change =
        report.inventory ? inventoryChange(report.rowsBefore, m_session.state().rows()) : QString();
    m_inventory->setAccessibleDescription(change);
    focusFirstChoice();
    announceScreen(change);
}

void GameWindow::announceScreen(const QString& inventoryChange)
{
    const QString said = (m_narrative->toPlainText().trimmed() + u' ' + inventoryChange).trimmed();
    if (!said.isEmpty())
        m_announcer->announce(said);
}

void GameWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_announceWhenActive = true; // what the turn said while the window was hidden was lost
}

void GameWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !m_announceWhenActive)
        return;
    m_announceWhenActive = false;
    // After the screen reader has been told of the window and its focus, which it says
    // first; the text is said after them.
    QTimer::singleShot(0, this, [this] { announceScreen(QString()); });
}

void GameWindow::focusFirstChoice()
{
    // The slot that had the focus may hold another choice now, or none: Enter must never
    // press something the reader did not aim at.
    QWidget* first = m_narrative;
    for (QPushButton* button : m_choices) {
        if (button->isEnabled()) {
            first = button;
            break;
        }
    }
    if (first->hasFocus() && QAccessible::isActive()) {
        // The focus stays, but on another choice (or the same one after a turn): a screen
        // reader says where it stands as if it had come there.
        QAccessibleEvent event(first, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
    first->setFocus(Qt::OtherFocusReason);
}

} // namespace tarnwick
