// SPDX-License-Identifier: GPL-3.0-or-later
// resume_store.h: what the reader last saw of each quest, kept so that closing the window
// loses nothing: one file per user and quest, in a folder of the program's own (never
// beside the quest), written after every turn in the saved-game form without a label.
#pragma once

#include "game_state.h"
#include "whole_file.h"

#include <QString>

#include <optional>

namespace tarnwick {

// Each file is of one reader: userName, as the session holds it, picks theirs.
class ResumeStore
{
public:
    // folder: where the files are kept (made when the first one is written); none (empty):
    // nothing is kept or offered. output: where the bytes go (tests make it fail).
    explicit ResumeStore(QString folder, FileOutput& output = systemFileOutput());

    void setFolder(const QString& folder) { m_folder = folder; }

    // Off: nothing is written, and nothing offered.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled && !m_folder.isEmpty(); }

    // The file of the user for the quest, whether or not it exists.
    QString fileFor(const QString& questPath, const QString& userName) const;
    // The file to go on from, when the user has one for the quest that can be used. One that
    // cannot be read or is damaged is removed, without a word, and nothing is offered.
    std::optional<QString> usableFile(const QString& questPath, const QString& userName) const;

    // Writes the file for the state's quest, whole or not at all: a failure leaves the
    // previous one as it was. A link where the file goes is replaced by the file, never
    // written through.
    void keep(const GameState& state, const QString& userName);
    // Why keeping failed, said once: after a failure, until a file is kept again, the reader
    // is told once, not at every turn (a full disk would otherwise interrupt every choice).
    std::optional<QString> failureToTell();

private:
    QString m_folder;
    bool m_enabled = true;
    FileOutput& m_output;
    bool m_failing = false;          // the last keep failed
    std::optional<QString> m_untold; // why, not yet said
};

} // namespace tarnwick
