// SPDX-License-Identifier: GPL-3.0-or-later
// game_private.h: the game's parts that only the interpreter's own files see: what it reads
// and keeps of its files (the script streams, what it keeps of its quest file: label index,
// compiled lines, jumps; which stream openings read that quest), which the game makes in room
// of its own so that what includes game.h does not include these, and the steps of running
// lines that more than one of its files take.
#pragma once

#include "interpreter/compiled_line.h"
#include "interpreter/game.h"
#include "interpreter/quest_file.h"
#include "interpreter/streams.h"

#include <array>
#include <new>

namespace tarnwick {

struct GameFiles
{
    // Before the streams, so that it goes after them: the kept lines' many small blocks are
    // then given back to malloc after the streams' large buffers, which would otherwise make
    // it sort them all.
    QuestFile questFile;
    ScriptStreams streams;
    // Of each stream number, the opening found reading the quest, and the generation of
    // QuestFile it was found in (Game::readsQuest).
    struct QuestStream
    {
        quint64 opened = 0;
        quint64 generation = 0;
        bool quest = false;
    };
    std::array<QuestStream, lastStream + 1> questStreams{};
};

inline GameFiles& Game::files()
{
    return *std::launder(reinterpret_cast<GameFiles*>(m_files));
}

inline const GameFiles& Game::files() const
{
    return *std::launder(reinterpret_cast<const GameFiles*>(m_files));
}

inline QuestFile& Game::questFile()
{
    return files().questFile;
}

inline ScriptStreams& Game::streams()
{
    return files().streams;
}

[[gnu::always_inline]] inline void Game::assign(const CompiledStatement& statement)
{
    statement.assignment()->run(m_state);
}

} // namespace tarnwick
