// SPDX-License-Identifier: GPL-3.0-or-later
// emptyTempFolder: what is left of the "Temp" folder in each case.
#include "desktop/shutdown.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

} // namespace

TEST(EmptyTempFolder, EmptiesAndRemovesTheFolderOrStopsAtTheFirstFailure)
{
    struct Case
    {
        const char* what;
        QStringList files;   // in Temp
        QStringList folders; // in Temp
        bool withTemp;
        QStringList left; // what is left in Temp afterwards; empty and no Temp: gone
        bool tempStays;
    };
    for (const Case& c : {
             Case{"no Temp folder", {}, {}, false, {}, false},
             Case{"files only", {u"a.tmp"_s, u".hidden"_s, u"b"_s}, {}, true, {}, false},
             Case{"an empty folder stays", {}, {}, true, {}, true},
             Case{"files and a folder", {u"a.tmp"_s}, {u"sub"_s}, true, {u"sub"_s}, true},
             Case{"a folder and no files", {}, {u"sub"_s}, true, {u"sub"_s}, true},
         }) {
        SCOPED_TRACE(c.what);
        QTemporaryDir program;
        const QDir dir(program.path());
        if (c.withTemp) {
            ASSERT_TRUE(dir.mkdir(u"Temp"_s));
        }
        for (const QString& f : c.files)
            touch(dir.filePath(u"Temp/"_s + f));
        for (const QString& f : c.folders) {
            ASSERT_TRUE(dir.mkdir(u"Temp/"_s + f));
            touch(dir.filePath(u"Temp/"_s + f + u"/inner"_s));
        }
        emptyTempFolder(program.path());
        EXPECT_EQ(dir.exists(u"Temp"_s), c.tempStays);
        if (c.tempStays) {
            EXPECT_EQ(QDir(dir.filePath(u"Temp"_s))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      c.left);
        }
    }
}

TEST(EmptyTempFolder, AFileThatWillNotGoKeepsTheFolder)
{
    QTemporaryDir program;
    const QDir dir(program.path());
    ASSERT_TRUE(dir.mkdir(u"Temp"_s));
    touch(dir.filePath(u"Temp/stuck"_s));
    touch(dir.filePath(u"Temp/other"_s));
    emptyTempFolder(program.path(), [](int folder, const char* name) {
        return std::strcmp(name, "stuck") != 0 && ::unlinkat(folder, name, 0) == 0;
    });
    EXPECT_TRUE(dir.exists(u"Temp/stuck"_s));
    EXPECT_TRUE(dir.exists(u"Temp"_s));
}

TEST(EmptyTempFolder, NothingOutsideTheFolderIsEverRemoved)
{
    // "Temp" as a real folder holding links (to a file, to a folder, to nothing), as a link
    // itself, and as a folder swapped for a link while it is being cleaned: every file
    // outside it survives. The links inside go as its files do, and then the folder.
    enum class Kind { LinksInside, LinkToFolder, LinkToFile, SwappedForALink };
    struct Case
    {
        const char* what;
        Kind kind;
        bool tempFilesGo; // the plain files and links of the real folder are deleted
        bool tempStays;   // "Temp" itself (the real folder, or the link) is still there
    };
    for (const Case& c :
         {Case{"links inside a real folder", Kind::LinksInside, true, false},
          Case{"Temp is a link to a folder with files", Kind::LinkToFolder, false, true},
          Case{"Temp is a link to a file", Kind::LinkToFile, false, true},
          Case{"Temp swapped for a link mid-way", Kind::SwappedForALink, true, true}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir program;
        QTemporaryDir outside;
        QDir dir(program.path());
        const QStringList precious = {u"precious"_s, u"other"_s, u"folder/inside"_s};
        ASSERT_TRUE(QDir(outside.path()).mkdir(u"folder"_s));
        for (const QString& f : precious)
            touch(outside.filePath(f));
        const QString temp = dir.filePath(u"Temp"_s);
        RemoveTempFile remove;
        switch (c.kind) {
        case Kind::LinksInside:
        case Kind::SwappedForALink:
            ASSERT_TRUE(dir.mkdir(u"Temp"_s));
            touch(temp + u"/a.tmp"_s);
            touch(temp + u"/b.tmp"_s);
            ASSERT_TRUE(QFile::link(outside.filePath(u"precious"_s), temp + u"/link"_s));
            ASSERT_TRUE(QFile::link(outside.filePath(u"folder"_s), temp + u"/dirlink"_s));
            ASSERT_TRUE(QFile::link(outside.filePath(u"gone"_s), temp + u"/dangling"_s));
            break;
        case Kind::LinkToFolder:
            ASSERT_TRUE(QFile::link(outside.path(), temp));
            break;
        case Kind::LinkToFile:
            ASSERT_TRUE(QFile::link(outside.filePath(u"precious"_s), temp));
            break;
        }
        if (c.kind == Kind::SwappedForALink) {
            remove = [&](int folder, const char* name) {
                if (!QFileInfo(temp).isSymLink()) { // before the first file goes
                    EXPECT_TRUE(dir.rename(u"Temp"_s, u"Temp.old"_s));
                    EXPECT_TRUE(QFile::link(outside.path(), temp));
                }
                return ::unlinkat(folder, name, 0) == 0;
            };
        }
        emptyTempFolder(program.path(), remove);
        for (const QString& f : precious)
            EXPECT_TRUE(QFile::exists(outside.filePath(f))) << f.toStdString();
        EXPECT_EQ(QFileInfo(temp).exists() || QFileInfo(temp).isSymLink(), c.tempStays);
        const QString cleaned = c.kind == Kind::SwappedForALink ? temp + u".old"_s : temp;
        if (c.tempFilesGo) {
            for (const QString& f :
                 {u"a.tmp"_s, u"b.tmp"_s, u"link"_s, u"dirlink"_s, u"dangling"_s}) {
                const QFileInfo entry(cleaned + u'/' + f);
                EXPECT_FALSE(entry.exists() || entry.isSymLink()) << f.toStdString();
            }
        }
    }
}
