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

} // namespace

ResumeStore::ResumeStore(QString folder, QString userName)
    : m_folder(std::move(folder)), m_userName(std::move(userName))
{}

QString ResumeStore::fileFor(const QString& questPath) const
{
    // The user's name as typed (encoded, any letter case the same), and the quest by a
    // hash of its full path: two users, or two quests of one name, never share a file.
    const QString user =
        QString::fromLatin1(QUrl::toPercentEncoding(m_userName.toCaseFolded(), {}, "."));
    const QByteArray quest = QCryptographicHash::hash(
        QFileInfo(questPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    return QDir(m_folder).filePath(user + u'.' + QString::fromLatin1(quest.toHex().left(32)) +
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
        file.open(QIODevice::ReadOnly) && isPlainSavedGame(decodeSavedGame(file.readAll())))
        return path;
    QFile::remove(path); // unreadable or damaged: of no use to anyone
    return std::nullopt;
}

void ResumeStore::keep(const GameState& state)
{
    if (!enabled() || state.QuestPath.isEmpty() || !QDir().mkpath(m_folder))
        return;
    static_cast<void>(writeSavedGameFile(fileFor(state.QuestPath), savedGameBytes(state, {})));
}

} // namespace tarnwick
