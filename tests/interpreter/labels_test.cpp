// SPDX-License-Identifier: GPL-3.0-or-later
// Label lines, "goto" and "proc": which line a search lands after, and which stream runs.
#include "support/game_fixture.h"
#include "interpreter/label_index.h"
#include "interpreter/streams.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

using LabelsTest = GameTest;

// The goto is on the first line; the label line starts the second section.
TEST_F(LabelsTest, WhichLabelLinesAGotoFinds)
{
    struct Case
    {
        QString labelLine;
        QString gotoLine;
        bool found;
    };
    for (const Case& c : {
             // From these cases: case is ignored, Cyrillic included. Blanks may stand before the
             // colon and after the name, and a run of blanks inside the name matches one blank. A
             // blank right after the colon, a comment, a tab, or any other text around the label
             // makes it miss. A colon alone matches a goto with no name.
             Case{u":Room1"_s, u"goto room1"_s, true},
             Case{u":Room1"_s, u"goto ROOM1"_s, true},
             Case{u":Room1"_s, u"goto   Room1"_s, true},
             Case{u"   :Room1"_s, u"goto Room1"_s, true},
             Case{u":Room1    "_s, u"goto Room1"_s, true},
             Case{u": Room1"_s, u"goto Room1"_s, false},
             Case{u":Room1 ;end of room"_s, u"goto Room1"_s, false},
             Case{u":Dark   room"_s, u"goto Dark room"_s, true},
             Case{u":Тёмная Комната"_s, u"goto тЁМНАЯ кОМНАТА"_s, true},
             Case{u":Room1\t"_s, u"goto Room1"_s, false},
             Case{u"\t:Room1"_s, u"goto Room1"_s, false},
             Case{u":"_s, u"goto"_s, true},
             Case{u":Room1"_s, u"goto"_s, false},
             Case{u":Room1x"_s, u"goto Room1"_s, false},
             Case{u"x:Room1"_s, u"goto Room1"_s, false},
         }) {
        SCOPED_TRACE((c.labelLine + u" / "_s + c.gotoLine).toStdString());
        // "[fell through]" never shows: a goto whose label is missing ends the stream rather than
        // going on below it.
        dir.write(u"q.qst"_s, QStringList{c.gotoLine, u"print [fell through]"_s, u"End"_s,
                                          c.labelLine, u"print [found]"_s, u"End"_s});
        Game game(host, 1);
        ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
        // A label that is not found leaves the stream at its end, which ends the run.
        EXPECT_EQ(game.state().screenText, c.found ? u"[found]"_s : u""_s);
    }
}

TEST_F(LabelsTest, TheRunGoesOnFromTheLineRightAfterTheLabelLine)
{
    // The same quest with each line ending: CR LF, CR alone and LF alone.
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\r"), QByteArray("\n")}) {
        SCOPED_TRACE(end.toHex().toStdString());
        // Empty lines after the label line run too, each of them.
        const QByteArray quest =
            "goto L" + end + "End" + end + ":L" + end + end + end + "pln found" + end;
        Game game(host, 1);
        ASSERT_TRUE(game.startUp(dir.write(u"q.qst"_s, quest)));
        EXPECT_EQ(game.state().screenText, u"found \r\n"_s);
        // The run is goto, the two empty lines and pln, which is 4. The label line itself is not
        // run, because the search lands after it.
        EXPECT_EQ(game.linesRun(), 4);
    }
}

TEST_F(LabelsTest, TheFirstOfTwoEqualLabelsWins)
{
    // ":A" and ":a" are the same label when case is ignored; the search takes the one nearer the
    // top.
    start({u"goto A"_s, u":A"_s, u"print [first]"_s, u"End"_s, u":a"_s, u"print [second]"_s,
           u"End"_s});
    EXPECT_EQ(text(), u"[first]"_s);
}

TEST_F(LabelsTest, ALabelOnTheLastLineEndsTheRun)
{
    // The jump lands past the last line, so "print b" is never reached.
    start({u"print a"_s, u"goto Last"_s, u"print b"_s, u":Last"_s});
    EXPECT_EQ(text(), u"a"_s);
}

TEST_F(LabelsTest, AReachedLabelLineDoesNothingAndTheSectionFallsThrough)
{
    start({u"print a"_s, u":Next"_s, u"print b"_s, u":Other"_s, u"print c"_s});
    EXPECT_EQ(text(), u"abc"_s);
}

TEST_F(LabelsTest, ProcRunsItsSectionAsASubroutine)
{
    // "proc Missing" neither prints nor stops: the run goes on with "print !". Every section's
    // stream is closed afterwards, leaving only the main one.
    start({u"print <"_s, u"proc Sub"_s, u"print >"_s, u"proc Missing"_s, u"print !"_s, u"End"_s,
           u":Sub"_s, u"print sub"_s, u"proc Inner"_s, u"End"_s, u":Inner"_s, u"print inner"_s});
    // The inner section ends at the end of the file, which ends it as "End" would.
    EXPECT_EQ(text(), u"<subinner>!"_s);
    EXPECT_EQ(game.openStreams(), QList<int>{1});
}

TEST_F(LabelsTest, ProcsNestUntilEveryStreamNumberIsInUse)
{
    // Section S1 calls S2 and so on: with the main stream open, 254 nested sections fit on
    // streams 2 to 255; one more finds no free number.
    for (int depth : {254, 255}) {
        SCOPED_TRACE(depth);
        QStringList quest{u"proc S1"_s, u"print [back]"_s, u"End"_s};
        for (int i = 1; i <= depth; ++i)
            quest << u":S%1"_s.arg(i)
                  << (i == depth ? u"print [bottom]"_s : u"proc S%1"_s.arg(i + 1)) << u"End"_s;
        dir.write(u"q.qst"_s, quest);
        // A host of its own for each depth, so the events counted belong to that run alone.
        RecordingHost host;
        Game game(host, 1);
        ASSERT_TRUE(game.startUp(dir.path(u"q.qst"_s)));
        EXPECT_EQ(game.openStreams(), QList<int>{1});
        if (depth == 254) {
            EXPECT_EQ(game.state().screenText, u"[bottom][back]"_s);
            EXPECT_TRUE(host.events.isEmpty());
        } else {
            EXPECT_EQ(game.state().screenText, u""_s); // the whole run stopped
            EXPECT_EQ(host.events,
                      (QList<GameEvent>{{GameEvent::Kind::CallsTooDeep, {}, {}, 255}}));
            // At 255 the error stops everything, so even the main stream's "[back]" is not
            // printed.
            EXPECT_EQ(game.lastStop(), RunStop::Error);
        }
    }
}

TEST_F(LabelsTest, ASectionThatCallsItselfStopsWithAMessageAndTheGameGoesOn)
{
    start({u"btn Loop,Loop"_s, u"End"_s, u":Loop"_s, u"print x"_s, u"proc Loop"_s, u"End"_s});
    game.pressButton(0);
    EXPECT_EQ(host.events, (QList<GameEvent>{{GameEvent::Kind::CallsTooDeep, {}, {}, 255}}));
    EXPECT_EQ(game.openStreams(), QList<int>{1});
    // The pressed section prints one x and each of the 254 sections it nests prints one more: 255
    // in all, before the stream numbers run out.
    EXPECT_EQ(text().size(), 255); // the main run printed once, each of 254 sections once
    // After the stopped turn a new game starts and runs to its end, its button enabled again.
    EXPECT_TRUE(game.newGame());
    EXPECT_EQ(game.lastStop(), RunStop::None);
    EXPECT_TRUE(state().buttons[0].enabled);
}

TEST_F(LabelsTest, EditsOnDiskBetweenTwoSearchesAreSeen)
{
    // The press searches ":Target"; between two presses the file is edited. Whatever the
    // game kept of the file before, the second press finds what the file says now.
    const QStringList base = {u"btn Target,go"_s, u"End"_s,           u":Common"_s,       u"End"_s,
                              u":Tother"_s,       u"pln other"_s,     u"btn Target,go"_s, u"End"_s,
                              u":Target"_s,       u"pln target v1"_s, u"btn Target,go"_s, u"End"_s};
    // Builds base with `remove` lines taken out at index `at` and the `insert` lines put in their
    // place, in order.
    const auto with = [&](qsizetype at, qsizetype remove, const QStringList& insert) {
        QStringList lines = base;
        lines.remove(at, remove);
        for (qsizetype i = 0; i < insert.size(); ++i)
            lines.insert(at + i, insert[i]);
        return lines;
    };
    // The two label lines trade places, so the file keeps its size and its bytes, only in another
    // order.
    QStringList swapped = base;
    swapped[4] = u":Target"_s; // the same bytes in other places: the same size
    swapped[8] = u":Tother"_s;
    // InPlace rewrites the same path. InPlaceKeepingTheTime does that and then restores the old
    // access and change times. ByRename moves a new file over the old one. DeletedAndBack removes
    // the file, presses once, then writes the file back.
    enum class How { InPlace, InPlaceKeepingTheTime, ByRename, DeletedAndBack };
    struct Case
    {
        const char* what;
        QStringList edited;
        How how;
        QString screen; // after the second press
    };
    for (const Case& c : {
             // The lower-case ":target" added above is the first equal label and wins. A removed
             // or renamed label leaves the screen empty. A file grown or shrunk ahead of the label
             // still leads to the same section.
             Case{"a label added above", with(4, 0, {u":target"_s, u"pln added"_s, u"End"_s}),
                  How::InPlace, u"added \r\n"_s},
             Case{"the label removed", with(8, 1, {}), How::InPlace, u""_s},
             Case{"the label renamed", with(8, 1, {u":Tarjet"_s}), How::InPlace, u""_s},
             Case{"the section moved up", with(4, 0, {u":Target"_s, u"pln moved"_s, u"End"_s}),
                  How::InPlace, u"moved \r\n"_s},
             Case{"the file grown", with(0, 0, QStringList(500, u"; a long comment line"_s)),
                  How::InPlace, u"target v1 \r\n"_s},
             Case{"the file shrunk", with(4, 4, {}), How::InPlace, u"target v1 \r\n"_s},
             Case{"replaced by a rename", with(9, 1, {u"pln target v2"_s}), How::ByRename,
                  u"target v2 \r\n"_s},
             Case{"rewritten in place, same size, time restored", swapped,
                  How::InPlaceKeepingTheTime, u"other \r\n"_s},
             Case{"only a line of text rewritten, same size, time restored",
                  with(9, 1, {u"pln target v2"_s}), How::InPlaceKeepingTheTime,
                  u"target v2 \r\n"_s},
             Case{"deleted, then put back changed", with(9, 1, {u"pln target v3"_s}),
                  How::DeletedAndBack, u"target v3 \r\n"_s},
         }) {
        SCOPED_TRACE(c.what);
        const QString quest = dir.write(u"q.qst"_s, base);
        RecordingHost quiet;
        Game game(quiet, 1);
        ASSERT_TRUE(game.startUp(quest));
        ASSERT_TRUE(game.pressButton(0));
        ASSERT_EQ(game.state().screenText, u"target v1 \r\n"_s);
        // The times from before the edit, restored below for the InPlaceKeepingTheTime cases.
        struct stat before;
        ASSERT_EQ(::stat(QFile::encodeName(quest).constData(), &before), 0);
        switch (c.how) {
        case How::InPlace:
        case How::InPlaceKeepingTheTime:
            dir.write(u"q.qst"_s, c.edited);
            break;
        case How::ByRename:
            dir.write(u"new.qst"_s, c.edited);
            ASSERT_EQ(::rename(QFile::encodeName(dir.path(u"new.qst"_s)).constData(),
                               QFile::encodeName(quest).constData()),
                      0);
            break;
        case How::DeletedAndBack:
            ASSERT_TRUE(QFile::remove(quest));
            // A press while the file is gone gives one message and stops the run.
            EXPECT_TRUE(game.pressButton(0));
            EXPECT_EQ(game.lastStop(), RunStop::Error); // the message, and the run stopped
            ASSERT_EQ(quiet.events.size(), 1);
            dir.write(u"q.qst"_s, c.edited);
            break;
        }
        // With size and times as before, only the content tells that the file changed.
        if (c.how == How::InPlaceKeepingTheTime) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(quest).constData(), times, 0), 0);
            struct stat after;
            ASSERT_EQ(::stat(QFile::encodeName(quest).constData(), &after), 0);
            ASSERT_EQ(after.st_size, before.st_size);
        }
        game.pressButton(0);
        EXPECT_EQ(game.state().screenText, c.screen);
        // A fresh game reading the edited file from its start agrees.
        RecordingHost fresh;
        Game reading(fresh, 1);
        ASSERT_TRUE(reading.startUp(quest));
        // The screens are compared only when this press returns true.
        if (reading.pressButton(0)) {
            EXPECT_EQ(reading.state().screenText, c.screen);
        }
    }
}

TEST_F(LabelsTest, AFileReplacedWhileABoxOrTheSaveDialogIsUpIsReadAnew)
{
    // The turn has searched the file before the box; a search after it reads the new file.
    const auto quest = [](const QString& pause, const QString& version) {
        // The jump to A searches the file before the pause statement; the jump to Target searches
        // it after.
        return QStringList{u"goto A"_s,      u":A"_s,      pause,
                           u"goto Target"_s, u":Target"_s, u"pln "_s + version};
    };
    for (const QString& pause : {u"inv+ key"_s, u"save"_s}) {
        SCOPED_TRACE(pause.toStdString());
        const QString path = dir.write(u"q.qst"_s, quest(pause, u"v1"_s));
        const auto replace = [&] {
            dir.write(u"new.qst"_s, quest(pause, u"v2"_s));
            ASSERT_EQ(::rename(QFile::encodeName(dir.path(u"new.qst"_s)).constData(),
                               QFile::encodeName(path).constData()),
                      0);
        };
        RecordingHost pausing;
        // Both the message box and the save dialog swap in the v2 file while they are up, so the
        // second search must find "pln v2".
        pausing.onMessage = replace;
        pausing.onSaveDialog = replace; // and cancelled: nothing is written
        // The writer hands back the name it is given and writes nothing.
        struct : SaveWriter
        {
            Result<QString> write(const QString& name, const GameState&, QStringView) override
            {
                return name;
            }
        } writer;
        Game game(pausing, 1, &writer);
        ASSERT_TRUE(game.startUp(path));
        EXPECT_EQ(game.state().screenText, u"v2 \r\n"_s);
    }
}

namespace {

QByteArray utf8Lines(const QStringList& lines, bool withMark)
{
    // The three bytes are the UTF-8 byte order mark.
    QByteArray bytes = withMark ? "\xEF\xBB\xBF" : "";
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace

TEST_F(LabelsTest, LabelsAreFoundInAnyCaseWhateverTheQuestsEncoding)
{
    // Upper and lower Cyrillic letters differ in their UTF-8 bytes: the index of label lines
    // compares them as text decoded in the file's encoding.
    const QStringList quest = {
        u":Начало"_s,   u"n=n+1"_s,      u"if n=1 then goto тЁМНАЯ   кОМНАТА"_s,
        u"pln конец"_s, u"End"_s,        u"   :Тёмная   Комната  "_s,
        u"pln темно"_s, u"goto НАЧАЛО"_s};
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    // The same quest as Windows-1251 bytes from questBytes, as UTF-8, and as UTF-8 with the mark.
    for (const Case& c :
         {Case{"windows-1251", questBytes(quest)}, Case{"utf-8", utf8Lines(quest, false)},
          Case{"utf-8 with its mark", utf8Lines(quest, true)}}) {
        SCOPED_TRACE(c.what);
        Game game(host, 1);
        ASSERT_TRUE(game.startUp(dir.write(u"q.qst"_s, c.bytes)));
        // On the first round, n=1 jumps to the dark room section, which prints "темно" and goes
        // back to the top. There n=2 makes no jump, so "конец" prints and End ends the run.
        EXPECT_EQ(game.state().screenText, u"темно \r\nконец \r\n"_s);
    }
}

TEST_F(LabelsTest, AQuestRewrittenInAnotherEncodingIsReadInItsNewOne)
{
    const QStringList quest = {u"btn Дверь,Войти"_s, u"End"_s,           u":ДВЕРЬ"_s,
                               u"pln Открыто"_s,     u"btn Дверь,Ещё"_s, u"End"_s};
    // An empty quest starts the game. The newGame after the rewrite reads the UTF-8 file and
    // records that encoding.
    start({});
    dir.write(u"q.qst"_s, utf8Lines(quest, false));
    ASSERT_TRUE(game.newGame());
    EXPECT_EQ(state().questEncoding, TextEncoding::Utf8);
    ASSERT_TRUE(game.pressButton(0));
    EXPECT_EQ(text(), u"Открыто \r\n"_s);
    // The rewrite falls between two presses, and the second press reads the file in its new
    // encoding.
    dir.write(u"q.qst"_s, questBytes(quest)); // the same quest, now in Windows-1251
    ASSERT_TRUE(game.pressButton(0));
    EXPECT_EQ(text(), u"Открыто \r\n"_s);
    EXPECT_EQ(state().questEncoding, TextEncoding::Windows1251);
    dir.write(u"q.qst"_s, utf8Lines(quest, true)); // and back, with the mark
    ASSERT_TRUE(game.pressButton(0));
    EXPECT_EQ(text(), u"Открыто \r\n"_s);
    EXPECT_EQ(state().questEncoding, TextEncoding::Utf8);
}

TEST_F(LabelsTest, ALongLabelLineIsTheLineAsFarAsItIsKept)
{
    struct Case
    {
        const char* what;
        QByteArray labelLine;
        QByteArray gotoLine;
        bool found;
    };
    // Two megabytes of blanks, and a megabyte of Ж, each of which is two bytes in UTF-8.
    const QByteArray blanks(2 << 20, ' ');
    const QByteArray letters = u"Ж"_s.repeated(1 << 20).toUtf8();
    // In the third case ':' and 'Ж' take 3 bytes and the blanks maxLineBytes - 4 more. That puts
    // the next two-byte Ж across the byte at maxLineBytes, where the line is cut.
    for (const Case& c : {
             Case{"a label line with a megabyte of blanks after it", ":Far" + blanks, "goto far",
                  true},
             Case{"a colon past the first megabyte", blanks + ":Far", "goto far", false},
             Case{"a label after which the cut falls inside a letter",
                  ":Ж" + QByteArray(maxLineBytes - 4, ' ') + letters, u"goto ж"_s.toUtf8(), true},
         }) {
        SCOPED_TRACE(c.what);
        // A line of three megabytes stands between the goto and the label line, so the search must
        // read past it.
        const QByteArray quest = c.gotoLine + "\r\nprint [fell through]\r\nEnd\r\np " +
                                 QByteArray(3 << 20, 'z') + "\r\n" + c.labelLine +
                                 "\r\nprint [found]\r\nEnd\r\n";
        const QString path = dir.write(u"q.qst"_s, quest);
        Game game(host, 1);
        ASSERT_TRUE(game.startUp(path));
        EXPECT_EQ(game.state().screenText, c.found ? u"[found]"_s : u""_s);
        // Reading from the top finds what the search found.
        LineReader reader;
        ASSERT_TRUE(reader.open(path));
        // mid(5) drops "goto " and leaves the label as the goto names it.
        const QString wanted = wantedLabelForm(QString::fromUtf8(c.gotoLine).mid(5));
        bool read = false;
        // The scan stops at the first line whose label form matches, as the search does.
        while (!reader.atEnd() && !read)
            read = labelForm(reader.readLine().text) == wanted;
        EXPECT_EQ(read, c.found);
    }
}
