// SPDX-License-Identifier: GPL-3.0-or-later
// window_tests_main.cpp: window tests run in one QApplication on the offscreen platform,
// with the 8-point interface font the program sets.
#include "interface_font.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tarnwick::useInterfaceFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
