// game_fixture.h: a game on a quest that the test writes, with the recording host.
#pragma once

#include "game.h"
#include "quest_files.h"
#include "recording_host.h"

#include <gtest/gtest.h>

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
    QString text() const { return game.state().screenText; }

    QuestDir dir;
    QString path;
    RecordingHost host;
    Game game{host, 1};
};

} // namespace tarnwick::test
