// SPDX-License-Identifier: GPL-3.0-or-later
// The game session: what each turn reports to its front end, the events worded and shown
// while the run waits, the reader's name in the names of their files, and going on from a
// resume file with or without the question.
#include "session/game_session.h"
#include "support/quest_files.h"
#include "session/reader_messages.h"
#include "saves/saved_game.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Answers from queues (OK, Yes and cancel when empty) and keeps all it was shown and told.
class RecordingFrontEnd : public SessionFrontEnd
{
public:
    MessageAnswer showMessage(const MessageBoxRequest& box) override
    {
        shown.append(u"box:"_s + box.title);
        messages.append(box);
        return answers.isEmpty() ? MessageAnswer::Yes : answers.takeFirst();
    }
    std::optional<QString> askSavePath(const FileDialogRequest& dialog) override
    {
        shown.append(u"save dialog"_s);
        dialogs.append(dialog);
        return savePaths.isEmpty() ? std::nullopt : std::optional(savePaths.takeFirst());
    }
    void stateChanged() override { shown.append(u"drawn"_s); }
    void turnEnded(const TurnReport& report) override
    {
        shown.append(u"turn"_s);
        reports.append(report);
    }
    bool turnGoesOn(qint64 linesRun) override
    {
        progress.append(linesRun);
        return progress.size() < stopAtProgress;
    }

    QStringList shown; // in order
    QList<MessageBoxRequest> messages;
    QList<FileDialogRequest> dialogs;
    QList<TurnReport> reports;
    QList<MessageAnswer> answers;
    QStringList savePaths;
    QList<qint64> progress; // the lines run each time a long turn was shown
    qsizetype stopAtProgress = 1'000'000;
};

const QStringList rooms = {
    u"pln Прихожая."_s, u"btn Hall,В зал"_s, u"End"_s,           u":Hall"_s,
    u"cls"_s,           u"pln Зал."_s,       u"inv+ 2,монета"_s, u"gold=7"_s,
    u"btn Hall,Ещё"_s,  u"btn A,1"_s,        u"btn A,2"_s,       u"btn A,3"_s,
    u"btn A,4"_s,       u"btn A,5"_s,        u"btn A,6"_s,       u"End"_s,
};

class GameSessionTest : public ::testing::Test
{
protected:
    QuestDir dir;
    RecordingFrontEnd front;
    GameSession session{front, 1};
};

} // namespace

TEST_F(GameSessionTest, EachTurnReportsWhatItChanged)
{
    const QString quest = dir.write(u"q.qst"_s, rooms);
    const QString more = dir.write(u"more.Default.qsv"_s, QStringList{u"pln Ещё строка."_s});
    const QString other = dir.write(u"other.qst"_s, QStringList{u"pln Другой."_s});
    ASSERT_TRUE(session.openQuest(quest));
    const TurnReport start = front.reports.last();
    EXPECT_EQ(start.start, TurnStart::QuestOpened);
    EXPECT_EQ(start.text, TextChange::Appended); // from the empty screen
    EXPECT_EQ(start.textKept, 0);
    EXPECT_TRUE(start.inventory); // the first blank row

    ASSERT_TRUE(session.pressChoice(0));
    const TurnReport press = front.reports.last();
    EXPECT_EQ(press.start, TurnStart::Choice);
    EXPECT_EQ(press.text, TextChange::Replaced);
    EXPECT_TRUE(press.inventory);
    EXPECT_EQ(press.rowsBefore, QList<InventoryRow>{InventoryRow{}});
    EXPECT_EQ(session.state().rows().first(), (InventoryRow{u"2шт. монета "_s, 2}));

    const qsizetype before = session.state().screenText.size();
    ASSERT_TRUE(session.loadGame(more)); // runs on the screen as it is
    const TurnReport loaded = front.reports.last();
    EXPECT_EQ(loaded.start, TurnStart::GameLoaded);
    EXPECT_EQ(loaded.text, TextChange::Appended);
    EXPECT_EQ(loaded.textKept, before);
    EXPECT_FALSE(loaded.inventory);
    EXPECT_EQ(loaded.rowsBefore, session.state().rows());

    ASSERT_TRUE(session.newGame());
    EXPECT_EQ(front.reports.last().start, TurnStart::NewGame);
    ASSERT_TRUE(session.openQuest(other)); // Load quest
    EXPECT_EQ(front.reports.last().start, TurnStart::QuestOpened);
    EXPECT_EQ(front.reports.last().text, TextChange::Replaced);
    EXPECT_EQ(front.reports.size(), 5);
}

// The game window is made after the session it is handed: until it is there, and once it is
// gone, nobody is asked or told anything.
TEST(GameSessionFrontEnd, WithoutOneEveryQuestionTakesItsEscapeAnswerAndNothingIsTold)
{
    QuestDir dir;
    GameSession session(1);
    // "Введи имя!" answered as Escape answers it: Cancel, and the start gives up.
    EXPECT_FALSE(session.start(std::nullopt, [] { return std::optional<QString>(); }));
    RecordingFrontEnd front;
    session.setFrontEnd(&front);
    ASSERT_TRUE(session.openQuest(dir.write(u"q.qst"_s, QStringList{u"pln Тут."_s})));
    EXPECT_EQ(front.reports.size(), 1);
    session.setFrontEnd(nullptr);
    EXPECT_TRUE(session.newGame());
    EXPECT_EQ(front.reports.size(), 1);
    EXPECT_EQ(session.state().screenText, u"Тут. \r\n"_s);
}

TEST_F(GameSessionTest, AStuckTurnReportsItsStopAndTheNoticeToShow)
{
    const QString quest = dir.write(u"loop.qst"_s, QStringList{u":Top"_s, u"goto Top"_s});
    for (const auto& [limits, stop, said] :
         {std::tuple{RunLimits{500}, RunStop::LineBudget, u"выполнил 500 строк"_s},
          std::tuple{RunLimits{-1, 700}, RunStop::ReadBudget, u"прочитал 700 строк"_s}}) {
        SCOPED_TRACE(said.toStdString());
        RecordingFrontEnd stuckFront;
        GameSession stuck(stuckFront, 1);
        stuck.setLimits(limits);
        ASSERT_TRUE(stuck.openQuest(quest));
        const TurnReport report = stuckFront.reports.last();
        EXPECT_TRUE(report.stuck());
        EXPECT_EQ(report.stop, stop);
        EXPECT_EQ(report.stop == RunStop::LineBudget ? report.linesRun : report.linesRead,
                  stop == RunStop::LineBudget ? 500 : 700);
        ASSERT_EQ(report.notices.size(), 1);
        EXPECT_EQ(report.notices[0].title, u"Квест остановлен"_s);
        EXPECT_TRUE(report.notices[0].prompt.contains(said))
            << report.notices[0].prompt.toStdString();
        EXPECT_TRUE(stuckFront.messages.isEmpty()); // the front end shows the notice, or not
    }
}

TEST_F(GameSessionTest, AStuckNoticeIsOfTheTurnThatJustRan)
{
    const QString quest = dir.write(u"loop.qst"_s, QStringList{u":Top"_s, u"goto Top"_s});
    session.setLimits(RunLimits{500});
    ASSERT_TRUE(session.openQuest(quest));
    ASSERT_EQ(front.reports.last().notices.size(), 1);
    // Load quest of a file that has gone: said, and its report is of no stopped turn.
    ASSERT_FALSE(session.openQuest(dir.path(u"gone.qst"_s)));
    EXPECT_EQ(front.messages.size(), 1);
    EXPECT_EQ(front.reports.last().stop, RunStop::None);
    EXPECT_TRUE(front.reports.last().notices.isEmpty());
    EXPECT_FALSE(session.loadGame(dir.path(u"gone.Default.qsv"_s)));
    EXPECT_EQ(front.reports.last().stop, RunStop::None);
    EXPECT_TRUE(front.reports.last().notices.isEmpty());
    // File, "Сохранить игру…" into a folder that is not there.
    front.savePaths = {dir.path(u"no such folder/глава"_s)};
    const qsizetype reports = front.reports.size();
    session.saveGame();
    EXPECT_EQ(front.messages.size(), 3);
    ASSERT_EQ(front.reports.size(), reports + 1);
    EXPECT_EQ(front.reports.last().stop, RunStop::None);
    EXPECT_TRUE(front.reports.last().notices.isEmpty());
}

TEST_F(GameSessionTest, ALongTurnIsShownAfterTwoSecondsAndTheReaderMayStopIt)
{
    const QString quest = dir.write(
        u"q.qst"_s, QStringList{u"btn Loop,Loop"_s, u"End"_s, u":Loop"_s, u"goto Loop"_s});
    qint64 now = 0;
    session.setTurnClock([&] { return now += 10; }); // 10 ms a question: a slow machine
    front.stopAtProgress = 3;
    ASSERT_TRUE(session.openQuest(quest));
    EXPECT_TRUE(front.progress.isEmpty()); // a short turn is never shown
    const qint64 pressed = now;
    ASSERT_TRUE(session.pressChoice(0));
    ASSERT_EQ(front.progress.size(), 3);
    EXPECT_GE(now - pressed, 2000 + 2 * 50);
    EXPECT_LT(now - pressed, 2000 + 3 * 50 + 100);
    EXPECT_LT(front.progress[0], front.progress[1]);
    const TurnReport stopped = front.reports.last();
    EXPECT_EQ(stopped.stop, RunStop::Interrupted);
    EXPECT_EQ(stopped.linesRun, front.progress.last());
    ASSERT_EQ(stopped.notices.size(), 1);
    EXPECT_EQ(stopped.notices[0],
              stoppedTurnMessage(RunStop::LineBudget, stopped.linesRun, stopped.linesRead));
    // The game goes on, and the next turn has its own two seconds.
    ASSERT_TRUE(session.newGame()); // the buttons went with the screen
    const qint64 again = now;
    ASSERT_TRUE(session.pressChoice(0));
    EXPECT_EQ(front.progress.size(), 4);
    EXPECT_GE(now - again, 2000);
}

TEST_F(GameSessionTest, TheTimeABoxIsUpDoesNotCountAsRunning)
{
    // A thousand rounds take a few hundred questions of 1 ms; the reader reads the box for
    // five seconds.
    QStringList lines{u"X=0"_s, u"inv+ ключ"_s, u":L"_s, u"X=X+1"_s, u"if X<1000 then goto L"_s};
    qint64 now = 0;
    class SlowReader : public RecordingFrontEnd
    {
    public:
        qint64* clock = nullptr;
        MessageAnswer showMessage(const MessageBoxRequest& box) override
        {
            *clock += 5000;
            return RecordingFrontEnd::showMessage(box);
        }
    };
    SlowReader reader;
    reader.clock = &now;
    GameSession slow(reader, 1);
    slow.setTurnClock([&] { return ++now; });
    ASSERT_TRUE(slow.openQuest(dir.write(u"q.qst"_s, lines)));
    EXPECT_EQ(reader.messages.size(), 1);
    EXPECT_GT(now, 5000);
    EXPECT_TRUE(reader.progress.isEmpty());
    EXPECT_EQ(slow.state().vars()[0].value, 1000.0f);
}

TEST_F(GameSessionTest, EventsAreWordedAndShownWhileTheRunWaitsOnADrawnState)
{
    const QString quest =
        dir.write(u"q.qst"_s, QStringList{u"pln Нашёл."_s, u"inv+ ключ"_s, u"pln Дальше."_s,
                                          u"invkill"_s, u"save"_s, u"End"_s});
    front.savePaths = {dir.path(u"глава1"_s)};
    session.setUserName(u"Иван"_s);
    ASSERT_TRUE(session.openQuest(quest));
    EXPECT_EQ(front.shown,
              (QStringList{u"drawn"_s, u"box:Ты получил предмет"_s, u"drawn"_s,
                           u"box:НЕ-Е-ЕТ !!!"_s, u"drawn"_s, u"save dialog"_s, u"turn"_s}));
    EXPECT_EQ(front.messages[0],
              readerMessage({GameEvent::Kind::ItemGained, u"1шт. "_s, u"ключ "_s}));
    EXPECT_EQ(front.messages[0].prompt, u"Ты получил 1шт. ключ "_s);
    // The reader's name, held by the session alone, names the dialog's list and the file.
    ASSERT_EQ(front.dialogs.size(), 1);
    EXPECT_EQ(front.dialogs[0].title, u"Куда вы хотите сохраниться?"_s);
    for (const FileDialogRequest& dialog : {front.dialogs[0], session.loadGameDialog()}) {
        ASSERT_TRUE(dialog.listsFile);
        EXPECT_TRUE(dialog.listsFile(u"глава1.Иван.qsv"_s));
        EXPECT_FALSE(dialog.listsFile(u"глава1.Default.qsv"_s));
    }
    EXPECT_TRUE(QFileInfo::exists(dir.path(u"глава1.Иван.qsv"_s)));
}

TEST_F(GameSessionTest, AResumeFileIsOfTheReaderAndGoneOnFromAsAskedOrAlways)
{
    const QString quest = dir.write(u"q.qst"_s, rooms);
    const QString folder = dir.path(u"resume"_s);
    TurnStart started = TurnStart::Choice; // of the last play
    const auto play = [&](const QString& user, QList<MessageAnswer> answers, bool ask) {
        RecordingFrontEnd next;
        next.answers = answers;
        GameSession again(next, 1);
        again.setResumeFolder(folder);
        again.setUserName(user);
        again.setAskToResume(ask);
        EXPECT_TRUE(again.openQuest(quest));
        started = next.reports.last().start;
        return std::pair(again.state().screenText.trimmed(), next.messages.size());
    };
    session.setResumeFolder(folder);
    session.setUserName(u"Иван"_s);
    ASSERT_TRUE(session.openQuest(quest));
    ASSERT_TRUE(session.pressChoice(0));
    session.flushResume(); // written on a thread of its own
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

    EXPECT_EQ(play(u"Иван"_s, {MessageAnswer::Yes}, true), std::pair(u"Зал."_s, qsizetype(1)));
    EXPECT_EQ(started, TurnStart::Resumed);
    // No: the quest starts afresh, and that start is what is kept next.
    EXPECT_EQ(play(u"Иван"_s, {MessageAnswer::No}, true), std::pair(u"Прихожая."_s, qsizetype(1)));
    EXPECT_EQ(started, TurnStart::QuestOpened);
    EXPECT_EQ(play(u"Иван"_s, {}, false), std::pair(u"Прихожая."_s, qsizetype(0)));
    ASSERT_TRUE(session.pressChoice(0));
    session.flushResume();
    EXPECT_EQ(play(u"Иван"_s, {}, false), std::pair(u"Зал."_s, qsizetype(0)));     // unasked
    EXPECT_EQ(play(u"Пётр"_s, {}, true), std::pair(u"Прихожая."_s, qsizetype(0))); // not his
}

TEST_F(GameSessionTest, TheSaveAndLoadDialogsStartInOneFolder)
{
    const QString quest = dir.write(u"q.qst"_s, QStringList{u"pln Начало."_s, u"End"_s});
    const QString built = dir.path(u"program/Quests"_s);
    const QString account = dir.path(u"data/saves"_s);
    ASSERT_TRUE(QDir().mkpath(built));
    ASSERT_TRUE(QDir().mkpath(dir.path(u"saved"_s)));
    ASSERT_TRUE(QDir().mkpath(dir.path(u"loaded"_s)));
    const QString loaded = dir.write(u"loaded/s.Default.qsv"_s, QStringList{u"PerKill"_s});
    struct Case
    {
        const char* what;
        QString quests; // beside the program
        std::function<void(GameSession&, RecordingFrontEnd&)> before;
        QString folder; // where both dialogs start
    };
    const auto nothing = [](GameSession&, RecordingFrontEnd&) {};
    const QList<Case> cases = {
        {"built", built, nothing, built},
        // An installed copy has no Quests the reader may write (here none at all).
        {"installed", dir.path(u"usr/share/Quests"_s), nothing, account},
        {"after a save", built,
         [&](GameSession& s, RecordingFrontEnd& f) {
             f.savePaths = {dir.path(u"saved/глава"_s)};
             s.saveGame();
         },
         dir.path(u"saved"_s)},
        {"after a load", dir.path(u"usr/share/Quests"_s),
         [&](GameSession& s, RecordingFrontEnd&) { EXPECT_TRUE(s.loadGame(loaded)); },
         dir.path(u"loaded"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFrontEnd next;
        GameSession fresh(next, 1);
        fresh.setSavesFolders(c.quests, account);
        ASSERT_TRUE(fresh.openQuest(quest));
        c.before(fresh, next);
        EXPECT_EQ(fresh.loadGameDialog().initialDir, c.folder);
        fresh.saveGame(); // cancelled
        EXPECT_EQ(next.dialogs.last().initialDir, c.folder);
    }
    // The account's folder holds files named for its readers: its owner's alone.
    EXPECT_EQ(QFileInfo(account).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST_F(GameSessionTest, TheMenuSaveWritesWhatSaveWithoutALabelWritesAndReadsBack)
{
    // The "save" at the end of the first turn sees the state the turn ends with.
    const QString quest = dir.write(
        u"q.qst"_s, QStringList{u"pln В зале тихо."_s, u"pln"_s, u"pln Дверь."_s,
                                u"inv+ 2,монета"_s, u"inv+ ключ"_s, u"gold=7.5"_s, u"debt=-3"_s,
                                u"btn Hall,В зал"_s, u"btn Yard,Во двор"_s, u"save"_s, u"End"_s});
    front.savePaths = {dir.path(u"statement"_s), dir.path(u"menu"_s)};
    ASSERT_TRUE(session.openQuest(quest));
    session.saveGame();
    ASSERT_EQ(front.dialogs.size(), 2);
    EXPECT_EQ(front.dialogs[1].title, u"Куда вы хотите сохраниться?"_s);
    const QByteArray menu = readFile(dir.path(u"menu.Default.qsv"_s));
    EXPECT_EQ(menu, readFile(dir.path(u"statement.Default.qsv"_s)));
    EXPECT_TRUE(menu.startsWith(windows1251(u"PrintLn В зале тихо. \r\nPrintLn \r\n"_s)))
        << menu.toStdString();

    // Read back on an empty screen, it is the state it was made in.
    const QString empty = dir.write(u"empty.qst"_s, QStringList{u"End"_s});
    RecordingFrontEnd next;
    GameSession reader(next, 1);
    ASSERT_TRUE(reader.openQuest(empty));
    ASSERT_TRUE(reader.loadGame(dir.path(u"menu.Default.qsv"_s)));
    const GameState& made = session.state();
    const GameState& read = reader.state();
    EXPECT_EQ(read.screenText, made.screenText);
    EXPECT_EQ(read.buttons, made.buttons);
    EXPECT_EQ(read.rows(), made.rows());
    EXPECT_EQ(read.vars().mid(0, 2), made.vars().mid(0, 2));
}

TEST_F(GameSessionTest, AUtf8QuestWithoutAMarkKeepsEveryCharacterOnEveryWayIn)
{
    // Characters Windows-1251 has no byte for, in the screen, a caption, an item and a
    // variable's name; the quest's first line is ASCII, so nothing but reading on from it
    // tells its encoding.
    const QByteArray bytes =
        u"; start\r\nbtn Go,Дальше\r\nEnd\r\n:Go\r\ncls\r\npln Смайлик 😀, умлаут ü, омега Ω, "
        u"иена ¥\r\ninv+ меч 😀\r\nÜBER=3\r\nbtn Go,Снова 😀\r\nEnd\r\n"_s.toUtf8();
    const QString quest = dir.write(u"emoji.qst"_s, bytes);
    const QString folder = dir.path(u"resume"_s);
    const auto sameGame = [](const GameState& a, const GameState& b) {
        EXPECT_EQ(a.screenText, b.screenText);
        EXPECT_EQ(a.buttons, b.buttons);
        // The items (New game and Load quest add a blank row each) and the variables.
        EXPECT_EQ(a.rows().mid(0, a.invMax() + 1), b.rows().mid(0, b.invMax() + 1));
        EXPECT_EQ(a.vars().mid(0, a.varMax() + 1), b.vars().mid(0, b.varMax() + 1));
        EXPECT_EQ(b.questEncoding, TextEncoding::Utf8);
    };
    session.setResumeFolder(folder);
    ASSERT_TRUE(session.openQuest(quest));
    ASSERT_TRUE(session.pressChoice(0));
    const GameState played = session.state();
    ASSERT_TRUE(played.screenText.contains(u"😀"_s));
    session.flushResume();
    const QString resumeFile = folder + u'/' + QDir(folder).entryList(QDir::Files).value(0);
    const QByteArray kept = readFile(resumeFile);

    // A resume, twice: the same state, and a file that needs no writing again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        RecordingFrontEnd next;
        GameSession resumed(next, 1);
        resumed.setResumeFolder(folder);
        ASSERT_TRUE(resumed.openQuest(quest));
        sameGame(played, resumed.state());
        resumed.flushResume();
        EXPECT_EQ(readFile(resumeFile), kept);
    }

    // The menu's save, loaded on an empty screen, then saved again: the same bytes.
    front.savePaths = {dir.path(u"one"_s), dir.path(u"two"_s)};
    session.saveGame();
    const QString empty = dir.write(u"empty.qst"_s, QStringList{u"End"_s});
    RecordingFrontEnd other;
    GameSession reader(other, 1);
    other.savePaths = {dir.path(u"two"_s)};
    ASSERT_TRUE(reader.openQuest(empty));
    ASSERT_TRUE(reader.loadGame(dir.path(u"one.Default.qsv"_s)));
    EXPECT_EQ(reader.state().screenText, played.screenText);
    EXPECT_EQ(reader.state().rows(), played.rows());
    reader.saveGame(); // an ASCII quest: Windows-1251 cannot hold the text, UTF-8 does
    EXPECT_EQ(decodeSavedGame(readFile(dir.path(u"two.Default.qsv"_s))), savedGameText(played, {}));

    // Load quest and New game read the quest afresh; the state they reach is the same.
    ASSERT_TRUE(session.loadQuest(quest));
    ASSERT_TRUE(session.pressChoice(0));
    sameGame(played, session.state());
    ASSERT_TRUE(session.newGame());
    ASSERT_TRUE(session.pressChoice(0));
    sameGame(played, session.state());
    session.flushResume();
    EXPECT_EQ(readFile(resumeFile), kept);
}

TEST(ReaderMessages, EveryEventInTheReadersOwnWords)
{
    using Kind = GameEvent::Kind;
    constexpr MessageIcon plain = MessageIcon::None;
    constexpr MessageIcon warning = MessageIcon::Exclamation;
    struct Case
    {
        GameEvent event;
        QString prompt;
        QString title;
        MessageIcon icon;
    };
    for (const Case& c : {
             Case{{Kind::ItemGained, u"3шт. "_s, u"Меч "_s},
                  u"Ты получил 3шт. Меч "_s,
                  u"Ты получил предмет"_s,
                  plain},
             Case{{Kind::ItemLost, u"1шт. "_s, u"хлеб "_s},
                  u"Ты отдал 1шт. хлеб "_s,
                  u"Ты отдал предмет"_s,
                  plain},
             Case{{Kind::AllOfItemLost, {}, u" Key "_s},
                  u"Ты отдал все  Key "_s,
                  u"Ты отдал предмет"_s,
                  plain},
             Case{{Kind::EverythingLost, {}, {}}, u"Ты отдал всё!!!"_s, u"НЕ-Е-ЕТ !!!"_s, plain},
             Case{
                 {Kind::QuestUnreadable, {}, u"/q/a.qst"_s},
                 u"Не удаётся прочитать файл квеста «/q/a.qst». Игра продолжается без изменений."_s,
                 u"Квест не открывается"_s,
                 warning},
             Case{{Kind::QuestGoneMidTurn, {}, u"/q/a.qst"_s},
                  u"Не удаётся прочитать файл квеста «/q/a.qst». Ход остановлен."_s,
                  u"Квест не открывается"_s,
                  warning},
             Case{{Kind::SavedGameUnreadable, {}, u"/q/s.qsv"_s},
                  u"Не удаётся прочитать сохранение «/q/s.qsv». Игра продолжается без изменений."_s,
                  u"Сохранение не открывается"_s,
                  warning},
             Case{{Kind::SaveNotWritten, {}, u"«/q/s.qsv»: диск полон"_s},
                  u"Не удалось записать сохранение «/q/s.qsv»: диск полон. Прежнее сохранение с "
                  u"этим именем не тронуто, игра продолжается."_s,
                  u"Сохранение не записано"_s,
                  warning},
             Case{{Kind::LineCut, {}, {}, 7},
                  u"Строка 7 квеста длиннее 1 МБ; её конец пропущен."_s,
                  u"Слишком длинная строка"_s,
                  warning},
             Case{{Kind::CallsTooDeep, {}, {}, 255},
                  u"Вызовы «proc» вложены слишком глубоко: заняты все 255 номеров файлов. Ход "
                  u"остановлен."_s,
                  u"Слишком глубокая вложенность"_s,
                  warning},
         }) {
        SCOPED_TRACE(c.title.toStdString());
        const MessageBoxRequest box = readerMessage(c.event);
        EXPECT_EQ(box.prompt, c.prompt);
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
    }
}
