// SPDX-License-Identifier: GPL-3.0-or-later
// announcer.h: Announcer, a live announcement for a screen reader: a text said once, as a
// notification, whatever has the focus. Never drawn.
#pragma once

#include <QString>
#include <QWidget>

namespace tarnwick {

class Announcer : public QWidget
{
public:
    explicit Announcer(QWidget* parent);

    // A screen reader says text now (a notification that has just come up).
    void announce(const QString& text);
    // The last text announced: the notification's name.
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace tarnwick
