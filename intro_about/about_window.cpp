// SPDX-License-Identifier: GPL-3.0-or-later
// about_window.cpp: the About window. Its notice is only to be read: it takes no focus, so
// no text cursor blinks in it and the keyboard stays with "Выход".
#include "intro_about/about_window.h"

#include "desktop/title_bar.h"
#include "desktop/twips.h"
#include "common/version.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"aboutWindow"_s);
    setWindowTitle(u" О программе"_s);
    setAccessibleName(windowTitle().trimmed()); // a screen reader would read the leading blank
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no boxes
    // As wide as the title needs; the notice and the button fill what that adds.
    const int width = std::max(px(1725), titleBarWidth(windowTitle()));
    const int inner = width - px(1725) + px(1455);
    setFixedSize(width, px(2775));

    auto* notice = new QPlainTextEdit(this);
    notice->setObjectName(u"notice"_s);
    notice->setGeometry(px(120), px(120), inner, px(2055));
    notice->setPlainText(u"Tarnwick v%1\nТекстовые\nквесты\n© Velmora"_s.arg(programVersion));
    notice->setAccessibleName(u"О программе"_s);
    notice->setReadOnly(true);
    notice->setFocusPolicy(Qt::NoFocus);
    m_notice = notice;
    colourNotice();

    auto* back = new QPushButton(u"Выход"_s, this);
    back->setObjectName(u"leave"_s);
    back->setGeometry(px(120), px(2280), inner, px(375));
    back->setAutoDefault(true); // Enter presses it when it has the focus
    back->setAccessibleDescription(u"Вернуться к игре"_s);
    connect(back, &QPushButton::clicked, this, &AboutWindow::leave);
}

void AboutWindow::colourNotice()
{
    QPalette border = m_notice->palette();
    border.setColor(QPalette::Base, palette().color(QPalette::Active, QPalette::Button));
    m_notice->setPalette(border);
}

void AboutWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) // another theme: the border colour is another
        colourNotice();
}

void AboutWindow::leave()
{
    hide();
    emit back();
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        leave();
    else
        QWidget::keyPressEvent(event);
}

void AboutWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    leave();
}

} // namespace tarnwick
