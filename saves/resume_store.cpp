// resume_store.cpp: the resume files.
#include "resume_store.h"

#include "saved_game.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

// A resume file holds a screen, buttons, items and variables: far less than this.
constexpr qint64 maxResumeBytes = 64 << 20;
// The user's part of a file name: with the quest's part it stays well within the 255 bytes
// a file name may have.
constexpr qsizetype maxUserPart = 160;

QString hashed(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// The folder, made for its owner alone when it is not there: its file names hold the
// readers' names, which the user list keeps to its owner too.
bool madeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(folder) &&
           QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

ResumeStore::ResumeStore(QString folder, QString userName)
    : m_folder(std::move(folder)), m_userName(std::move(userName))
{}

QString ResumeStore::fileFor(const QString& questPath) const
{
    // The user's name as typed (encoded, any letter case the same), and the quest by a
    // hash of its full path: two users, or two quests of one name, never share a file.
    // A name too long for a file name (a few dozen Cyrillic letters, encoded) goes by a hash
    // of it as well.
    const QString folded = m_userName.toCaseFolded();
    QString user = QString::fromLatin1(QUrl::toPercentEncoding(folded, {}, "."));
    if (user.size() > maxUserPart)
        user = user.left(maxUserPart - 33) + u'~' + hashed(folded);
    return QDir(m_folder).filePath(user + u'.' + hashed(QFileInfo(questPath).absoluteFilePath()) +
                                   u".resume"_s);
}

std::optional<QString> ResumeStore::usableFile(const QString& questPath) const
{
    if (!enabled())
        return std::nullopt;
    const QString path = fileFor(questPath);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return std::nullopt;
    QFile file(path);
    if (QFileInfo(path).isFile() && file.size() <= maxResumeBytes &&
        file.open(QIODevice::ReadOnly) && // no further than the size it has once open
        isPlainSavedGame(decodeSavedGame(file.read(std::min(file.size(), maxResumeBytes)))))
        return path;
    QFile::remove(path); // unreadable or damaged: of no use to anyone
    return std::nullopt;
}

void ResumeStore::keep(const GameState& state)
{
    if (!enabled() || state.QuestPath.isEmpty() || !madeFolder(m_folder))
        return;
    static_cast<void>(writeSavedGameFile(fileFor(state.QuestPath), savedGameBytes(state, {})));
}

} // namespace tarnwick
