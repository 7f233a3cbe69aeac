// SPDX-License-Identifier: GPL-3.0-or-later
// The three files the program writes (a saved game, a resume file, the settings file) against
// what a disk can do: full, read-only, a link where the file goes, a folder that is a link.
// The old file always stays as it was (a link: its target), and the reader is told, but for
// a resume file, which is kept without a word.
#include "support/failing_output.h"
#include "interpreter/game.h"
#include "support/quest_files.h"
#include "support/recording_host.h"
#include "resume/resume_store.h"
#include "saves/saved_game.h"
#include "support/small_disk.h"
#include "support/user_saves.h"
#include "users/user_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A settings file; saves and resume files are replaced whatever they held.
const QByteArray oldBytes = "[Users]\nOld=\n";

// What the game told its host, a word for each event: a save not written is the one expected.
QStringList told(const QList<GameEvent>& events)
{
    QStringList t;
    for (const GameEvent& event : events)
        t << (event.kind == GameEvent::Kind::SaveNotWritten ? u"save not written"_s
                                                            : u"another event"_s);
    return t;
}

// One of the three, writing its file into a folder.
struct Writer
{
    const char* what;
    QString fileName;
    QString told; // what the reader is told when it is not written; none: nothing
    // Writes the file into the folder; what the reader was told.
    std::function<QStringList(const QString& folder, FileOutput& output)> write;
};

class WritesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QDir(dir.path(u""_s)).mkdir(u"disk"_s)); }
    QString folder() const { return dir.path(u"disk"_s); }
    // The old file of the writer in the folder; what the folder holds then.
    QStringList writeOld(const Writer& w)
    {
        dir.write(u"disk/"_s + w.fileName, oldBytes);
        return entriesOf(folder());
    }
    // The old file as it was, the reader told (or not, as the writer does), nothing new in
    // the folder.
    void expectKept(const Writer& w, const QStringList& told, const QStringList& before)
    {
        EXPECT_EQ(readFile(QDir(folder()).filePath(w.fileName)), oldBytes);
        EXPECT_EQ(told, w.told.isEmpty() ? QStringList() : QStringList{w.told});
        EXPECT_EQ(entriesOf(folder()), before);
    }

    QuestDir dir;
    const QString quest = dir.write(u"q.qst"_s, QStringList{u"pln Новое"_s, u"save"_s});
    const QList<Writer> writers = {
        {"a saved game", u"game.Default.qsv"_s, u"save not written"_s,
         [this](const QString& folder, FileOutput& output) {
             RecordingHost host;
             UserSaveWriter writer(u"Default"_s, output);
             Game game(host, 1, &writer);
             host.savePaths = {QDir(folder).filePath(u"game"_s)};
             EXPECT_TRUE(game.startUp(quest));
             return told(host.events);
         }},
        {"a resume file", QFileInfo(ResumeStore(QString()).fileFor(quest, u"Иван"_s)).fileName(),
         QString(),
         [this](const QString& folder, FileOutput& output) {
             RecordingHost host;
             ResumeStore store(folder, output);
             Game game(host, 1);
             EXPECT_TRUE(game.startUp(quest));
             store.keep(game.state(), u"Иван"_s);
             store.flush();
             return told(host.events);
         }},
        {"the settings file", u"Tarnwick.ini"_s, u"Настройки не сохраняются"_s,
         [](const QString& folder, FileOutput& output) {
             UserStore store(QDir(folder).filePath(u"Tarnwick.ini"_s), output);
             static_cast<void>(store.write(u"Новый"_s, QString()));
             const std::optional<MessageBoxRequest> notice = store.unkeptNotice();
             return notice ? QStringList{notice->title} : QStringList();
         }},
    };
};

} // namespace

TEST_F(WritesTest, AFullDiskKeepsTheOldFile)
{
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        const QStringList before = writeOld(w);
        DiskFullAfter full(0);
        expectKept(w, w.write(folder(), full), before);
        QFile::remove(QDir(folder()).filePath(w.fileName));
    }
}

TEST_F(WritesTest, ADiskFilledUpKeepsTheOldFile)
{
    // A real one: no write the writer does, its own or Qt's, may fail unnoticed.
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        SmallDisk disk(folder());
        if (!disk.available())
            GTEST_SKIP() << "no disk can be mounted here (it takes root and a mount namespace); "
                            "AFullDiskKeepsTheOldFile fails the writes by injection";
        writeOld(w);
        disk.fill();
        const QStringList before = entriesOf(folder());
        expectKept(w, w.write(folder(), systemFileOutput()), before);
    }
}

TEST_F(WritesTest, AReadOnlyFolderKeepsTheOldFile)
{
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        SmallDisk disk(folder());
        const QStringList before = writeOld(w);
        // Root writes into any folder whatever its permissions: only a read-only disk stops it.
        const bool readOnly =
            disk.available()
                ? disk.makeReadOnly()
                : ::getuid() != 0 &&
                      QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner);
        if (!readOnly)
            GTEST_SKIP() << "as root a read-only folder takes a read-only disk, and no disk "
                            "can be mounted here";
        expectKept(w, w.write(folder(), systemFileOutput()), before);
        if (!disk.available())
            QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(QDir(folder()).filePath(w.fileName));
    }
}

TEST_F(WritesTest, ALinkWhereTheFileGoesIsNeverWrittenThrough)
{
    const QString target = dir.write(u"bashrc"_s, QByteArray("the reader's own file\n"));
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        const QString path = QDir(folder()).filePath(w.fileName);
        ASSERT_TRUE(QFile::link(target, path));
        const QStringList told = w.write(folder(), systemFileOutput());
        EXPECT_EQ(readFile(target), QByteArray("the reader's own file\n"));
        if (w.told.isEmpty()) {
            // A resume file is the program's own: the link goes, and the file takes its place.
            EXPECT_FALSE(QFileInfo(path).isSymLink());
            EXPECT_TRUE(readFile(path).startsWith("PrintLn "));
            EXPECT_EQ(told, QStringList());
        } else {
            EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
            EXPECT_EQ(told, QStringList{w.told});
        }
        EXPECT_EQ(entriesOf(folder()), QStringList{w.fileName});
        QFile::remove(path);
    }
}

TEST_F(WritesTest, AFolderThatIsALinkIsWrittenInside)
{
    ASSERT_TRUE(QDir(dir.path(u""_s)).mkdir(u"chosen"_s));
    const QString linked = dir.path(u"linked"_s);
    ASSERT_TRUE(QFile::link(dir.path(u"chosen"_s), linked));
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        EXPECT_EQ(w.write(linked, systemFileOutput()), QStringList());
        const QFileInfo written(QDir(dir.path(u"chosen"_s)).filePath(w.fileName));
        EXPECT_TRUE(written.isFile() && !written.isSymLink());
        EXPECT_GT(written.size(), 0);
    }
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
}
