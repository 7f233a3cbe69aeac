// SPDX-License-Identifier: GPL-3.0-or-later
// screenshots.h: pictures of the program's windows taken from the screen of a real X server
// with a window manager, frame and all, in the look the player gives them.
#pragma once

#include "desktop/interface_font.h"
#include "desktop/theme.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace tarnwick::test {

// As the player sets them up before its first window: Qt's dialogs in Russian, the 8-point
// interface font, the program's style. The translator must outlive the windows.
inline void lookAsThePlayer(QApplication& app, QTranslator& qtRussian)
{
    useRussianQtDialogs(app, qtRussian);
    useInterfaceFont();
    applyTheme(Theme::System);
}

// The window with the frame the window manager gave it. QWidget::frameGeometry keeps what
// it first learnt, which may be from before the frame came; the native window asks anew.
inline QRect frameOf(const QWidget& window)
{
    const QWindow* native = window.windowHandle();
    return native ? native->frameGeometry() : window.frameGeometry();
}

// Waits until the window manager has framed the window: a few seconds at most.
inline bool waitForFrame(const QWidget& window)
{
    for (int i = 0; i < 30; ++i) {
        if (frameOf(window).size() != window.size())
            return true;
        QTest::qWait(100);
    }
    return false;
}

// The window manager starts beside the program, and a window shown before it is ready stays
// unframed: pictures are taken once a window of ours has been given its frame. False, and
// said so, when none is.
inline bool windowManagerReady()
{
    QWidget probe;
    probe.resize(40, 40);
    for (int attempt = 0; attempt < 10; ++attempt) {
        probe.show();
        if (waitForFrame(probe))
            return true;
        probe.hide();
        QTest::qWait(300);
    }
    std::fputs("no window manager frames the windows\n", stderr);
    return false;
}

// What the screen shows in the area, once the window manager and the X server have caught
// up.
inline bool shootArea(const std::function<QRect()>& area, const QString& file)
{
    QTest::qWait(600);
    const QRect at = area();
    const QPixmap shot =
        QApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), at.width(), at.height());
    std::printf("%s: %dx%d\n", qPrintable(file), shot.width(), shot.height());
    return shot.save(file);
}

// The modal box that open() brings up, taken once it is drawn (area says what around it),
// then closed.
inline bool shootBox(const std::function<QRect(const QWidget& box)>& area, const QString& file,
                     const std::function<void()>& open)
{
    bool saved = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            saved = waitForFrame(*box) && shootArea([&] { return area(*box); }, file);
            box->close();
        }
    });
    open();
    return saved;
}

} // namespace tarnwick::test
