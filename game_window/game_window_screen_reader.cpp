// SPDX-License-Identifier: GPL-3.0-or-later
// game_window_screen_reader.cpp: what the game window tells a screen reader: after a turn the
// new text, the inventory and the choices, announced once the window is active; and on every
// way back into the window (a dialog, a box, another of the player's windows) the window
// active again with the focus on the first choice; F10 and a lone Alt to the menus.
#include "game_window/game_window.h"

#include "game_window/inventory_words.h"
#include "game_window/item_list.h"
#include "game_window/narrative_view.h"
#include "game_window/turn_announcement.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

namespace tarnwick {

namespace {

// How long the window manager is given to make the window active before it is made so.
constexpr std::chrono::milliseconds activationWait{300};

} // namespace

void GameWindow::tellTurn(const TurnReport& report)
{
    const TurnAnnouncement words = announceTurn(report, m_session.state(), m_shownText);
    // An empty inventory always says so; a full one what this turn did to it, or what it holds.
    const QList<InventoryRow>& rows = m_session.state().rows();
    const bool empty = m_session.state().invMax() < 0;
    m_inventory->setAccessibleDescription(
        empty || words.inventory.isEmpty() ? inventoryContents(rows) : words.inventory);
    m_announcement = words.said();
    m_announcementDue = true;
    focusFirstChoice();
    announceWhenActive();
}

void GameWindow::announceWhenActive()
{
    // A screen reader says the window and its focus when the window becomes active; the
    // announcement comes after them, or it would be cut short.
    if (!m_announcementDue || !isVisible() || !isActiveWindow())
        return;
    m_announcementDue = false;
    if (!m_announcement.isEmpty())
        m_announcer->announce(m_announcement);
}

void GameWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    watchAltReplays();   // the window system's window is there now
    takeTheReaderBack(); // from the login or the About window, or at the start
}

void GameWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &GameWindow::announceWhenActive);
}

namespace {

// Sees every dialog and box of the game window close: the reader is back in the game.
class DialogEnds : public QObject
{
public:
    explicit DialogEnds(GameWindow* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            const auto* dialog = qobject_cast<const QDialog*>(watched);
            if (dialog && dialog->parentWidget() && dialog->parentWidget()->window() == m_window)
                // Once the dialog's own events are done: the window manager's first.
                QTimer::singleShot(0, m_window, &GameWindow::takeTheReaderBack);
        }
        return false;
    }

private:
    GameWindow* m_window;
};

// Lets a lone Alt leave the menu bar as it put it. Under a screen reader Qt hands each key to the
// reader first and delivers it again, posted, once the reader has answered; QMenuBar has
// acted on the real Alt already, and when the answer comes after Alt was let go, the second
// press and release take the menu bar out of its keyboard mode at once.
class AltDeliveredOnce : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        return key && !event->spontaneous() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt;
    }
};

} // namespace

void GameWindow::watchAltReplays()
{
    // The keys come to the window system's window first, and are delivered again there.
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(m_altDeliveredOnce);
}

void GameWindow::watchDialogs()
{
    qApp->installEventFilter(new DialogEnds(this));
    m_altDeliveredOnce = new AltDeliveredOnce(this);
    // F10 opens the first menu, as on the rest of the desktop (Qt leaves the key free).
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(menuBar()->actions().value(0)); });
}

void GameWindow::takeTheReaderBack()
{
    if (!isVisible() || QApplication::activeModalWidget())
        return; // hidden (at start-up), or still behind a dialog: it comes back later
    focusFirstChoice();
    if (!isActiveWindow()) {
        // Keys may already reach the window while Qt, and so a screen reader, still counts
        // it as inactive: it is asked for, and made active when the window manager does not.
        raise();
        activateWindow();
        QTimer::singleShot(activationWait, this, &GameWindow::makeActive);
        return;
    }
    announceWhenActive();
}

void GameWindow::makeActive()
{
    if (!isVisible() || isActiveWindow() || QApplication::activeModalWidget())
        return;
    QApplication::setActiveWindow(this);
    // Qt tells a screen reader only of the activations the window system reports.
    QAccessible::State active;
    active.active = true;
    QAccessibleStateChangeEvent event(this, active);
    QAccessible::updateAccessibility(&event);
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
        // The focus stays, but on another choice (or the same one after a turn): told as if
        // it came there, for the screen readers that say it again.
        QAccessibleEvent event(first, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
    first->setFocus(Qt::OtherFocusReason);
}

} // namespace tarnwick
