// SPDX-License-Identifier: GPL-3.0-or-later
// game_window_zoom.cpp: how large the game window is drawn and where it stands on the screen.
// Every control keeps its place in twips; a zoom step sets the font, and the layout grows
// with the font.
#include "game_window.h"

#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <QWindow>

namespace tarnwick {

namespace {

// The chrome of the window the layouts were made for: frame, caption bar and menu bar
// take 660 twips of the outer height, so 3420 leaves 2760 (up to the third row of
// buttons) and 4620 leaves 3960 (the whole laid-out inner area).
constexpr int chromeTwips = 660;
constexpr int innerWidthTwips = 6930;
constexpr int wheelStep = 120; // eighths of a degree: one notch of a mouse wheel

} // namespace

int GameWindow::clientHeight() const
{
    return m_scale.px(m_session.state().height - chromeTwips);
}

QFont GameWindow::zoomedFont(int zoom) const
{
    QFont font = m_baseFont;
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, m_baseFont.pixelSize() * zoom / 100));
    else
        font.setPointSizeF(m_baseFont.pointSizeF() * zoom / 100);
    return font;
}

QSize GameWindow::windowSizeAt(int zoom) const
{
    const QFont font = zoomedFont(zoom);
    const LayoutScale scale = LayoutScale::forFont(font, logicalDpiY());
    // The menu bar keeps its margins around a line of the other font; the window manager's
    // frame (none until the window is first shown) stays as it is.
    const int menuBar = this->menuBar()->sizeHint().height() -
                        QFontMetrics(this->menuBar()->font()).height() +
                        QFontMetrics(font).height();
    const QMargins frame = frameMargins();
    return QSize(scale.px(innerWidthTwips) + frame.left() + frame.right(),
                 scale.px(tallHeight - chromeTwips) + menuBar + frame.top() + frame.bottom());
}

int GameWindow::fittingZoom(int wanted) const
{
    // The tall window is what must fit: a turn may make the window tall at any time.
    const QSize room = m_desktop.availableArea(this).size();
    int best = zoomSteps.front();
    for (const int step : zoomSteps) {
        const QSize size = windowSizeAt(step);
        if (step <= wanted && size.width() <= room.width() && size.height() <= room.height())
            best = step;
    }
    return best;
}

QList<int> GameWindow::possibleZooms() const
{
    QList<int> steps;
    for (const int step : zoomSteps)
        if (fittingZoom(step) == step)
            steps << step;
    return steps;
}

void GameWindow::setZoom(int percent)
{
    m_settings.zoom = percent;
    showZoom(fittingZoom(percent));
    emit settingsChanged();
}

void GameWindow::zoomIn()
{
    for (const int step : possibleZooms()) {
        if (step > m_zoom) {
            setZoom(step);
            return;
        }
    }
}

void GameWindow::resetZoom()
{
    setZoom(zoomSteps.front());
}

void GameWindow::zoomOut()
{
    const QList<int> steps = possibleZooms();
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (*step < m_zoom) {
            setZoom(*step);
            return;
        }
    }
}

void GameWindow::showZoom(int zoom)
{
    m_zoom = zoom;
    const QFont font = zoomedFont(zoom);
    setFont(font);
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        menu->setFont(font); // menus are windows of their own: they take no font from here
    m_scale = LayoutScale::forFont(font, logicalDpiY());
    for (const Placed& placed : m_placed)
        placed.widget->setGeometry(m_scale.rect(placed.twips));
    drawRows();
    drawChoices();
    fixSize();
    keepOnScreen();
    drawViewMenu();
}

void GameWindow::fixSize()
{
    // The reader cannot resize the window; only the turns and the zoom do.
    setFixedSize(m_scale.px(innerWidthTwips), clientHeight() + menuBar()->sizeHint().height());
}

QMargins GameWindow::frameMargins() const
{
    // The window manager's frame, as wide at every size. (frameGeometry() lags behind a
    // resize until the window manager has answered it.) A hidden window has none: the last
    // one seen is kept.
    if (const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        !frame.isNull())
        m_frame = frame;
    return m_frame;
}

void GameWindow::keepOnScreen()
{
    if (!isVisible())
        return;
    const QRect area = m_desktop.availableArea(this);
    const QRect frame = geometry().marginsAdded(frameMargins());
    if (!area.isValid() || area.contains(frame))
        return;
    move(QPoint(std::clamp(frame.left(), area.left(),
                           std::max(area.left(), area.right() + 1 - frame.width())),
                std::clamp(frame.top(), area.top(),
                           std::max(area.top(), area.bottom() + 1 - frame.height()))));
}

void GameWindow::placeOnScreen()
{
    const QRect area = m_desktop.availableArea(this);
    const std::optional<QPoint> position = m_settings.position;
    // A place the screen no longer has (another screen, another size) is forgotten.
    const QSize frame = geometry().marginsAdded(frameMargins()).size();
    // A window shown again where it was hidden is not moved: a hidden window moved within
    // the frame the window manager took away could come back shifted by that frame.
    if (position && area.contains(QRect(*position, frame))) {
        // (Once withdrawn, pos() may have lost the frame already: where it was hidden is
        // compared with what was kept then.)
        if (*position != pos() && position != m_hiddenAt)
            move(*position);
    } else if (area.isValid()) {
        move(area.center() - QRect(QPoint(), frame).center());
    }
}

void GameWindow::rememberWhereItStands()
{
    m_settings.position = pos();
    m_hiddenAt = pos();
    emit settingsChanged();
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_narrative->viewport() || event->type() != QEvent::Wheel)
        return QMainWindow::eventFilter(watched, event);
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier))
        return false; // the text scrolls
    // A touchpad turns by small amounts: a step is taken once they make a notch.
    m_wheelTurn += wheel->angleDelta().y();
    for (; m_wheelTurn >= wheelStep; m_wheelTurn -= wheelStep)
        zoomIn();
    for (; m_wheelTurn <= -wheelStep; m_wheelTurn += wheelStep)
        zoomOut();
    return true; // the text's own zoom would change its font alone
}

} // namespace tarnwick
