// SPDX-License-Identifier: GPL-3.0-or-later
// Where the player looks for its data and where its Temp is: beside the program, in a share
// folder of an installed copy (laid out as Debian keeps games or as usual), or nowhere.
#include "desktop/program_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

void makeFile(const QString& path)
{
    // Parent folders are created first, so a case can name a file at any depth below the prefix.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // The content is irrelevant; only the existence of a regular file at the path matters to the
    // search.
    file.write("RIFF");
}

} // namespace

TEST(ProgramFolders, DataIsBesideTheProgramThenInShareOtherwiseTheReaderIsToldWhere)
{
    // Beside means the bin folder itself, Games means share/games/tarnwick and Share means
    // share/tarnwick. Neither expects a failure.
    enum Found { Beside, Games, Share, Neither };
    struct Case
    {
        const char* what;
        QStringList files;   // relative to the prefix
        QStringList folders; // relative to the prefix
        Found found;
    };
    for (const Case& c : {
             // The cases fix the order bin, then share/games/tarnwick, then share/tarnwick. A
             // candidate counts only when Data/Intro.avi in it is a file: a Data folder holding
             // another file, a folder named Intro.avi, or share/Data without the tarnwick level
             // does not count.
             Case{"beside, as in the build folder", {u"bin/Data/Intro.avi"_s}, {}, Beside},
             Case{"installed", {u"share/tarnwick/Data/Intro.avi"_s}, {}, Share},
             Case{"installed as Debian keeps games",
                  {u"share/games/tarnwick/Data/Intro.avi"_s},
                  {},
                  Games},
             Case{"both installed: the games folder first",
                  {u"share/games/tarnwick/Data/Intro.avi"_s, u"share/tarnwick/Data/Intro.avi"_s},
                  {},
                  Games},
             Case{"both: the program's own folder wins",
                  {u"bin/Data/Intro.avi"_s, u"share/tarnwick/Data/Intro.avi"_s},
                  {},
                  Beside},
             Case{"a Data folder without the clip is not the data",
                  {u"bin/Data/readme"_s, u"share/tarnwick/Data/Intro.avi"_s},
                  {u"bin/Quests"_s},
                  Share},
             Case{"a folder named like the clip is no clip",
                  {},
                  {u"bin/Data/Intro.avi"_s, u"share/tarnwick/Data/Intro.avi"_s},
                  Neither},
             Case{"neither", {u"bin/tarnwick"_s, u"share/Data/Intro.avi"_s}, {}, Neither},
         }) {
        SCOPED_TRACE(c.what);
        // Each case gets its own fresh prefix, so files left by one case cannot satisfy another.
        QTemporaryDir prefix;
        const QDir root(prefix.path());
        // bin is always created because it is the program folder handed to findDataFolder, even in
        // cases that put nothing inside it.
        ASSERT_TRUE(root.mkpath(u"bin"_s));
        for (const QString& f : c.files)
            makeFile(root.filePath(f));
        for (const QString& f : c.folders)
            ASSERT_TRUE(root.mkpath(f));

        const QString bin = root.filePath(u"bin"_s);
        const QString games = root.filePath(u"share/games/tarnwick"_s);
        const QString share = root.filePath(u"share/tarnwick"_s);
        const Result<QString> data = findDataFolder(bin);
        if (c.found == Neither) {
            ASSERT_FALSE(data);
            EXPECT_TRUE(data.reason().contains(u"Не найдены файлы программы"_s));
            // The failure reason lists all three candidates in search order, one per line, so the
            // reader sees every folder that was tried.
            EXPECT_TRUE(data.reason().contains(bin + u'\n' + games + u'\n' + share + u'\n'))
                << data.reason().toStdString();
        } else {
            ASSERT_TRUE(data) << data.reason().toStdString();
            EXPECT_EQ(*data, c.found == Beside ? bin : c.found == Games ? games : share);
        }
    }
}

TEST(ProgramFolders, TheShareFolderIsFoundFromAProgramPathWrittenAnyWay)
{
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    makeFile(root.filePath(u"share/tarnwick/Data/Intro.avi"_s));
    ASSERT_TRUE(root.mkpath(u"bin"_s));
    const QString share = root.filePath(u"share/tarnwick"_s);
    // A trailing slash, a ./ segment and a share/../bin detour must all lead to the same share
    // folder.
    for (const QString& bin :
         {root.filePath(u"bin/"_s), root.filePath(u"bin/./"_s), root.filePath(u"share/../bin"_s)}) {
        SCOPED_TRACE(bin.toStdString());
        const Result<QString> data = findDataFolder(bin);
        ASSERT_TRUE(data) << data.reason().toStdString();
        EXPECT_EQ(*data, share);
    }
}

TEST(ProgramFolders, TempIsBesideAProgramWhoseFolderMayBeWrittenOtherwiseInTheCache)
{
    QTemporaryDir scratch;
    const QDir root(scratch.path());
    const QString cache = root.filePath(u"cache/tarnwick"_s);
    ASSERT_TRUE(root.mkpath(u"bin"_s));
    makeFile(root.filePath(u"a-file"_s));

    // A folder that exists and can be written is returned as it is. A missing path or a plain file
    // falls back to the cache folder.
    EXPECT_EQ(tempParentFolder(root.filePath(u"bin"_s), cache), root.filePath(u"bin"_s));
    EXPECT_EQ(tempParentFolder(root.filePath(u"gone"_s), cache), cache);
    EXPECT_EQ(tempParentFolder(root.filePath(u"a-file"_s), cache), cache);
}

TEST(ProgramFolders, TempOfAProgramInAReadOnlyFolderIsInTheCache)
{
    // Root writes into any folder whatever its permissions, so the read-only case cannot be tried
    // as root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder: the read-only case cannot be tried";
    QTemporaryDir scratch;
    const QString program = QDir(scratch.path()).filePath(u"bin"_s);
    ASSERT_TRUE(QDir().mkpath(program));
    // The owner can read and enter the folder but not write into it.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    // /cache is only returned, never created or checked, so it need not exist.
    EXPECT_EQ(tempParentFolder(program, u"/cache"_s), u"/cache"_s);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
