// SPDX-License-Identifier: GPL-3.0-or-later
// user_saves.h: the saved games and resume files of one user, handed to a bare Game as a
// GameSession hands them to its own.
#pragma once

#include "interpreter/resume_keeper.h"
#include "saves/resume_store.h"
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

class UserResumeKeeper : public ResumeKeeper
{
public:
    UserResumeKeeper(ResumeStore& store, QString user) : m_store(store), m_user(std::move(user)) {}
    void keep(const GameState& state) override { m_store.keep(state, m_user); }

private:
    ResumeStore& m_store;
    QString m_user;
};

} // namespace tarnwick::test
