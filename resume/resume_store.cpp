// SPDX-License-Identifier: GPL-3.0-or-later
// resume_store.cpp: the resume files: their names, what is handed over, and the writing.
#include "resume/resume_store.h"

#include "interpreter/game.h"
#include "saves/saved_game.h"
#include "saves/user_file_names.h"
#include "common/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// Equal texts; one and the same text (a copy neither side has changed since) at once.
bool sameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Whether the game's state now makes the same resume file as the one kept. Each part the game
// has not changed since is still the kept one's own, and found equal at once.
bool sameResume(const SavedState& kept, const GameState& now)
{
    if (kept.questEncoding != now.questEncoding || kept.invMax != now.invMax() ||
        kept.varMax != now.varMax() || !sameText(kept.screenText, now.screenText))
        return false;
    // Only the enabled buttons are kept, and they are always the first.
    for (int i = 0; i < buttonCount; ++i) {
        const ChoiceButton &a = kept.buttons[i], &b = now.buttons[i];
        if (a.enabled != b.enabled)
            return false;
        if (!a.enabled)
            break;
        if (!sameText(a.tag, b.tag) || !sameText(a.caption, b.caption))
            return false;
    }
    // Lists not changed since one was copied from the other compare by their data alone.
    return kept.rows == now.rows() && kept.vars == now.vars();
}

} // namespace

ResumeStore::ResumeStore(QString folder, FileOutput& output)
    : m_folder(std::move(folder)), m_output(&output),
      m_maxFileBytes(resumeFileBound(RunLimits{}.stateBytes))
{}

QString ResumeStore::fileFor(const QString& questPath, const QString& userName) const
{
    if (sameText(m_named[0], m_folder) && sameText(m_named[1], questPath) &&
        sameText(m_named[2], userName))
        return m_named[3];
    // The user's name as typed (encoded, any letter case the same), and the quest by a
    // hash of its full path: two users, or two quests of one name, never share a file.
    m_named = {m_folder, questPath, userName,
               QDir(m_folder).filePath(nameInResumeFile(userName) + u'.' +
                                       nameHash(QFileInfo(questPath).absoluteFilePath()) +
                                       u".resume"_s)};
    return m_named[3];
}

std::optional<QString> ResumeStore::usableFile(const QString& questPath,
                                               const QString& userName) const
{
    if (!enabled())
        return std::nullopt;
    const QString path = fileFor(questPath, userName);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return std::nullopt;
    QFile file(path);
    const qint64 bound = m_maxFileBytes.load();
    if (QFileInfo(path).isFile() && file.size() > bound)
        return std::nullopt; // written under a larger bound: the next turn replaces it
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) &&
        isPlainSavedGameFile(file, bound))
        return path;
    QFile::remove(path); // unreadable or damaged: of no use to anyone
    return std::nullopt;
}

ResumeStore::~ResumeStore() = default;

void ResumeStore::keep(const GameState& state, const QString& userName)
{
    if (std::shared_ptr<const ResumeFile> file = fileToKeep(state, userName)) {
        m_lastKept = file;
        m_writer.hand(std::move(file));
    }
}

void ResumeStore::flush()
{
    m_writer.flush();
}

std::shared_ptr<const ResumeFile> ResumeStore::fileToKeep(const GameState& state,
                                                          const QString& userName) const
{
    if (!enabled() || state.questPath.isEmpty())
        return nullptr;
    QString path = fileFor(state.questPath, userName);
    // A file that failed is written again, as if it differed.
    if (const ResumeFile* last = m_lastKept.get();
        last && sameText(last->path, path) && !failing() && sameResume(last->state, state))
        return nullptr;
    return std::make_shared<const ResumeFile>(
        ResumeFile{m_folder, std::move(path), savedStateOf(state), m_output});
}

void ResumeStore::write(const ResumeFile& file)
{
    // Only this program puts a file there: a link in its place goes, and its target is left
    // alone. Readable by its owner alone, as the folder is.
    const Result<QByteArray> bytes = readableSavedGameBytes(file.state, m_maxFileBytes.load());
    const Result<void> kept =
        !bytes ? Result<void>(Failure{bytes.reason()})
        : madeOwnFolder(file.folder)
            ? writeWholeFile(file.path, *bytes, LinkAtPath::Replace, 0600, *file.output)
            : Result<void>(Failure{u"папка не создаётся"_s});
    const std::lock_guard lock(m_outcome);
    m_failure =
        kept ? QString() : u"«%1»: %2"_s.arg(QDir::toNativeSeparators(file.path), kept.reason());
    if (!kept && !m_failing)
        m_untold = m_failure;
    m_failing = !kept;
}

std::optional<QString> ResumeStore::failureToTell()
{
    const std::lock_guard lock(m_outcome);
    return std::exchange(m_untold, std::nullopt);
}

bool ResumeStore::failing() const
{
    return m_failing.load(std::memory_order_acquire);
}

std::optional<QString> ResumeStore::failure() const
{
    const std::lock_guard lock(m_outcome);
    return m_failing ? std::optional(m_failure) : std::nullopt;
}

} // namespace tarnwick
