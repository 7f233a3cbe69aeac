// frm_about.cpp: the About window. Its notice is not locked: what the reader types there
// stays until the program ends, and nothing reads it.
#include "frm_about.h"

#include "twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

frmAbout::frmAbout(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u" О программе"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no boxes
    setFixedSize(px(1725), px(2775));

    auto* notice = new QPlainTextEdit(this);
    notice->setObjectName(u"Text1"_s);
    notice->setGeometry(twipRect(120, 120, 1455, 2055));
    notice->setPlainText(u"Tarnwick v1.01\nТекстовые\nквесты\n© Velmora"_s);
    notice->setAccessibleName(u"О программе"_s);
    m_notice = notice;
    colourNotice();

    auto* back = new QPushButton(u"Выход"_s, this);
    back->setObjectName(u"Command1"_s);
    back->setGeometry(twipRect(120, 2280, 1455, 375));
    back->setAutoDefault(true); // Enter presses it when it has the focus
    back->setAccessibleDescription(u"Вернуться к игре"_s);
    connect(back, &QPushButton::clicked, this, &frmAbout::Command1_Click);
}

void frmAbout::colourNotice()
{
    QPalette border = m_notice->palette();
    border.setColor(QPalette::Base, palette().color(QPalette::Active, QPalette::Button));
    m_notice->setPalette(border);
}

void frmAbout::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) // another theme: the border colour is another
        colourNotice();
}

void frmAbout::Command1_Click()
{
    hide();
    emit back();
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        Command1_Click();
    else
        QWidget::keyPressEvent(event);
}

void frmAbout::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Command1_Click();
}

} // namespace tarnwick
