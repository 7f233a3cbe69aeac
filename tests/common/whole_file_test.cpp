// SPDX-License-Identifier: GPL-3.0-or-later
// The careful writer: a disk that fails at any byte, at the sync or at the close leaves the
// old file as it was and nothing beside it; a link is refused or replaced, never written
// through; the new file's mode; and what writes cut short left behind.
#include "support/failing_output.h"
#include "support/quest_files.h"
#include "common/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Uses lstat, so a link reports its own mode rather than its target's. The mask 07777 drops the
// file-type bits and keeps the permission, set-id and sticky bits, which are what the cases
// compare. A path that can't be stat'ed gives 0, which matches none of the expected modes.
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
    // The content is 72 bytes: 18 bytes repeated 4 times. The disk gets room for every count from
    // 0 to 71, so the write meets a full disk at every offset. Each such write must fail with the
    // no-space reason, leave the old content in place and leave no extra entry in the folder.
    for (qint64 room = 0; room < bytes.size(); ++room) {
        SCOPED_TRACE(room);
        DiskFullAfter full(room);
        const Result<void> written = writeWholeFile(path, bytes, LinkAtPath::Refuse, 0666, full);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.reason(), u"на диске нет места"_s);
        EXPECT_EQ(readFile(path), QByteArray("old save\r\n"));
        EXPECT_EQ(entriesOf(dir.path(u""_s)), QStringList{u"game.Default.qsv"_s});
    }
    // Here all the bytes go through and the failure comes only at the sync or at the close. Such a
    // write must still fail, with a reason starting with the write-error prefix, and again leave
    // the old file and the folder as they were.
    for (const BrokenDisk::Step step : {BrokenDisk::Sync, BrokenDisk::Close}) {
        BrokenDisk broken(step);
        const Result<void> written = writeWholeFile(path, bytes, LinkAtPath::Refuse, 0666, broken);
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.reason().startsWith(u"ошибка записи ("_s))
            << written.reason().toStdString();
        EXPECT_EQ(readFile(path), QByteArray("old save\r\n"));
        EXPECT_EQ(entriesOf(dir.path(u""_s)), QStringList{u"game.Default.qsv"_s});
    }
    // With room for exactly the content's size, the write succeeds. Together with the loop above,
    // this puts the limit at exactly bytes.size(). Afterwards the folder again holds only the one
    // file, so no temporary is left beside it.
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
    // The cases are a link to an existing file and a link to a missing path, each with Refuse and
    // with Replace. Refuse must fail and leave the link pointing where it did. Replace must
    // succeed and put a regular file where the link was.
    for (const Case& c : {Case{"to a file, refused", target, LinkAtPath::Refuse},
                          Case{"to a file, replaced", target, LinkAtPath::Replace},
                          Case{"to nothing, refused", gone, LinkAtPath::Refuse},
                          Case{"to nothing, replaced", gone, LinkAtPath::Replace}}) {
        SCOPED_TRACE(c.what);
        const QString path = dir.path(u"link"_s);
        // Clears the previous case's link or file, because QFile::link returns false when the link
        // name already exists.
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
        // In every case the target keeps its content and the missing path is never created, so
        // nothing is written through the link.
        EXPECT_EQ(readFile(target), QByteArray("the reader's own file\n"));
        EXPECT_FALSE(QFileInfo::exists(gone));
        // Only the target and the link name remain, so neither outcome leaves a temporary file
        // behind.
        EXPECT_EQ(entriesOf(dir.path(u""_s)), (QStringList{u"bashrc"_s, u"link"_s}));
    }
}

TEST(WholeFile, ANewFileHasTheModeAskedAndAReplacedOneKeepsItsOwnNeverWider)
{
    QuestDir dir;
    // A fixed umask of 022 makes the expected modes independent of the environment. The previous
    // umask is saved here and set back after the loop.
    const mode_t umask = ::umask(022);
    struct Case
    {
        const char* what;
        std::optional<mode_t> before; // none: no file there yet
        mode_t asked;
        mode_t after;
    };
    // A new file gets the asked mode minus the umask: 0666 & ~022 = 0644, and 0600 stays 0600. An
    // existing file keeps 0640 when 0666 is asked. An existing 0644 file drops to 0600 when 0600
    // is asked.
    for (const Case& c : {Case{"new, private", std::nullopt, 0600, 0600},
                          Case{"new, as the reader's files", std::nullopt, 0666, 0644},
                          Case{"kept", 0640, 0666, 0640}, Case{"narrowed", 0644, 0600, 0600}}) {
        SCOPED_TRACE(c.what);
        const QString path = dir.path(u"file"_s);
        QFile::remove(path);
        if (c.before) {
            dir.write(u"file"_s, QByteArray("old"));
            // The old file is chmod'ed after it is written, so its mode is exactly before,
            // whatever the umask would have made it.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *c.before), 0);
        }
        ASSERT_TRUE(writeWholeFile(path, "new", LinkAtPath::Refuse, c.asked));
        EXPECT_EQ(modeOf(path), c.after);
    }
    ::umask(umask);
}

namespace {

// Dates path (never through a link) the given seconds back.
void age(const QString& path, int seconds)
{
    const timespec then{::time(nullptr) - seconds, 0};
    // utimensat takes the access time first and the modification time second. Both are set to the
    // same moment here.
    const timespec times[2] = {then, then};
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace

TEST(WholeFile, TheFirstWriteInAFolderRemovesOnlyItsOwnOldLeftovers)
{
    QuestDir dir;
    const QString other = dir.write(u"reader.txt"_s, QByteArray("the reader's"));
    struct Entry
    {
        const char* what;
        QString name;
        bool removed;
        std::function<void(const QString& path)> make; // a file of the reader's by default
    };
    // The write below goes to a.resume. Only the two old regular files with a name, a .resume
    // ending (in any case) and six mixed letters and digits are expected to go. Every other entry
    // must stay.
    const QList<Entry> entries = {
        {"a resume write cut short", u"Иван.1a2b.resume.Ab3dE9"_s, true, {}},
        {"another kind's, other letters", u"b.RESUME.x9Y8z7"_s, true, {}},
        {"one just begun, by a running copy", u"c.resume.Qw3rT5"_s, false, {}},
        {"a name a person gives", u"notes.resume.backup"_s, false, {}},
        {"a dated name", u"notes.resume.240101"_s, false, {}},
        {"seven letters", u"d.resume.Ab3dE9x"_s, false, {}},
        {"a file of another ending", u"e.txt.Ab3dE9"_s, false, {}},
        {"nothing before the ending", u".resume.Ab3dE9"_s, false, {}},
        {"a link", u"f.resume.Ab3dE9"_s, false,
         [other](const QString& path) { QFile::link(other, path); }},
        {"a folder", u"g.resume.Ab3dE9"_s, false, [](const QString& path) { QDir().mkdir(path); }},
    };
    for (const Entry& e : entries) {
        if (e.make)
            e.make(dir.path(e.name));
        else
            dir.write(e.name, QByteArray("left"));
        // Every entry except the one standing for a write just begun is dated two minutes back.
        // The fresh one must survive because a running copy may still be writing it.
        if (e.name != u"c.resume.Qw3rT5"_s)
            age(dir.path(e.name), 120);
    }
    const bool root = ::geteuid() == 0; // only root can give a file to another owner
    if (root) {
        // Made only as root and given to uid and gid 65534, this file is leftover-shaped but
        // belongs to another user.
        dir.write(u"h.resume.Ab3dE9"_s, QByteArray("another's"));
        ASSERT_EQ(
            ::chown(QFile::encodeName(dir.path(u"h.resume.Ab3dE9"_s)).constData(), 65534, 65534),
            0);
        age(dir.path(u"h.resume.Ab3dE9"_s), 120);
    }
    ASSERT_TRUE(writeWholeFile(dir.path(u"a.resume"_s), "new", LinkAtPath::Replace, 0600));
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.what);
        const QFileInfo left(dir.path(e.name));
        // An entry counts as removed only if neither a file nor a link remains. QFileInfo::exists
        // follows links, so isSymLink is what catches a link entry.
        EXPECT_EQ(!left.exists() && !left.isSymLink(), e.removed);
    }
    // The other owner's file must be there afterwards exactly when it was made, that is, when
    // running as root.
    EXPECT_EQ(root, QFileInfo::exists(dir.path(u"h.resume.Ab3dE9"_s)));
    // The link entry's target keeps its content, so clearing leftovers never writes or removes
    // through a link.
    EXPECT_EQ(readFile(other), QByteArray("the reader's"));

    // Looked for once in a process: a leftover that turns up later stays until the next start.
    dir.write(u"i.resume.Zx9Cv8"_s, QByteArray("left"));
    age(dir.path(u"i.resume.Zx9Cv8"_s), 120);
    ASSERT_TRUE(writeWholeFile(dir.path(u"a.resume"_s), "newer", LinkAtPath::Replace, 0600));
    EXPECT_TRUE(QFileInfo::exists(dir.path(u"i.resume.Zx9Cv8"_s)));
    // A folder made for one write alone is not looked in.
    QuestDir stage;
    stage.write(u"j.ini.Ab3dE9"_s, QByteArray("left"));
    age(stage.path(u"j.ini.Ab3dE9"_s), 120);
    // The output has to be passed explicitly here so that the later Leftovers argument can be
    // given. NoneThere is why the aged, well-formed j.ini.Ab3dE9 survives.
    ASSERT_TRUE(writeWholeFile(stage.path(u"k.ini"_s), "new", LinkAtPath::Refuse, 0600,
                               systemFileOutput(), Leftovers::NoneThere));
    EXPECT_TRUE(QFileInfo::exists(stage.path(u"j.ini.Ab3dE9"_s)));
}

TEST(WholeFile, ALeftoverIsTheReadersOwnOldRegularFile)
{
    struct stat st = {};
    // A fixed now makes ages exact: now - 61 is 61 seconds old and may go, while now - 30 is too
    // young.
    const time_t now = 1'000'000;
    st.st_mode = S_IFREG | 0600;
    st.st_uid = 1000;
    st.st_mtime = now - 61;
    EXPECT_TRUE(mayRemoveLeftover(st, 1000, now));
    EXPECT_FALSE(mayRemoveLeftover(st, 1001, now)); // another reader's
    st.st_mtime = now - 30;
    EXPECT_FALSE(mayRemoveLeftover(st, 1000, now)); // a running copy may be writing it
    st.st_mtime = now - 61;
    // Even when old and the reader's own, a link, a folder or a pipe is never removable. Only a
    // regular file qualifies.
    for (const mode_t kind : {S_IFLNK, S_IFDIR, S_IFIFO}) {
        st.st_mode = kind | 0600;
        EXPECT_FALSE(mayRemoveLeftover(st, 1000, now)) << kind;
    }
    // The writer's own names are never all of one kind, so they cannot be a person's word.
    for (const auto& [suffix, own] : {std::pair{u"Ab3dE9"_s, true},
                                      {u"abcde9"_s, true},
                                      {u"ABCDEf"_s, true},
                                      {u"backup"_s, false},
                                      {u"BACKUP"_s, false},
                                      {u"240101"_s, false},
                                      {u"Ab3dE"_s, false},
                                      {u"Ab-dE9"_s, false}}) {
        SCOPED_TRACE(suffix.toStdString());
        // Going by the cases, a suffix qualifies if it is exactly six ASCII letters or digits and
        // not all lower case, all upper case or all digits. Ab3dE (five) and Ab-dE9 (hyphen) fail,
        // and so do backup, BACKUP and 240101.
        EXPECT_EQ(isOwnTemporarySuffix(suffix), own);
    }
    EXPECT_TRUE(isLeftoverName(u"Tarnwick.ini.Ab3dE9", u"Tarnwick.ini"));
    // Only the target's last ending counts, compared without case. qsv matches QSV whatever stands
    // before it.
    EXPECT_TRUE(isLeftoverName(u"save.Иван.QSV.Ab3dE9", u"x.Default.qsv"));
    // A target with no dot is matched by its whole name, so Temp matches Temp.Ab3dE9 and
    // Other.Ab3dE9 does not.
    EXPECT_TRUE(isLeftoverName(u"Temp.Ab3dE9", u"Temp"));
    EXPECT_FALSE(isLeftoverName(u"Other.Ab3dE9", u"Temp"));
}
