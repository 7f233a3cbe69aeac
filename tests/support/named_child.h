// SPDX-License-Identifier: GPL-3.0-or-later
// named_child.h: a window's control found by its object name; a test that looks for one the
// window does not have fails, and says which.
#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

namespace tarnwick::test {

template <typename W> W* namedChild(const QObject& window, const QString& name)
{
    W* w = window.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

} // namespace tarnwick::test
