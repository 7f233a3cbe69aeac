// SPDX-License-Identifier: GPL-3.0-or-later
// window_tests_main.cpp: window tests run in one QApplication on the offscreen platform,
// with the 8-point interface font and the style the program sets, and a runtime folder of
// their own.
#include "desktop/interface_font.h"
#include "desktop/theme.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt looks for the session's runtime folder as it starts, and says so when there is
    // none (a build machine, a container). This one is made for its owner alone, as that
    // folder must be.
    const QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    tarnwick::useInterfaceFont();
    tarnwick::applyTheme(tarnwick::Theme::System);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
