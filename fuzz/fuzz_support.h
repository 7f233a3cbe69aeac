// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz_support.h: what the fuzz targets share: a scratch folder, files written from the
// input, and the limits each action of an input runs under.
#pragma once

#include "interpreter/game.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace tarnwick::fuzz {

// Each action (start-up, a press, New game, Load game) gets a budget of its own, so that
// one looping action does not leave the rest of the input unexplored.
inline constexpr RunLimits actionLimits{1'000, 20'000, 2'000'000};

inline const QTemporaryDir& scratch()
{
    static const QTemporaryDir dir;
    return dir;
}

inline QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = scratch().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort(); // the scratch folder is gone: nothing below would mean anything
    file.write(bytes);
    return path;
}

// A property of the code under test does not hold: say which, and libFuzzer keeps the input.
inline void require(bool holds, const char* property, int line)
{
    if (!holds) {
        std::fprintf(stderr, "property broken (line %d): %s\n", line, property);
        std::abort();
    }
}

// Starts the quest at `path`, then presses every button (a disabled one is refused) and
// starts a new game, each under a budget of its own.
inline void playEveryButton(Host& host, const QString& path, RunTracer* tracer = nullptr)
{
    Game game(host, 1);
    game.setTracer(tracer);
    game.setLimits(actionLimits);
    if (!game.startUp(path))
        return;
    for (int i = 0; i < buttonCount; ++i)
        game.pressButton(i);
    game.newGame();
}

#define REQUIRE(property) ::tarnwick::fuzz::require((property), #property, __LINE__)

} // namespace tarnwick::fuzz
