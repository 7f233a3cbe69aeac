// SPDX-License-Identifier: GPL-3.0-or-later
// The resume files' writer on its own: files handed in a quick succession wait for a pause and
// are one write, of the latest; a flush or the writer's end does not wait for the pause; files
// that keep coming wait no longer than the longest wait.
#include "interpreter/screen.h"
#include "resume/resume_store.h"
#include "resume/resume_writer.h"
#include "support/failing_output.h"
#include "support/quest_files.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray onlyFileIn(const QString& folder)
{
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return files.size() == 1 ? readFile(QDir(folder).filePath(files[0])) : QByteArray("several");
}

// Waits, for ten seconds at most, until the condition holds.
void waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

class ResumeWriterTest : public ::testing::Test
{
protected:
    // A file of the state that shows the line, as the store hands it to its own writer.
    std::shared_ptr<const ResumeFile> file(const QString& line)
    {
        GameState state;
        printLine(state, line);
        return std::make_shared<const ResumeFile>(ResumeFile{
            dir.path(u"resume"_s), store.fileFor(quest, u"Иван"_s), savedStateOf(state), &disk});
    }
    QByteArray onDisk() const { return onlyFileIn(dir.path(u"resume"_s)); }
    static QByteArray saved(const QString& line)
    {
        return (u"PrintLn "_s + line + u"\r\nInvKill\r\nPerKill\r\n"_s).toLatin1();
    }

    QuestDir dir;
    const QString quest = dir.write(u"q.qst"_s, QStringList{u"pln Комната."_s});
    ResumeStore store{dir.path(u"resume"_s)};
    SlowDisk disk;
    static constexpr std::chrono::seconds longWait{20};
};

} // namespace

TEST_F(ResumeWriterTest, FilesInAQuickSuccessionAreOneWriteOnceTheyPause)
{
    ResumeWriter writer(store, std::chrono::milliseconds(500), longWait);
    for (const QString& line : {u"1"_s, u"2"_s, u"3"_s})
        writer.hand(file(line));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(disk.synced, 0) << "written before the pause";
    waitFor([&] { return disk.synced > 0; });
    EXPECT_EQ(disk.synced, 1);
    EXPECT_EQ(onDisk(), saved(u"3"_s));
}

TEST_F(ResumeWriterTest, AFlushOrTheEndWritesAtOnce)
{
    const auto atOnce = [](const std::function<void()>& step) {
        auto done = std::async(std::launch::async, step);
        return done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    };
    auto writer = std::make_unique<ResumeWriter>(store, longWait, longWait);
    writer->hand(file(u"1"_s));
    EXPECT_TRUE(atOnce([&] { writer->flush(); }));
    EXPECT_EQ(onDisk(), saved(u"1"_s));
    writer->hand(file(u"2"_s));
    EXPECT_TRUE(atOnce([&] { writer.reset(); }));
    EXPECT_EQ(onDisk(), saved(u"2"_s));
}

TEST_F(ResumeWriterTest, FilesThatKeepComingWaitNoLongerThanTheLongestWait)
{
    ResumeWriter writer(store, longWait, std::chrono::milliseconds(100));
    for (int i = 0; i < 500 && disk.synced == 0; ++i) {
        writer.hand(file(QString::number(i)));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(disk.synced, 1);
}
