// SPDX-License-Identifier: GPL-3.0-or-later
// user_saves.h: the saved games of one user, written for a bare Game as a GameSession writes
// them for its own.
#pragma once

#include "interpreter/save_writer.h"
#include "saves/saved_game.h"

namespace tarnwick::test {

class UserSaveWriter : public SaveWriter
{
public:
    explicit UserSaveWriter(QString user, FileOutput& output = systemFileOutput())
        : m_user(std::move(user)), m_output(output)
    {}
    Result<QString> write(const QString& chosenName, const GameState& state,
                          QStringView label) override
    {
        return writeSavedGame(chosenName, m_user, state, label, m_output);
    }

private:
    QString m_user;
    FileOutput& m_output;
};

} // namespace tarnwick::test
