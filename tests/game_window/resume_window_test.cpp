// SPDX-License-Identifier: GPL-3.0-or-later
// Going on where the reader left a quest, in the game window on the offscreen platform: the
// question when a quest with a resume file is opened, Yes and No, the reader's option, and
// each reader's own files.
#include "support/failing_output.h"
#include "support/game_window_fixture.h"
#include "support/quest_files.h"
#include "saves/saved_game.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList quest = {
    u"pln Начало"_s, u"btn Hall,В зал"_s, u"End"_s,    u":Hall"_s,           u"cls"_s,
    u"pln Зал"_s,    u"inv+ 3,монета"_s,  u"gold=7"_s, u"btn Start,Назад"_s, u"End"_s,
};

const QString resumePrompt = u"Продолжить с того места, где вы остановились?"_s;

class ResumeWindowTest : public GameWindowTest
{
protected:
    ResumeWindowTest() { questPath = dir.write(u"q.qst"_s, quest); }

    // A window of the program started anew, for the user, over the same folders.
    GameWindow& restart(const QString& user = u"Default"_s, bool resume = true)
    {
        window.reset();
        desktop.messages.clear();
        makeWindow();
        session->setResumeFolder(dir.path(u"resume"_s));
        session->setUserName(user);
        ReaderSettings settings;
        settings.resume = resume;
        window->applySettings(settings);
        window->start(questPath);
        session->flushResume(); // written on a thread of its own
        return *window;
    }
    int resumeQuestions() const
    {
        return int(
            std::count_if(desktop.messages.begin(), desktop.messages.end(),
                          [](const MessageBoxRequest& m) { return m.prompt == resumePrompt; }));
    }
    QStringList resumeFiles() const { return QDir(dir.path(u"resume"_s)).entryList(QDir::Files); }
    QString screen() const { return text().trimmed(); }
    void playIntoTheHall()
    {
        restart();
        button(0)->click();
        ASSERT_EQ(screen(), u"Зал"_s);
    }

    QString questPath;
};

} // namespace

TEST_F(ResumeWindowTest, YesGoesOnWithTheScreenItemsAndVariablesAsTheyWere)
{
    playIntoTheHall();
    const QStringList rowsLeft = rowTexts();
    const QString captionLeft = button(0)->text();
    const Variable variableLeft = session->state().vars()[0];
    desktop.answers = {MessageAnswer::Yes};
    restart();
    ASSERT_EQ(resumeQuestions(), 1);
    const MessageBoxRequest& asked = desktop.messages.first();
    EXPECT_EQ(asked.title, u"q.qst"_s);
    EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
    EXPECT_EQ(asked.onEscape, MessageAnswer::Yes); // closing the box loses nothing
    EXPECT_EQ(screen(), u"Зал"_s);
    EXPECT_EQ(button(0)->text(), captionLeft);
    EXPECT_EQ(rowTexts(), rowsLeft);
    const GameState& state = session->state();
    ASSERT_EQ(state.varMax(), 0);
    EXPECT_EQ(state.vars()[0].name, variableLeft.name);
    EXPECT_EQ(state.vars()[0].value, 7.0f);
}

TEST_F(ResumeWindowTest, NoStartsAfreshAndTheFreshStartIsWhatIsKeptNext)
{
    playIntoTheHall();
    desktop.answers = {MessageAnswer::No};
    restart();
    EXPECT_EQ(resumeQuestions(), 1);
    EXPECT_EQ(screen(), u"Начало"_s);
    desktop.answers = {MessageAnswer::Yes};
    restart();
    EXPECT_EQ(resumeQuestions(), 1);
    EXPECT_EQ(screen(), u"Начало"_s); // the hall was replaced by the new start
    EXPECT_EQ(session->state().invMax(), -1);
}

TEST_F(ResumeWindowTest, LoadQuestOfAnotherQuestAsksForThatOne)
{
    playIntoTheHall();
    const QString other = dir.write(u"other.qst"_s, QStringList{u"pln Другой"_s, u"End"_s});
    desktop.files = {other};
    window->loadQuest(); // nothing kept for it yet: no question
    EXPECT_EQ(resumeQuestions(), 0);
    EXPECT_EQ(screen(), u"Другой"_s);
    desktop.files = {questPath};
    desktop.answers = {MessageAnswer::Yes};
    window->loadQuest();
    EXPECT_EQ(resumeQuestions(), 1);
    EXPECT_EQ(screen(), u"Зал"_s);
}

TEST_F(ResumeWindowTest, EachReaderHasTheirOwnPlace)
{
    playIntoTheHall();
    restart(u"Мария"_s);
    EXPECT_EQ(resumeQuestions(), 0);
    EXPECT_EQ(screen(), u"Начало"_s);
    EXPECT_EQ(resumeFiles().size(), 2);
    desktop.answers = {MessageAnswer::Yes};
    restart(u"Default"_s);
    EXPECT_EQ(screen(), u"Зал"_s);
}

TEST_F(ResumeWindowTest, TheOptionOffKeepsAndOffersNothing)
{
    restart(u"Default"_s, false);
    button(0)->click();
    EXPECT_TRUE(resumeFiles().isEmpty());
    // Turned on from the View menu: where the reader stands is kept at once, and the choice
    // is the reader's.
    QAction* option = child<QAction>(u"resumeWhereLeft"_s);
    EXPECT_FALSE(option->isChecked());
    int changes = 0;
    QObject::connect(window.get(), &GameWindow::settingsChanged, [&] { ++changes; });
    option->trigger();
    EXPECT_TRUE(window->settings().resume);
    EXPECT_EQ(changes, 1);
    session->flushResume();
    EXPECT_EQ(resumeFiles().size(), 1);
    restart(u"Default"_s, false); // off again: the file stays but is not offered
    EXPECT_EQ(resumeQuestions(), 0);
    EXPECT_EQ(screen(), u"Начало"_s);
    EXPECT_EQ(resumeFiles().size(), 1);
    desktop.answers = {MessageAnswer::Yes};
    restart(); // on again: the hall, where the reader stood when they turned it on
    EXPECT_EQ(resumeQuestions(), 1);
    EXPECT_EQ(screen(), u"Зал"_s);
}

TEST_F(ResumeWindowTest, ADamagedFileIsDroppedWithoutAWord)
{
    playIntoTheHall();
    const QString file = QDir(dir.path(u"resume"_s)).filePath(resumeFiles().first());
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray whole = kept.readAll();
    kept.close();
    for (const QByteArray& damaged :
         {QByteArray(), QByteArray("\xff\xfe\x00garbage"), whole.left(whole.size() / 2)}) {
        SCOPED_TRACE(damaged.size());
        window.reset(); // the start below writes the file again: damage it afresh
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
        f.close();
        restart();
        EXPECT_EQ(resumeQuestions(), 0);
        EXPECT_EQ(screen(), u"Начало"_s);
    }
}

TEST_F(ResumeWindowTest, TheFileIsOnTheDiskBeforeTheProgramEnds)
{
    playIntoTheHall();
    SlowDisk slow(std::chrono::milliseconds(300)); // the turn is over long before its file
    session->setResumeOutput(slow);
    button(0)->click(); // "Назад": another screen to keep
    const QByteArray last = savedGameBytes(session->state(), {});
    desktop.answers = {MessageAnswer::No}; // "Вы остаётесь в игре?" No: the program ends
    window->askToExit();
    ASSERT_EQ(desktop.quits, 1);
    ASSERT_EQ(resumeFiles().size(), 1);
    EXPECT_EQ(readFile(QDir(dir.path(u"resume"_s)).filePath(resumeFiles().first())), last);
}

TEST_F(ResumeWindowTest, WithoutAFolderNothingIsKept)
{
    makeWindow();
    window->start(questPath);
    button(0)->click();
    EXPECT_TRUE(QDir(dir.path(u""_s)).entryList({u"*.resume"_s}, QDir::Files).isEmpty());
    EXPECT_FALSE(QDir(dir.path(u"resume"_s)).exists());
}

TEST_F(ResumeWindowTest, APlaceThatCannotBeKeptIsSaidOnceUntilItCanBeAgain)
{
    const QString blocker = dir.write(u"blocker"_s, QByteArray("a file, not a folder"));
    const auto notices = [this] {
        return std::count_if(desktop.messages.begin(), desktop.messages.end(),
                             [](const MessageBoxRequest& m) {
                                 return m.title == u"Место остановки не запомнено"_s;
                             });
    };
    makeWindow();
    session->setResumeFolder(blocker + u"/resume"_s); // cannot be made
    // Written on a thread of its own: told once that has failed, between turns.
    const auto written = [this] {
        session->flushResume();
        QCoreApplication::processEvents();
    };
    window->start(questPath);
    written();
    EXPECT_EQ(notices(), 1);
    const MessageBoxRequest told = *std::find_if(
        desktop.messages.begin(), desktop.messages.end(),
        [](const MessageBoxRequest& m) { return m.title == u"Место остановки не запомнено"_s; });
    EXPECT_TRUE(told.prompt.contains(u"папка не создаётся"_s)) << told.prompt.toStdString();
    button(0)->click();
    written();
    window->newGame();
    written();
    EXPECT_EQ(notices(), 1); // not at every turn

    QFile::remove(blocker);
    QDir().mkpath(blocker); // the folder can be made now: kept again, nothing said
    window->newGame();
    written();
    EXPECT_EQ(notices(), 1);
    EXPECT_EQ(QDir(blocker + u"/resume"_s).entryList(QDir::Files).size(), 1);
    QDir(blocker).removeRecursively();
    QFile(blocker).open(QIODevice::WriteOnly); // and broken again: said again
    window->newGame();
    written();
    EXPECT_EQ(notices(), 2);
}
