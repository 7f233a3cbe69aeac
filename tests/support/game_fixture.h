// SPDX-License-Identifier: GPL-3.0-or-later
// game_fixture.h: a game on a quest that the test writes, with the recording host.
#pragma once

#include "interpreter/game.h"
#include "support/quest_files.h"
#include "support/recording_host.h"

#include <gtest/gtest.h>

#include <optional>

namespace tarnwick::test {

class GameTest : public ::testing::Test
{
protected:
    // Writes the quest as q.qst and runs the start-up on it.
    void start(const QStringList& lines)
    {
        path = dir.write(QStringLiteral("q.qst"), lines);
        ASSERT_TRUE(game.startUp(path));
    }
    const GameState& state() const { return game.state(); }
    // A fresh game on these lines, for tables of cases.
    const Game& play(const QStringList& lines)
    {
        fresh.emplace(host, 1);
        fresh->startUp(dir.write(QStringLiteral("case.qst"), lines));
        return *fresh;
    }
    QString text() const { return game.state().screenText; }

    QuestDir dir;
    QString path;
    RecordingHost host;
    Game game{host, 1};
    std::optional<Game> fresh;
};

} // namespace tarnwick::test
