// SPDX-License-Identifier: GPL-3.0-or-later
// turn_progress.h: TurnProgress, the small window over the game window while a turn runs
// long: "Квест выполняется…", the lines run so far, and "Остановить". Modal: the game window
// takes no input meanwhile.
#pragma once

#include <QDialog>

class QLabel;

namespace tarnwick {

class TurnProgress : public QDialog
{
public:
    explicit TurnProgress(QWidget* gameWindow);

    // The turn still runs: shown with its lines run, and the events waiting let through (the
    // window drawn, the button pressed). False once the reader has asked to stop it.
    bool stillRunning(qint64 linesRun);
    // The turn is over: the window goes, without a word.
    void turnEnded();

protected:
    void reject() override; // Escape or the close box stop the turn, as the button does

private:
    QLabel* m_lines = nullptr;
    bool m_stopAsked = false;
};

} // namespace tarnwick
