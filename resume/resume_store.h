// SPDX-License-Identifier: GPL-3.0-or-later
// resume_store.h: what the reader last saw of each quest, kept so that closing the window
// loses nothing: one file per user and quest, in a folder of the program's own (never
// beside the quest), in the saved-game form without a label. The state at the end of every
// turn is handed over; the file is written on a thread of its own (ResumeWriter) once the
// turns pause, and only when it would change.
#pragma once

#include "common/whole_file.h"
#include "resume/resume_writer.h"
#include "saves/saved_game.h"

#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tarnwick {

// The most a resume file may hold when a turn may hold stateBytes (RunLimits::stateBytes): a
// file takes at most two and a half bytes for each byte the state holds (an empty screen
// line is 4 bytes held and "PrintLn " with its line end, 10 bytes written), so every state a
// turn may leave is kept, and read back.
inline qint64 resumeFileBound(qint64 stateBytes)
{
    return stateBytes * 3;
}

// One resume file to write: everything the writing needs, so that it can be done on another
// thread while the game goes on.
struct ResumeFile
{
    QString folder;
    QString path;
    SavedState state;
    FileOutput* output = nullptr;
};

// Each file is of one reader: userName, as the session holds it, picks theirs.
class ResumeStore
{
public:
    // folder: where the files are kept (made when the first one is written); none (empty):
    // nothing is kept or offered. output: where the bytes go (tests make it fail).
    explicit ResumeStore(QString folder, FileOutput& output = systemFileOutput());
    // Writes what it was handed and has not yet written.
    ~ResumeStore();
    ResumeStore(const ResumeStore&) = delete;
    ResumeStore& operator=(const ResumeStore&) = delete;

    void setFolder(const QString& folder) { m_folder = folder; }
    void setOutput(FileOutput& output) { m_output = &output; }
    // The most a file is written with, and read back with (resumeFileBound): a state that
    // would make more is not kept, and the file before it stays.
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }

    // Off: nothing is written, and nothing offered.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled && !m_folder.isEmpty(); }

    // The file of the user for the quest, whether or not it exists.
    QString fileFor(const QString& questPath, const QString& userName) const;
    // The file to go on from, when the user has one for the quest that can be used. One that
    // cannot be read or is damaged is removed, without a word, and nothing is offered; one
    // over the bound (kept under a larger one) is only not offered.
    std::optional<QString> usableFile(const QString& questPath, const QString& userName) const;

    // The state at the end of a turn, of the user's file for its quest: handed to the writer
    // (a copy that shares the state's texts and lists), which writes the latest state of
    // each file once the turns pause. Nothing when the file would be the one last handed
    // and that was written without fault. The file as folder, output and the bound are now.
    void keep(const GameState& state, const QString& userName);
    // Returns once every state kept so far is written, or could not be.
    void flush();
    // Called on the writer's thread after each file written or not (failureToTell says which).
    void setWritten(std::function<void()> written) { m_writer.setWritten(std::move(written)); }

    // The writer's part, on its thread: the file whole or not at all, a failure leaving the
    // previous one as it was; a link where the file goes is replaced, never written through.
    void write(const ResumeFile& file);
    // Why keeping failed, said once: after a failure, until a file is kept again, the reader
    // is told once, not at every turn (a full disk would otherwise interrupt every choice).
    std::optional<QString> failureToTell();
    // The last file written could not be; why, when it could not.
    bool failing() const;
    std::optional<QString> failure() const;

private:
    std::shared_ptr<const ResumeFile> fileToKeep(const GameState& state,
                                                 const QString& userName) const;

    QString m_folder;
    // The last file named, asked for again at every turn: its folder, quest, user and name.
    mutable std::array<QString, 4> m_named;
    bool m_enabled = true;
    FileOutput* m_output;
    // The outcome of the writing, which may run on another thread.
    mutable std::mutex m_outcome;
    std::atomic<bool> m_failing = false;          // the last keep failed; set under m_outcome
    std::optional<QString> m_untold;              // why, not yet said
    QString m_failure;                            // why the last keep failed, while it is failing
    std::atomic<qint64> m_maxFileBytes;           // read on the writer's thread
    std::shared_ptr<const ResumeFile> m_lastKept; // the last file handed to the writer
    ResumeWriter m_writer{*this};                 // last: it ends first, writing what it holds
};

} // namespace tarnwick
