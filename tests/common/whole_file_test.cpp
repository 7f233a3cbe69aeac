// SPDX-License-Identifier: GPL-3.0-or-later
// The careful writer: a disk that fails at any byte, at the sync or at the close leaves the
// old file as it was and nothing beside it; a link is refused or replaced, never written
// through; and the new file's mode.
#include "failing_output.h"
#include "quest_files.h"
#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(WholeFile, ADiskFailingAtAnyByteLeavesTheOldFileAndNothingBesideIt)
{
    QuestDir dir;
    const QString path = dir.write(u"game.Default.qsv"_s, QByteArray("old save\r\n"));
    const QByteArray bytes = QByteArray("InvKill\r\nPerKill\r\n").repeated(4);
    for (qint64 room = 0; room < bytes.size(); ++room) {
        SCOPED_TRACE(room);
        DiskFullAfter full(room);
        const Result<void> written = writeWholeFile(path, bytes, LinkAtPath::Refuse, 0666, full);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.reason(), u"на диске нет места"_s);
        EXPECT_EQ(readFile(path), QByteArray("old save\r\n"));
        EXPECT_EQ(entriesOf(dir.path(u""_s)), QStringList{u"game.Default.qsv"_s});
    }
    for (const BrokenDisk::Step step : {BrokenDisk::Sync, BrokenDisk::Close}) {
        BrokenDisk broken(step);
        const Result<void> written = writeWholeFile(path, bytes, LinkAtPath::Refuse, 0666, broken);
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.reason().startsWith(u"ошибка записи ("_s))
            << written.reason().toStdString();
        EXPECT_EQ(readFile(path), QByteArray("old save\r\n"));
        EXPECT_EQ(entriesOf(dir.path(u""_s)), QStringList{u"game.Default.qsv"_s});
    }
    DiskFullAfter justEnough(bytes.size());
    ASSERT_TRUE(writeWholeFile(path, bytes, LinkAtPath::Refuse, 0666, justEnough));
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(entriesOf(dir.path(u""_s)), QStringList{u"game.Default.qsv"_s});
}

TEST(WholeFile, ALinkIsRefusedOrReplacedButNeverWrittenThrough)
{
    QuestDir dir;
    const QString target = dir.write(u"bashrc"_s, QByteArray("the reader's own file\n"));
    const QString gone = dir.path(u"gone"_s);
    struct Case
    {
        const char* what;
        QString linkTo;
        LinkAtPath atLink;
    };
    for (const Case& c : {Case{"to a file, refused", target, LinkAtPath::Refuse},
                          Case{"to a file, replaced", target, LinkAtPath::Replace},
                          Case{"to nothing, refused", gone, LinkAtPath::Refuse},
                          Case{"to nothing, replaced", gone, LinkAtPath::Replace}}) {
        SCOPED_TRACE(c.what);
        const QString path = dir.path(u"link"_s);
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(c.linkTo, path));
        const Result<void> written = writeWholeFile(path, "new\r\n", c.atLink, 0600);
        EXPECT_EQ(bool(written), c.atLink == LinkAtPath::Replace);
        if (c.atLink == LinkAtPath::Refuse) {
            EXPECT_EQ(QFileInfo(path).symLinkTarget(), c.linkTo);
        } else {
            EXPECT_FALSE(QFileInfo(path).isSymLink());
            EXPECT_EQ(readFile(path), QByteArray("new\r\n"));
        }
        EXPECT_EQ(readFile(target), QByteArray("the reader's own file\n"));
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_EQ(entriesOf(dir.path(u""_s)), (QStringList{u"bashrc"_s, u"link"_s}));
    }
}

TEST(WholeFile, ANewFileHasTheModeAskedAndAReplacedOneKeepsItsOwnNeverWider)
{
    QuestDir dir;
    const mode_t umask = ::umask(022);
    struct Case
    {
        const char* what;
        std::optional<mode_t> before; // none: no file there yet
        mode_t asked;
        mode_t after;
    };
    for (const Case& c : {Case{"new, private", std::nullopt, 0600, 0600},
                          Case{"new, as the reader's files", std::nullopt, 0666, 0644},
                          Case{"kept", 0640, 0666, 0640}, Case{"narrowed", 0644, 0600, 0600}}) {
        SCOPED_TRACE(c.what);
        const QString path = dir.path(u"file"_s);
        QFile::remove(path);
        if (c.before) {
            dir.write(u"file"_s, QByteArray("old"));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *c.before), 0);
        }
        ASSERT_TRUE(writeWholeFile(path, "new", LinkAtPath::Refuse, c.asked));
        EXPECT_EQ(modeOf(path), c.after);
    }
    ::umask(umask);
}
