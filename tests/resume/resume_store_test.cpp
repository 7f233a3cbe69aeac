// SPDX-License-Identifier: GPL-3.0-or-later
// Resume files: written in the saved-game form, offered back only when they can be used,
// each user's and each quest's own.
#include "resume/resume_store.h"
#include "saves/saved_game.h"
#include "support/game_fixture.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList quest = {
    u":Start"_s,
    u"pln Начало пути."_s,
    u"btn Room,Дальше"_s,
    u"inv+ 2,монета"_s,
    u"X=5"_s,
    u"End"_s,
    u":Room"_s,
    u"pln Комната."_s,
    u"inv+ ключ"_s,
    u"Y=-1.5"_s,
    u"btn Room,Ещё"_s,
    u"btn Start,Назад"_s,
    u"End"_s,
};

class ResumeTest : public GameTest
{
protected:
    QString folder() const { return dir.path(u"resume"_s); }
    QByteArray expected(const Game& g) const { return savedGameBytes(g.state(), {}); }
    // The game's state kept as the user's, as the session keeps it at the end of a turn, and
    // written.
    void keep(const QString& user)
    {
        store.keep(game.state(), user);
        store.flush();
    }
    void startKept(const QStringList& lines)
    {
        start(lines);
        keep(ivan);
    }

    const QString ivan = u"Иван"_s;
    ResumeStore store{dir.path(u"resume"_s)};
};

} // namespace

TEST_F(ResumeTest, ResumingGivesBackTheScreenButtonsItemsAndVariablesSilently)
{
    start(quest);
    ASSERT_TRUE(game.pressButton(0));
    keep(ivan);
    const GameState before = state();
    // The next time the quest is opened: a fresh game, another process.
    RecordingHost quiet;
    Game resumed(quiet, 2);
    const std::optional<QString> file = store.usableFile(path, ivan);
    ASSERT_TRUE(file);
    ASSERT_TRUE(resumed.startUp(path, file));
    EXPECT_EQ(resumed.state().screenText, before.screenText);
    EXPECT_EQ(resumed.state().buttons, before.buttons);
    EXPECT_EQ(resumed.state().height, before.height);
    EXPECT_EQ(resumed.state().rows(), before.rows());
    for (const Variable& v : before.vars().mid(0, before.varMax() + 1)) {
        const auto found =
            std::find_if(resumed.state().vars().begin(), resumed.state().vars().end(),
                         [&](const Variable& r) { return r.name == v.name; });
        ASSERT_NE(found, resumed.state().vars().end()) << v.name.toStdString();
        EXPECT_EQ(found->value, v.value);
    }
    EXPECT_TRUE(quiet.events.isEmpty()); // no item is gained again
    // The quest goes on from there, its labels found in the quest as it is now.
    ASSERT_TRUE(resumed.pressButton(1));
    EXPECT_EQ(resumed.state().screenText, u"Начало пути. \r\n"_s);
}

TEST_F(ResumeTest, AFileThatCannotBeUsedIsRemovedWithoutAWord)
{
    startKept(quest);
    const QString file = store.fileFor(path, ivan);
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    for (const Case& c : {
             Case{"empty", QByteArray()},
             Case{"cut short", expected(game).chopped(5)},
             Case{"a quest, not a resume file", questBytes(quest)},
             Case{"a saved game with a label", savedGameBytes(state(), u"Room ")},
             Case{"junk", QByteArray("\x01\x02\xff\r\n", 5)},
         }) {
        SCOPED_TRACE(c.what);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        EXPECT_EQ(store.usableFile(path, ivan), std::nullopt);
        EXPECT_FALSE(QFile::exists(file));
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    EXPECT_EQ(store.usableFile(path, ivan), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(file));
    // A file that says it is empty and reads without end is read no further than that.
    ASSERT_TRUE(QFile::link(u"/proc/self/pagemap"_s, file));
    EXPECT_EQ(store.usableFile(path, ivan), std::nullopt);
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_EQ(host.events.size(), 1); // only the quest's own "inv+" of the start-up
}

TEST_F(ResumeTest, EveryFileWrittenReadsBackAndOneThatWouldNotIsNotWritten)
{
    start(quest);
    ASSERT_TRUE(game.pressButton(0));
    keep(ivan);
    const QString file = store.fileFor(path, ivan);
    const QByteArray kept = readFile(file);
    // At the bound a file is written and offered back; a byte past it, the file before
    // stays, and the reader is told why. (The window's bound is 3 times the state's 256 MB.)
    store.setMaxFileBytes(kept.size());
    keep(ivan);
    EXPECT_EQ(store.usableFile(path, ivan), file);
    ASSERT_TRUE(game.pressButton(0)); // "Ещё": the room's text again, a few bytes more
    keep(ivan);
    ASSERT_GT(expected(game).size(), kept.size());
    EXPECT_TRUE(store.failing());
    const std::optional<QString> why = store.failureToTell();
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->contains(u"столько не прочитать"_s)) << why->toStdString();
    EXPECT_EQ(readFile(file), kept);
    EXPECT_EQ(store.usableFile(path, ivan), file);
    // Under a smaller bound than it was written with, a file is not offered, nor removed.
    store.setMaxFileBytes(kept.size() - 1);
    EXPECT_EQ(store.usableFile(path, ivan), std::nullopt);
    EXPECT_EQ(readFile(file), kept);

    // A screen line the player would cut when reading it back (printed piece by piece) is
    // not written either.
    store.setMaxFileBytes(qint64(1) << 30);
    const QString line = QString(maxLineBytes / 4 + 1, u'x');
    QStringList pieces{u"btn Room,Ещё"_s};
    for (int i = 0; i < 5; ++i)
        pieces << u"print "_s + line + u" "_s;
    ASSERT_TRUE(game.loadQuest(dir.write(u"long.qst"_s, pieces)));
    keep(ivan);
    ASSERT_GT(game.state().screenText.size(), maxLineBytes);
    const QString longFile = store.fileFor(game.state().questPath, ivan);
    EXPECT_FALSE(QFile::exists(longFile));
    const std::optional<QString> cut = store.failure(); // told already: failing since
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->contains(u"строка текста длиннее 1 МБ"_s)) << cut->toStdString();
}

TEST_F(ResumeTest, EachUserHasTheirOwnAndOffMeansNothingKept)
{
    startKept(quest);
    EXPECT_NE(store.fileFor(path, u"Пётр"_s), store.fileFor(path, ivan));
    EXPECT_EQ(store.usableFile(path, u"Пётр"_s), std::nullopt);
    EXPECT_TRUE(store.usableFile(path, ivan));
    EXPECT_EQ(store.fileFor(path, u"ИВАН"_s), store.fileFor(path, ivan));
    EXPECT_FALSE(store.fileFor(path, ivan).startsWith(dir.path(u"q"_s))); // never beside the quest
    store.setEnabled(false);
    EXPECT_EQ(store.usableFile(path, ivan), std::nullopt);
    QFile::remove(store.fileFor(path, ivan));
    ASSERT_TRUE(game.newGame());
    keep(ivan);
    EXPECT_FALSE(QFile::exists(store.fileFor(path, ivan)));
}

TEST_F(ResumeTest, LongNamesAreKeptTooAndTheFolderIsTheOwnersAlone)
{
    startKept(quest);
    ASSERT_TRUE(store.usableFile(path, ivan));
    EXPECT_EQ(QFile::permissions(folder()) & 0x0077, 0) << "group or others may look in";
    // Names of every length, up to far beyond what a file name can hold once encoded; two
    // long names that differ only at their end keep files of their own.
    QStringList kept;
    for (const QString& name : {QString(30, u'Ж'), QString(36, u'Ж'), QString(200, u'Ж'),
                                QString(199, u'Ж') + u'Я', QString(400, u'x')}) {
        SCOPED_TRACE(name.size());
        keep(name);
        ASSERT_TRUE(store.usableFile(path, name));
        EXPECT_LE(QFileInfo(store.fileFor(path, name)).fileName().toUtf8().size(), 255);
        kept << store.fileFor(path, name);
    }
    kept.removeDuplicates();
    EXPECT_EQ(kept.size(), 5);
}
