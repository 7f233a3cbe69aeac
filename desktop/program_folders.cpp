// SPDX-License-Identifier: GPL-3.0-or-later
// program_folders.cpp: the data folder and the folder of Temp, looked up from the program's.
#include "desktop/program_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString introClip = u"Data/Intro.avi"_s;
const QString missingDataPrompt =
    u"Не найдены файлы программы: заставка Data/Intro.avi и примеры квестов Quests.\n"
    u"Просмотрены папки:\n%1\n"
    u"Переустановите программу. Пока она работает без заставки."_s;

// Where Data and Quests may be, in order: beside the program, as in the build folder, then
// in the share folder of an installed copy, laid out as Debian keeps games or as usual.
QStringList dataFolderCandidates(const QString& programDir)
{
    return {QDir::cleanPath(programDir),
            QDir::cleanPath(programDir + u"/../share/games/tarnwick"_s),
            QDir::cleanPath(programDir + u"/../share/tarnwick"_s)};
}

} // namespace

Result<QString> findDataFolder(const QString& programDir)
{
    const QStringList candidates = dataFolderCandidates(programDir);
    for (const QString& folder : candidates)
        if (QFileInfo(QDir(folder).filePath(introClip)).isFile())
            return folder;
    return Failure{missingDataPrompt.arg(candidates.join(u'\n'))};
}

QString tempParentFolder(const QString& programDir, const QString& cacheDir)
{
    const QFileInfo program(programDir);
    return program.isDir() && program.isWritable() ? programDir : cacheDir;
}

} // namespace tarnwick
