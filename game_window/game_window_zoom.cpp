// SPDX-License-Identifier: GPL-3.0-or-later
// game_window_zoom.cpp: how large the game window is drawn and where it stands on the screen.
// Every control keeps its place in twips; a zoom step sets the font, and the layout grows
// with the font. The layout as made is the least size; the room the reader adds goes to the
// text and the inventory, at every zoom.
#include "game_window/game_window.h"

#include "game_window/narrative_view.h"

#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

namespace tarnwick {

namespace {

// The chrome of the window the layouts were made for: frame, caption bar and menu bar
// take 660 twips of the outer height, so 3420 leaves 2760 (up to the third row of
// buttons) and 4620 leaves 3960 (the whole laid-out inner area).
constexpr int chromeTwips = 660;
constexpr int innerWidthTwips = 6930;
// Added width goes to the text and the inventory as their widths share the layout's.
constexpr int textWidthTwips = 4935;
constexpr int inventoryWidthTwips = 1695;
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
    fitSize();
    drawRows();
    drawChoices();
    keepOnScreen();
    drawViewMenu();
}

QSize GameWindow::leastSize() const
{
    return QSize(m_scale.px(innerWidthTwips), clientHeight() + menuBar()->sizeHint().height());
}

void GameWindow::fitSize()
{
    const QSize least = leastSize();
    setMinimumSize(least);
    // The frame too must stay on the screen; what does not fit now is shown again when it
    // does (a smaller zoom, a short window).
    const QMargins frame = frameMargins();
    const QSize room = m_desktop.availableArea(this).size() -
                       QSize(frame.left() + frame.right(), frame.top() + frame.bottom()) - least;
    m_sizeAskedFor = least + m_settings.extraSize.boundedTo(room).expandedTo(QSize(0, 0));
    resize(m_sizeAskedFor);
    layOut();
}

void GameWindow::layOut()
{
    const QSize extra = (size() - leastSize()).expandedTo(QSize(0, 0));
    for (const Placed& placed : m_placed)
        placed.widget->setGeometry(stretched(m_scale.rect(placed.twips), placed.stretch, extra));
}

QRect GameWindow::stretched(const QRect& rect, Stretch stretch, QSize extra) const
{
    const int toText = extra.width() * textWidthTwips / (textWidthTwips + inventoryWidthTwips);
    const int toInventory = extra.width() - toText;
    switch (stretch) {
    case Stretch::Text:
        return rect.adjusted(0, 0, toText, extra.height());
    case Stretch::Inventory:
        return rect.adjusted(toText, 0, extra.width(), extra.height());
    case Stretch::Choice:
        return rect.translated(0, extra.height());
    case Stretch::Picture: // under the inventory, in its middle
        return rect.translated(toText + toInventory / 2, extra.height());
    }
    return rect;
}

void GameWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layOut();
    // Judged once the sizes settle: a window manager answers the program's own resizes late,
    // and the reader's drag comes in many steps.
    if (isVisible())
        m_keepSize->start();
}

void GameWindow::keepExtraSize()
{
    if (size() == m_sizeAskedFor)
        return; // the size the program asked for
    // The room the reader gave is theirs at every zoom and height, and at their next login.
    m_sizeAskedFor = size();
    m_settings.extraSize = (size() - leastSize()).expandedTo(QSize(0, 0));
    drawRows(); // a wider list: fewer rows need their tooltip
    emit settingsChanged();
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
    if (pos() != m_placedAt) // moved by the reader since
        m_corner = pos();
    const QRect area = m_desktop.availableArea(this);
    const QSize frame = geometry().marginsAdded(frameMargins()).size();
    if (!area.isValid())
        return;
    const QPoint at(std::clamp(m_corner->x(), area.left(),
                               std::max(area.left(), area.right() + 1 - frame.width())),
                    std::clamp(m_corner->y(), area.top(),
                               std::max(area.top(), area.bottom() + 1 - frame.height())));
    m_placedAt = at;
    if (at != pos())
        move(at);
}

void GameWindow::placeOnScreen()
{
    m_framing = false; // the moves below are not the window manager's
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
        m_corner = m_placedAt = *position;
    } else if (area.isValid()) {
        move(area.center() - QRect(QPoint(), frame).center());
        m_corner = m_placedAt = pos();
    }
    m_framing = m_placedAt.has_value();
}

void GameWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The window manager frames a window that is shown again where it finds it: when the
    // window's withdrawal reached us late, that is up and left of where it stood by the
    // frame's width and title. Once, as soon as the frame is known, it is put back.
    if (!m_framing || !isVisible() || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return; // not framed yet
    m_framing = false;
    if (pos() + QPoint(frame.left(), frame.top()) == *m_placedAt)
        move(*m_placedAt);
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
