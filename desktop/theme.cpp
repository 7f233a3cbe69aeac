// SPDX-License-Identifier: GPL-3.0-or-later
// theme.cpp: the palettes and the style they are drawn with. The desktop's palette and
// style are noted before the first change, so that "as the system" can always go back to them.
#include "desktop/theme.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>

#include <memory>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

struct Desktop
{
    QPalette palette;
    QString style;
    QPalette toolTips;
};

const Desktop& desktopLook()
{
    static const Desktop look{QApplication::palette(), QApplication::style()->name(),
                              QToolTip::palette()};
    return look;
}

std::optional<Theme>& current() // nothing until the first theme is applied
{
    static std::optional<Theme> theme;
    return theme;
}

// The style every window is drawn with: the desktop's, or Fusion (which draws with the
// palette alone) for a chosen theme, with what the program needs of any style. Style sheets
// would do the same for single widgets, but a widget with one keeps the colours it had
// when a theme changes.
class ProgramStyle : public QProxyStyle
{
public:
    explicit ProgramStyle(const QString& base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*'; // every character of a password is shown as a "*"
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // A style draws a menu's edge (with its panel, or as a frame of its own) a little
        // darker than the window: on a dark palette that is no edge at all, over the window
        // or a dark desktop.
        const bool menuEdge = element == PE_PanelMenu || element == PE_FrameMenu;
        if (menuEdge && option->palette.color(QPalette::Window).lightness() < 128) {
            painter->save();
            painter->setPen(option->palette.color(QPalette::Light));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }
};

QPalette darkPalette()
{
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xe6, 0xe6, 0xe6);
    const QColor button(0x3a, 0x3a, 0x3a), accent(0x3d, 0x7a, 0xc8);
    // Disabled captions ("Velmora" in a free slot) stay readable: about 4.5:1 on a button.
    const QColor disabled(0xa0, 0xa0, 0xa0);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x80, 0x80));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(120));
    p.setColor(QPalette::Mid, button.darker(120));
    p.setColor(QPalette::Dark, button.darker(180));
    p.setColor(QPalette::Shadow, Qt::black);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Button, window);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}

} // namespace

QString themeName(Theme theme)
{
    switch (theme) {
    case Theme::Light:
        return u"light"_s;
    case Theme::Dark:
        return u"dark"_s;
    case Theme::System:
        break;
    }
    return u"system"_s;
}

std::optional<Theme> themeNamed(const QString& name)
{
    for (const Theme theme : {Theme::System, Theme::Light, Theme::Dark})
        if (themeName(theme) == name)
            return theme;
    return std::nullopt;
}

QPalette themePalette(Theme theme)
{
    switch (theme) {
    case Theme::Light: {
        // The style's own light colours, whatever the desktop uses.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
        return fusion ? fusion->standardPalette() : desktopLook().palette;
    }
    case Theme::Dark:
        return darkPalette();
    case Theme::System:
        break;
    }
    return desktopLook().palette;
}

void applyTheme(Theme theme)
{
    const Desktop& look = desktopLook();
    if (theme == current())
        return;
    current() = theme;
    // A desktop style may draw with colours of its own; Fusion draws with the palette.
    QApplication::setStyle(new ProgramStyle(theme == Theme::System ? look.style : u"Fusion"_s));
    const QPalette palette = themePalette(theme);
    QApplication::setPalette(palette);
    QToolTip::setPalette(theme == Theme::System ? look.toolTips : palette);
}

} // namespace tarnwick
