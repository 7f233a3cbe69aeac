// SPDX-License-Identifier: GPL-3.0-or-later
// startup_minimal.cpp: the least a Qt program with a window does, on the same Qt as the
// player: a QApplication, one window shown, the event loop left at once. The player's
// start-up to its login window is judged against it (window_figures.sh).
//   startup_minimal          a window with a line of text (the login window shows text too,
//                            and text takes the font database, read once per process)
//   startup_minimal --bare   an empty QWidget, which never needs a font
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const std::unique_ptr<QWidget> window =
        argc > 1 && std::strcmp(argv[1], "--bare") == 0
            ? std::make_unique<QWidget>()
            : std::make_unique<QLabel>(QStringLiteral("Tarnwick"));
    window->show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
