// SPDX-License-Identifier: GPL-3.0-or-later
// about_window.h: AboutWindow, the notice about the program and its maker.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace tarnwick {

// A plain window, not a dialog: Qt centres dialogs itself, and this one opens where the
// window system puts new windows.
class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

signals:
    void back(); // About is hidden: the game window is shown again

public slots:
    void leave();

protected:
    void keyPressEvent(QKeyEvent* event) override; // Escape: as "Выход"
    void closeEvent(QCloseEvent* event) override;  // the window manager's close: as "Выход"
    void changeEvent(QEvent* event) override;

private:
    void colourNotice(); // the notice's background: the colour of a window's border
    QPlainTextEdit* m_notice = nullptr;
};

} // namespace tarnwick
