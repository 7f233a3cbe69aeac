// DeleteTemp: what is left of the "Temp" folder in each case.
#include "mod.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

// Writes a one-byte file. A failed open stops only this helper, not the calling test, since ASSERT
// inside a void helper just returns from it.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

} // namespace

// The cases pin down the outcome. A missing Temp is no error. Temp holding only files is emptied
// and removed. Temp that was already empty stays. Subfolders are left whole with their contents,
// and Temp stays with them.
TEST(DeleteTemp, EmptiesAndRemovesTheFolderOrStopsAtTheFirstFailure)
{
    struct Case
    {
        const char* what;
        QStringList files;   // in Temp
        QStringList folders; // in Temp
        bool withTemp;
        // Listed as names, compared in order against entryList's default name sort.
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
        // A fresh temporary folder plays the program folder in each case, and it is deleted when
        // the loop body ends.
        QTemporaryDir program;
        const QDir dir(program.path());
        if (c.withTemp) {
            ASSERT_TRUE(dir.mkdir(u"Temp"_s));
        }
        for (const QString& f : c.files)
            touch(dir.filePath(u"Temp/"_s + f));
        for (const QString& f : c.folders) {
            ASSERT_TRUE(dir.mkdir(u"Temp/"_s + f));
            // Each subfolder gets a file inside, so a removal that went into subfolders would show
            // as a missing "inner".
            touch(dir.filePath(u"Temp/"_s + f + u"/inner"_s));
        }
        DeleteTemp(program.path());
        EXPECT_EQ(dir.exists(u"Temp"_s), c.tempStays);
        if (c.tempStays) {
            // Hidden entries are included so that ".hidden" cannot linger unseen, and "." and ".."
            // are excluded so that only real leftovers are compared.
            EXPECT_EQ(QDir(dir.filePath(u"Temp"_s))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      c.left);
        }
    }
}

TEST(DeleteTemp, AFileThatWillNotGoKeepsTheFolder)
{
    QTemporaryDir program;
    const QDir dir(program.path());
    ASSERT_TRUE(dir.mkdir(u"Temp"_s));
    touch(dir.filePath(u"Temp/stuck"_s));
    touch(dir.filePath(u"Temp/other"_s));
    // The second argument removes one path and reports success. Here it refuses any path ending in
    // "stuck" and deletes the rest, so one removal fails and Temp must survive it.
    DeleteTemp(program.path(), [](const QString& path) {
        return !path.endsWith(u"stuck"_s) && QFile::remove(path);
    });
    EXPECT_TRUE(dir.exists(u"Temp/stuck"_s));
    EXPECT_TRUE(dir.exists(u"Temp"_s));
}

TEST(DeleteTemp, NeverFollowsALinkOutOfTheFolder)
{
    QTemporaryDir program;
    QTemporaryDir outside;
    const QDir dir(program.path());
    ASSERT_TRUE(dir.mkdir(u"Temp"_s));
    touch(outside.filePath(u"precious"_s));
    ASSERT_TRUE(QDir(outside.path()).mkdir(u"folder"_s));
    touch(outside.filePath(u"folder/inside"_s));
    touch(dir.filePath(u"Temp/a.tmp"_s));
    // One link points at a file outside and one at a folder outside. The test then checks that
    // both targets and the file inside the folder still exist afterwards.
    ASSERT_TRUE(QFile::link(outside.filePath(u"precious"_s), dir.filePath(u"Temp/link"_s)));
    ASSERT_TRUE(QFile::link(outside.filePath(u"folder"_s), dir.filePath(u"Temp/dirlink"_s)));
    DeleteTemp(program.path());
    EXPECT_TRUE(QFile::exists(outside.filePath(u"precious"_s)));
    EXPECT_TRUE(QFile::exists(outside.filePath(u"folder/inside"_s)));
    EXPECT_FALSE(dir.exists(u"Temp/a.tmp"_s));
    EXPECT_TRUE(dir.exists(u"Temp"_s)); // the links are no regular files: the folder stays
}
