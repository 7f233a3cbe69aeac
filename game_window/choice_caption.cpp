// SPDX-License-Identifier: GPL-3.0-or-later
// choice_caption.cpp: fitting a caption to its button.
#include "game_window/choice_caption.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <optional>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int maxLines = 2;

int linesWithRoom(const QFont& font, int height)
{
    const QFontMetricsF metrics(font);
    // The first line needs its height, each further one its line spacing.
    const int lines = 1 + int((height - metrics.height()) / metrics.lineSpacing());
    return std::clamp(lines, 1, maxLines);
}

// The caption broken at blanks (inside a word only when the word alone is too wide), each
// line within width.
QStringList wrapped(const QString& caption, const QFont& font, qreal width)
{
    QTextLayout layout(caption, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << caption.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

std::optional<QStringList> fitted(const QString& caption, const QFont& font, QSize area)
{
    const QStringList lines = wrapped(caption, font, area.width());
    if (lines.size() > linesWithRoom(font, area.height()))
        return std::nullopt;
    return lines;
}

// What is left over after the lines that fit is cut at its end, on the last line.
QString cutToFit(const QString& caption, const QFont& font, QSize area)
{
    const int room = linesWithRoom(font, area.height());
    QStringList lines = wrapped(caption, font, area.width());
    QStringList shown = lines.mid(0, room - 1);
    const QString rest = lines.mid(room - 1).join(u' ');
    shown << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, area.width());
    return shown.join(u'\n');
}

} // namespace

QFont smallerFont(const QFont& font)
{
    QFont smaller = font;
    if (font.pixelSize() > 0)
        smaller.setPixelSize(std::max(1, font.pixelSize() * 7 / 8));
    else
        smaller.setPointSizeF(font.pointSizeF() * 7 / 8);
    return smaller;
}

FittedCaption fitCaption(const QString& caption, const QFont& font, QSize area)
{
    // Blanks at the ends take no visible room: "На север " fits where "На север" does.
    const QString visible = caption.trimmed();
    if (QFontMetricsF(font).horizontalAdvance(visible) <= area.width())
        return {caption, font, false};
    if (const auto lines = fitted(visible, font, area))
        return {lines->join(u'\n'), font, false};
    const QFont smaller = smallerFont(font);
    if (const auto lines = fitted(visible, smaller, area))
        return {lines->join(u'\n'), smaller, false};
    return {cutToFit(visible, smaller, area), smaller, true};
}

} // namespace tarnwick
