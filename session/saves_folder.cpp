// SPDX-License-Identifier: GPL-3.0-or-later
// saves_folder.cpp: the first folder of the save and load dialogs.
#include "session/saves_folder.h"

#include "common/whole_file.h"

#include <QFileInfo>

namespace tarnwick {

void SavesFolder::setFallbacks(const QString& quests, const QString& account)
{
    m_quests = quests;
    m_account = account;
}

void SavesFolder::used(const QString& path)
{
    m_last = QFileInfo(path).absolutePath();
}

QString SavesFolder::current() const
{
    if (!m_last.isEmpty())
        return m_last;
    if (const QFileInfo quests(m_quests);
        !m_quests.isEmpty() && quests.isDir() && quests.isWritable())
        return m_quests;
    if (m_account.isEmpty())
        return m_quests;
    madeOwnFolder(m_account); // the saves in it are named for the readers
    return m_account;
}

} // namespace tarnwick
