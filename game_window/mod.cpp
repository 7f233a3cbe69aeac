// mod.cpp: DeleteTemp and QuitGame.
#include "mod.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

void DeleteTemp(const QString& programDir, const std::function<bool(const QString&)>& removeFile)
{
    const QDir temp(QDir(programDir).filePath(u"Temp"_s));
    // Step 1: delete every file in it; nothing to delete counts as a failure.
    const QFileInfoList entries =
        temp.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    if (!temp.exists() || entries.isEmpty())
        return;
    bool deletedAll = true;
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (!(removeFile ? removeFile(path) : QFile::remove(path)))
            deletedAll = false;
    }
    if (!deletedAll)
        return;
    // Step 2: remove the folder, which fails while anything is left in it.
    QDir().rmdir(temp.absolutePath());
}

void QuitGame(const QString& programDir)
{
    DeleteTemp(programDir);
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace tarnwick
