// SPDX-License-Identifier: GPL-3.0-or-later
// turn_progress.cpp: the progress window of a long turn.
#include "game_window/turn_progress.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString runningText = u"Квест выполняется…"_s;

QString linesText(qint64 linesRun)
{
    return u"Выполнено строк: %1"_s.arg(QString::number(linesRun));
}

} // namespace

TurnProgress::TurnProgress(QWidget* gameWindow) : QDialog(gameWindow)
{
    setObjectName(u"turnProgress"_s);
    setWindowTitle(runningText);
    setWindowModality(Qt::WindowModal);
    // A title and a close box (which stops the turn), nothing to shrink or grow.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* running = new QLabel(runningText, this);
    // Wide enough for the title beside the frame's buttons.
    running->setMinimumWidth(2 * running->fontMetrics().horizontalAdvance(runningText));
    layout->addWidget(running);
    m_lines = new QLabel(linesText(0), this);
    m_lines->setObjectName(u"linesRun"_s);
    layout->addWidget(m_lines);
    auto* stop = new QPushButton(u"Остановить"_s, this);
    stop->setObjectName(u"stopTurn"_s);
    stop->setDefault(true); // Enter or Space stop it: the focus is there
    layout->addWidget(stop, 0, Qt::AlignRight);
    connect(stop, &QPushButton::clicked, this, [this] { m_stopAsked = true; });
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TurnProgress::stillRunning(qint64 linesRun)
{
    m_lines->setText(linesText(linesRun));
    if (!isVisible())
        show();
    QApplication::processEvents();
    return !m_stopAsked;
}

void TurnProgress::turnEnded()
{
    hide();
    m_stopAsked = false;
}

void TurnProgress::reject()
{
    m_stopAsked = true;
}

} // namespace tarnwick
