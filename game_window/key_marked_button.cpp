// SPDX-License-Identifier: GPL-3.0-or-later
// key_marked_button.cpp: the key mark of a choice, painted over the button Qt draws.
#include "game_window/key_marked_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace tarnwick {

namespace {

// Scales the mark in setMarkFont: a 16 px window font gives a 12 px mark, a 12 pt one gives 9 pt.
constexpr double markScale = 0.75;   // of the window's font
constexpr double markStrength = 0.7; // of the caption's colour over the button's

// Mixes each channel linearly and leaves the result opaque; at 0.7, black text over a white button
// gives 0 * 0.7 + 1 * 0.3, a grey of 0.3.
QColor blended(const QColor& over, const QColor& under, double strength)
{
    return QColor::fromRgbF(float(over.redF() * strength + under.redF() * (1 - strength)),
                            float(over.greenF() * strength + under.greenF() * (1 - strength)),
                            float(over.blueF() * strength + under.blueF() * (1 - strength)));
}

} // namespace

KeyMarkedButton::KeyMarkedButton(QChar key, QWidget* parent) : QPushButton(parent), m_key(key)
{
    setMarkFont(font());
}

void KeyMarkedButton::setMarkFont(const QFont& font)
{
    m_markFont = font;
    // A font set in pixels has no point size, and a font set in points has no pixel size, so the
    // font's own unit is scaled; the 1 px floor keeps a 1 px font from giving 0.
    if (font.pixelSize() > 0)
        m_markFont.setPixelSize(std::max(1, int(font.pixelSize() * markScale)));
    else
        m_markFont.setPointSizeF(font.pointSizeF() * markScale);
    update();
}

QRect KeyMarkedButton::contentsArea() const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = QStyleOptionButton::AutoDefaultButton;
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QRect KeyMarkedButton::markRect() const
{
    const QFontMetrics metrics(m_markFont);
    // A mark 16 px high is inset 2 px.
    const int inset = std::max(1, metrics.height() / 8); // clear of the button's border
    return QRect(contentsArea().topLeft() + QPoint(inset, inset),
                 QSize(metrics.horizontalAdvance(m_key), metrics.height()));
}

QSize KeyMarkedButton::captionArea() const
{
    QStyleOptionButton option;
    option.initFrom(this);
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    const QRect contents = contentsArea();
    // The strip runs from the contents' left edge to just past the mark, which is the inset plus
    // the mark's width, e.g. 2 + 9 = 11; captionArea takes it off once for each side.
    const int strip = markRect().right() + 1 - contents.left();
    return QSize(contents.width() - margin - 2 * strip, contents.height());
}

void KeyMarkedButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setFont(m_markFont);
    // A disabled button's mark blends the disabled colours, so it dims with the caption.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(blended(palette().color(group, QPalette::ButtonText),
                           palette().color(group, QPalette::Button), markStrength));
    painter.drawText(markRect(), Qt::AlignLeft | Qt::AlignTop, QString(m_key));
}

} // namespace tarnwick
