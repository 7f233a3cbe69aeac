// SPDX-License-Identifier: GPL-3.0-or-later
// key_marked_button.h: a choice's push button with the key that presses it (1 to 9, 0, "-",
// "=") drawn small in its top-left corner. The mark is only painted: it is no part of the
// caption, the tooltip or the name a screen reader reads (which has the key as the button's
// description).
#pragma once

#include <QFont>
#include <QPushButton>

namespace tarnwick {

class KeyMarkedButton : public QPushButton
{
    Q_OBJECT
public:
    KeyMarkedButton(QChar key, QWidget* parent);

    QChar key() const { return m_key; }
    // font: the window's font at its zoom, which the mark is drawn smaller than.
    void setMarkFont(const QFont& font);
    // Where the mark is drawn, in the button.
    QRect markRect() const;
    // The room inside the button for the caption: its contents, less a strip as wide as the
    // mark on either side, since the caption is centred and must not run into the mark.
    QSize captionArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect contentsArea() const;

    QChar m_key;
    QFont m_markFont;
};

} // namespace tarnwick
