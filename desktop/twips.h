// twips.h: the windows were laid out in twips; on screen 15 twips make a pixel (Qt's
// high-DPI scaling takes care of larger screens).
#pragma once

#include <QRect>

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

} // namespace tarnwick
