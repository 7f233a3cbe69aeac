// SPDX-License-Identifier: GPL-3.0-or-later
// twips.h: the windows were laid out in twips; on screen 15 twips make a pixel (Qt's
// high-DPI scaling takes care of larger screens).
#pragma once

#include <QFont>
#include <QRect>

#include <cmath>

namespace tarnwick {

inline constexpr int twipsPerPixel = 15;
constexpr int px(int twips)
{
    return twips / twipsPerPixel;
}
inline QRect twipRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// The layouts were made for an 8-point interface font on a 96-dpi screen. A layout drawn
// with a larger font (a zoom, a desktop with larger fonts) grows with it, so that what fitted
// there fits still: factor 1 is the layout as made, 2 twice as large.
class LayoutScale
{
public:
    explicit constexpr LayoutScale(double factor = 1.0) : m_factor(factor) {}
    // The scale at which font, shown at dpi dots per inch, is as large to the layout as an
    // 8-point font at 96 dpi was.
    static LayoutScale forFont(const QFont& font, int dpi)
    {
        const double pixels =
            font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
        return LayoutScale(pixels / (8.0 * 96 / 72));
    }

    double factor() const { return m_factor; }
    int px(int twips) const { return int(std::lround(twips * m_factor / twipsPerPixel)); }
    QRect rect(const QRect& twips) const
    {
        return QRect(px(twips.left()), px(twips.top()), px(twips.width()), px(twips.height()));
    }

private:
    double m_factor;
};

} // namespace tarnwick
