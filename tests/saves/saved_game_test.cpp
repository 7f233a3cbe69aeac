// SPDX-License-Identifier: GPL-3.0-or-later
// Saved games: the exact file, the name rule, the user's listing, writing safely, and
// round trips through the runner.
#include "support/failing_output.h"
#include "support/game_fixture.h"
#include "support/program_run.h"
#include "saves/saved_game.h"
#include "support/small_disk.h"
#include "saves/user_file_names.h"
#include "support/user_saves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <climits>
#include <cmath>
#include <limits>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the built runner with the given arguments and returns its standard output parsed as a JSON
// object. If that output is not a JSON object, Qt gives an empty object, so a test's lookups then
// fail their checks instead of crashing.
QJsonObject runner(const QStringList& arguments, int* status = nullptr)
{
    const ProgramRun run = runProgram(QStringLiteral(TARNWICK_RUN), arguments);
    // The exit status is optional: callers that only need the report pass nothing.
    if (status)
        *status = run.status;
    return QJsonDocument::fromJson(run.out).object();
}

// Builds a path to a quest under the FIXTURES folder, taking the name as UTF-8.
QString fixture(const char* name)
{
    return QStringLiteral(FIXTURES "/") + QString::fromUtf8(name);
}

// Adds a save writer for the user "Default" to the game fixture. Tests hand it to a Game so that a
// "save" statement writes files named "<name>.Default.qsv".
class SavesTest : public GameTest
{
protected:
    UserSaveWriter writer{u"Default"_s};
};

} // namespace

// A number item has one leading place for the sign: a space for zero and above, "0-" below zero,
// and a space after it. It keeps seven significant digits with no exponent and no leading zero.
// For example, 12345678 is written " 12345680 ", 0.5 is written " .5 " and 1e-10 is written "
// .0000000001 ". Infinity is written as 1 followed by 39 zeros, which is beyond the float range.
TEST(SavedGame, NumbersAreWrittenWithSevenDigitsAndNoExponent)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        double value;
        QString item;
    };
    for (const Case& c : {
             Case{5, u" 5 "_s},
             Case{0, u" 0 "_s},
             Case{-2, u"0-2 "_s},
             Case{0.5, u" .5 "_s},
             Case{-0.5, u"0-.5 "_s},
             Case{double(0.1f), u" .1 "_s},
             Case{2.5, u" 2.5 "_s},
             Case{double(1.0f / 3), u" .3333333 "_s},
             Case{1234567, u" 1234567 "_s},
             Case{12345678, u" 12345680 "_s},
             Case{double(1e-10f), u" .0000000001 "_s},
             Case{double(16777216.0f), u" 16777220 "_s},
             Case{100, u" 100 "_s},
             Case{2147483647, u" 2147484000 "_s},
         }) {
        EXPECT_EQ(numberItem(c.value), c.item) << c.value;
    }
    EXPECT_EQ(numberItem(inf), u" 1"_s + QString(39, u'0') + u" "_s);
    EXPECT_EQ(numberItem(-inf), u"0-1"_s + QString(39, u'0') + u" "_s);
}

// Each value written by numberItem is read back by an assignment in a quest. A value of 1e39,
// beyond the largest float, reads back as infinity. "0-" reads as a subtraction from zero, and NaN
// survives the trip.
TEST_F(SavesTest, ValuesBeyondTheFloatRangeReadBack)
{
    const float inf = std::numeric_limits<float>::infinity();
    const Game& game = play({u"A="_s + numberItem(inf), u"B="_s + numberItem(-inf),
                             u"C="_s + numberItem(std::nanf("")), u"D="_s + numberItem(1e-10f)});
    EXPECT_EQ(game.state().vars()[0].value, inf);
    EXPECT_EQ(game.state().vars()[1].value, -inf);
    EXPECT_TRUE(std::isnan(game.state().vars()[2].value));
    EXPECT_EQ(game.state().vars()[3].value, 1e-10f);
    EXPECT_EQ(game.state().varMax(), 3); // no variable with the empty name came of B's minus
}

// Counts are whole 32-bit integers and keep every digit, unlike numbers. 16777217 stays 16777217,
// whereas a float would hold 16777216. A negative count takes "-" in the sign place rather than
// "0-".
TEST(SavedGame, CountsAreWrittenWithAllTheirDigits)
{
    struct Case
    {
        qint32 count;
        QString item;
    };
    for (const Case& c : {
             Case{0, u" 0 "_s},
             Case{-1, u"-1 "_s},
             Case{12345678, u" 12345678 "_s},
             Case{16777217, u" 16777217 "_s},
             Case{std::numeric_limits<qint32>::max(), u" 2147483647 "_s},
             Case{std::numeric_limits<qint32>::min(), u"-2147483648 "_s},
         }) {
        EXPECT_EQ(countItem(c.count), c.item) << c.count;
    }
}

// Each count is given to its own item in a quest. The item index i is also kept in the name, so
// each row can be matched after loading.
TEST_F(SavesTest, EveryCountComesBackExactlyFromASave)
{
    const QList<qint32> counts = {std::numeric_limits<qint32>::max(),
                                  std::numeric_limits<qint32>::min(),
                                  12345678,
                                  16777217,
                                  2147483646,
                                  -2147483647,
                                  0,
                                  1,
                                  -1};
    QStringList quest;
    for (qsizetype i = 0; i < counts.size(); ++i)
        quest << u"inv+ %1,item%2"_s.arg(QString::number(counts[i]), QString::number(i));
    // The same digits as a variable show the difference: a count keeps 12345678, while a variable
    // is rounded to seven digits.
    quest << u"x=12345678"_s;
    const QString saved = savedGameText(play(quest).state(), u"");
    EXPECT_TRUE(saved.contains(u"Inv+  12345678 ,item2 \r\n"_s));
    EXPECT_TRUE(saved.contains(u"X= 12345680 \r\n"_s)); // a variable keeps seven digits

    // An empty quest is started so that only the saved game fills the rows. The file is written in
    // Windows-1251, as a saved game of such a quest would be.
    start({});
    ASSERT_TRUE(game.loadGame(dir.write(u"round.Default.qsv"_s, windows1251(saved))));
    ASSERT_EQ(state().invMax(), counts.size() - 1);
    for (qsizetype i = 0; i < counts.size(); ++i) {
        SCOPED_TRACE(counts[i]);
        EXPECT_EQ(state().rows()[i].count, counts[i]);
        EXPECT_EQ(state().rows()[i].text,
                  u"%1шт. item%2 "_s.arg(QString::number(counts[i]), QString::number(i)));
    }
}

// What a quest can make that the saved game once gave back changed: an item whose name
// begins like a count, a negative variable beside a variable with the empty name, a button
// without a label.
TEST_F(SavesTest, OddItemsVariablesAndButtonsComeBackAsTheyWere)
{
    // "inv+ 1,5,x" gives an item named "5,x", and "=7" makes a variable with the empty name.
    // "v=0-5" is negative, and "btn беззапятой" has no comma, so its tag is empty. That makes
    // three variables, so varMax is 2.
    const QStringList quest = {u"inv+ 1,5,x"_s, u"inv+ 3,7,y"_s, u"inv+ 1,щит"_s,     u"=7"_s,
                               u"v=0-5"_s,      u"w=0-.25"_s,    u"btn беззапятой"_s, u"btn A,a"_s};
    const GameState before = play(quest).state();
    ASSERT_EQ(before.varMax(), 2);
    const QString saved = savedGameText(before, u"");
    start({u"End"_s});
    ASSERT_TRUE(game.loadGame(dir.write(u"odd.Default.qsv"_s, windows1251(saved))));
    ASSERT_EQ(state().invMax(), before.invMax());
    for (int i = 0; i <= before.invMax(); ++i) {
        EXPECT_EQ(state().rows()[i].count, before.rows()[i].count) << i;
        EXPECT_EQ(state().rows()[i].text, before.rows()[i].text) << i;
    }
    ASSERT_EQ(state().varMax(), before.varMax());
    for (int i = 0; i <= before.varMax(); ++i)
        EXPECT_EQ(state().vars()[i], before.vars()[i]) << i;
    // Only enabled buttons count. Captions are compared trimmed, so a trailing space on a saved
    // button line makes no difference.
    QStringList captions;
    for (const ChoiceButton& b : state().buttons)
        if (b.enabled)
            captions << b.tag + u'|' + b.caption.trimmed();
    EXPECT_EQ(captions, (QStringList{u"|беззапятой"_s, u"A|a"_s}));
    EXPECT_TRUE(isPlainSavedGame(saved)); // a resume file of this is kept, not dropped
}

// savedGamePath keeps a chosen name that already ends in ".<user>.qsv", matching the user part
// without regard to case. Otherwise it cuts the file name at its first ".qsv" and appends
// ".<user>.qsv", looking only at the last path part. For example, "/s/a.qsv.b.qsv" for Default
// becomes "a", then "a.Default.qsv". "game.QSV" is not cut, because the match on ".qsv" is
// case-sensitive. Each result must also be listed for its user.
TEST(SavedGame, TheFileIsNamedForTheUserAndEndsAtItsFirstQsv)
{
    struct Case
    {
        QString chosen;
        QString user;
        QString path;
    };
    for (const Case& c : {
             Case{u"/s/глава1"_s, u"Иван"_s, u"/s/глава1.Иван.qsv"_s},
             Case{u"/s/глава1.qsv"_s, u"Иван"_s, u"/s/глава1.Иван.qsv"_s},
             Case{u"/s/глава1.Иван.qsv"_s, u"Иван"_s, u"/s/глава1.Иван.qsv"_s},
             Case{u"/s/глава1.иван.qsv"_s, u"Иван"_s, u"/s/глава1.иван.qsv"_s},
             Case{u"/s/глава1.ИВАН.QSV"_s, u"Иван"_s, u"/s/глава1.ИВАН.QSV"_s},
             Case{u"/s/глава1.Иван.qsv.bak"_s, u"Иван"_s, u"/s/глава1.Иван.qsv"_s},
             Case{u"/s/Иван.qsv"_s, u"Иван"_s, u"/s/Иван.Иван.qsv"_s},
             Case{u"/s/a.qsv.Иван.qsv"_s, u"Иван"_s, u"/s/a.qsv.Иван.qsv"_s},
             Case{u"/s/game.qsv"_s, u"Default"_s, u"/s/game.Default.qsv"_s},
             Case{u"/s/game.qsv.bak"_s, u"Default"_s, u"/s/game.Default.qsv"_s},
             Case{u"/s/a.qsv.b.qsv"_s, u"Default"_s, u"/s/a.Default.qsv"_s},
             Case{u"/s/game.QSV"_s, u"Default"_s, u"/s/game.QSV.Default.qsv"_s},
             // The user's part holds no ".": it is the text after the name's last ".".
             Case{u"/s/x"_s, u"a.b"_s, u"/s/x.a%2Eb.qsv"_s},
             Case{u"/s/x.a.b.qsv"_s, u"a.b"_s, u"/s/x.a.b.a%2Eb.qsv"_s},
             Case{u"/s/x.a.b.qsv"_s, u"b"_s, u"/s/x.a.b.qsv"_s},
             Case{u"/s/x.qsv"_s, u"a b"_s, u"/s/x.a b.qsv"_s},
             Case{u"/s/my.qsv.saves/game"_s, u"Иван"_s, u"/s/my.qsv.saves/game.Иван.qsv"_s},
             Case{u"/s/my.Иван.qsv/game.Иван.qsv"_s, u"Иван"_s, u"/s/my.Иван.qsv/game.Иван.qsv"_s},
             // What a file name cannot hold is encoded, and what would mean another user; a
             // "%" before no two hex digits and all else stays as typed.
             Case{u"/s/g"_s, u"a/b"_s, u"/s/g.a%2Fb.qsv"_s},
             Case{u"/s/g.a%2Fb.qsv"_s, u"a/b"_s, u"/s/g.a%2Fb.qsv"_s},
             Case{u"/s/g"_s, u"a%2Fb"_s, u"/s/g.a%252Fb.qsv"_s},
             Case{u"/s/g"_s, u"%2e%41%4"_s, u"/s/g.%252e%2541%4.qsv"_s},
             Case{u"/s/g"_s, u"x/../../escaped"_s, u"/s/g.x%2F%2E%2E%2F%2E%2E%2Fescaped.qsv"_s},
             Case{u"/s/g"_s, u"a\0b"_s, u"/s/g.a%00b.qsv"_s},
             Case{u"/s/g"_s, u"100%"_s, u"/s/g.100%.qsv"_s},
             Case{u"/s/g"_s, u"%%g%"_s, u"/s/g.%%g%.qsv"_s},
             Case{u"/s/g"_s, u"."_s, u"/s/g.%2E.qsv"_s},
             Case{u"/s/g"_s, u".."_s, u"/s/g.%2E%2E.qsv"_s},
             Case{u"/s/g"_s, u""_s, u"/s/g..qsv"_s},
             Case{u"/s/g"_s, u"\x01\x1b[2J"_s, u"/s/g.\x01\x1b[2J.qsv"_s},
         }) {
        // The trace names the case, because the loop's checks do not show which pair failed.
        SCOPED_TRACE((c.chosen + u" / "_s + c.user).toStdString());
        const QString path = savedGamePath(c.chosen, c.user);
        EXPECT_EQ(path, c.path);
        EXPECT_TRUE(listedForUser(path.sliced(path.lastIndexOf(u'/') + 1), c.user));
    }
}

// nameInSavedGame keeps a name of up to 200 UTF-8 bytes as typed. A longer one is cut to at most
// 200 bytes and still begins as the short form does. It stays distinct even from a name that
// differs only in its last letter, and it is still listed for that user in lower case.
TEST(SavedGame, ANameTooLongForAFileNameIsCutWithAHashOfTheWholeName)
{
    // Up to 200 bytes of the name stand as typed: 100 Cyrillic letters.
    EXPECT_EQ(nameInSavedGame(QString(100, u'Ж')), QString(100, u'Ж'));
    QStringList kept;
    for (const QString& name : {QString(101, u'Ж'), QString(300, u'Ж'), QString(299, u'Ж') + u'Я',
                                QString(300, u'x'), QString(300, u'/'), QString(300, u'.')}) {
        SCOPED_TRACE(name.toStdString());
        const QString part = nameInSavedGame(name);
        EXPECT_LE(part.toUtf8().size(), 200);
        // A long name's part must begin with the first 40 characters of its own shorter form, so
        // its beginning stays readable.
        EXPECT_TRUE(part.startsWith(nameInSavedGame(name.left(40)).left(40)));
        const QString path = savedGamePath(u"/s/глава1"_s, name);
        EXPECT_EQ(path, u"/s/глава1."_s + part + u".qsv"_s);
        EXPECT_LE(QFileInfo(path).fileName().toUtf8().size(), 255);
        EXPECT_TRUE(listedForUser(QFileInfo(path).fileName(), name.toLower()));
        kept << part;
    }
    kept.removeDuplicates();
    // All six long names, including the one that differs only at its end and the ones made only of
    // "/" or ".", give different parts.
    EXPECT_EQ(kept.size(), 6);
    // Resume files keep the names they had.
    EXPECT_EQ(nameInResumeFile(u"Иван"_s), u"%D0%B8%D0%B2%D0%B0%D0%BD"_s);
    // A 200-letter name in a resume file becomes 127 lower-case letters, then "~", then the hash
    // of the lower-cased name. The "X" in the input shows up as "x".
    EXPECT_EQ(nameInResumeFile(QString(200, u'X')),
              QString(127, u'x') + u"~"_s + nameHash(QString(200, u'x')));
}

// The loop builds chosen names from 248 to 256 bytes. Each is made exactly "size" bytes long by
// padding with room % letterBytes "x"s before the letters. For example, with a 13-byte ending and
// a 2-byte letter, size 250 leaves room 237: one "x", then 118 letters.
TEST(SavedGame, ASaveNameIsCutToFitWithTheWritersTemporaryName)
{
    // The writer makes "name.XXXXXX" beside the save first, so a name fits in 248 bytes: one
    // of more keeps its ending and as much of its own part as fits, then "~" and a hash of it.
    // Cut or not, it is written, listed for its user, and chosen again it names the same file.
    const qsizetype longest = NAME_MAX - temporaryNameSuffixBytes;
    // NAME_MAX minus the bytes of the writer's temporary suffix. The check pins the result, so a
    // change to either side shows up here.
    ASSERT_EQ(longest, 248);
    struct Case
    {
        QString user;
        QString letter; // the saved game's own name is made of it, an "x" first when it must
    };
    QuestDir dir;
    const QByteArray bytes = savedGameBytes(SavedState{}, {});
    for (const Case& c : {Case{u"Иван"_s, u"g"_s}, Case{u"Иван"_s, u"Ж"_s},
                          Case{u"Default"_s, u"я"_s}, Case{QString(300, u'Ж'), u"g"_s},
                          Case{QString(300, u'Ж'), u"ё"_s}, Case{u"a.b"_s, u"."_s}}) {
        const QString ending = savedGameEnding(c.user);
        const qsizetype letterBytes = c.letter.toUtf8().size();
        for (qsizetype size = longest; size <= 256; ++size) {
            const qsizetype room = size - ending.toUtf8().size();
            const QString own =
                QString(room % letterBytes, u'x') + c.letter.repeated(room / letterBytes);
            const QString chosen = own + ending;
            ASSERT_EQ(chosen.toUtf8().size(), size);
            SCOPED_TRACE(
                u"%1 bytes of %2 for %3"_s.arg(size).arg(c.letter, c.user.left(10)).toStdString());
            // The name made from the bare own part and the name made from own plus its ending must
            // agree. Otherwise choosing a listed save again would write a second file.
            const QString name = QFileInfo(savedGamePath(dir.path(own), c.user)).fileName();
            EXPECT_EQ(QFileInfo(savedGamePath(dir.path(chosen), c.user)).fileName(), name);
            if (size <= longest) {
                EXPECT_EQ(name, chosen);
            } else {
                EXPECT_LE(name.toUtf8().size(), longest);
                // The cut takes no more than one letter beyond the bound, so a name is never
                // shortened further than needed.
                EXPECT_GT(name.toUtf8().size(), longest - letterBytes); // cut no more than needed
                EXPECT_TRUE(name.endsWith(u'~' + nameHash(own) + ending)) << name.toStdString();
                // Whatever is left before the "~", the hash and the ending must be a prefix of the
                // own part, so a cut name still starts as the player typed it.
                EXPECT_TRUE(own.startsWith(name.left(name.size() - ending.size() - 33)));
            }
            EXPECT_TRUE(listedForUser(name, c.user));
            // A name that already fits maps to itself. Saving over a listed file therefore names
            // that same file.
            EXPECT_EQ(savedGamePath(dir.path(name), c.user), dir.path(name));
            // The write must succeed at every size. The file's bytes must then be found under the
            // cut name, which shows the temporary name beside it fitted too.
            const Result<QString> written =
                writeSavedGameFile(savedGamePath(dir.path(own), c.user), bytes);
            ASSERT_TRUE(written) << written.reason().toStdString();
            EXPECT_EQ(readFile(dir.path(name)), bytes);
        }
    }
    // Two long names alike but for their last letter are two files.
    const QString a = QString(200, u'Ж') + u'a';
    const QString b = QString(200, u'Ж') + u'b';
    EXPECT_NE(savedGamePath(a, u"Иван"_s), savedGamePath(b, u"Иван"_s));
}

// The user part is everything after the last "." before a final ".qsv", compared without regard to
// case. "%2E", "%2F" and "%25" in either hex case stand for ".", "/" and "%". The characters "*",
// "?" and "[" match only themselves. A file with no "." before the user part, such as "Иван.qsv",
// is not listed, and neither is one that ends in ".bak".
TEST(SavedGame, EachUserSeesTheirOwnSavedGames)
{
    struct Case
    {
        QString file;
        QString user;
        bool listed;
    };
    for (const Case& c : {
             Case{u"a.Иван.qsv"_s, u"Иван"_s, true},
             Case{u"a.ИВАН.qsv"_s, u"иван"_s, true},
             Case{u".Иван.qsv"_s, u"Иван"_s, true},
             Case{u"Иван.qsv"_s, u"Иван"_s, false},
             Case{u"a.Пётр.qsv"_s, u"Иван"_s, false},
             Case{u"a.Иван.qsv.bak"_s, u"Иван"_s, false},
             Case{u"x.a b.qsv"_s, u"a b"_s, true},
             Case{u"x.a*b.qsv"_s, u"a*b"_s, true},
             Case{u"x.aXb.qsv"_s, u"a*b"_s, false},
             Case{u"x.a?.qsv"_s, u"a?"_s, true},
             Case{u"x.ab.qsv"_s, u"a?"_s, false},
             Case{u"x.[a].qsv"_s, u"[a]"_s, true},
             Case{u"x.a.qsv"_s, u"[a]"_s, false},
             Case{u"x.ab.qsv"_s, u"b"_s, false},
             Case{u"x.Default.qsv"_s, u"Default"_s, true},
             // The user's part is all after the last "." before ".qsv", never less or more.
             Case{u"x.a%2Eb.qsv"_s, u"a.b"_s, true},
             Case{u"x.a%2eb.qsv"_s, u"A.B"_s, true},
             Case{u"x.a.b.qsv"_s, u"a.b"_s, false},
             Case{u"x.a.b.qsv"_s, u"b"_s, true},
             Case{u"x.a%2Eb.qsv"_s, u"b"_s, false},
             Case{u"x.aXb.qsv"_s, u"a.b"_s, false},
             Case{u"x.%2E.qsv"_s, u"."_s, true},
             Case{u"x..qsv"_s, u"."_s, false},
             Case{u"x.%2E%2E.qsv"_s, u"."_s, false},
             Case{u"x.%2E%2E.qsv"_s, u".."_s, true},
             Case{u"x...qsv"_s, u".."_s, false},
             Case{u"x..qsv"_s, u""_s, true},
             Case{u"x.a%2Fb.qsv"_s, u"a/b"_s, true},
             Case{u"x.a%2Fb.qsv"_s, u"a%2Fb"_s, false},
             Case{u"x.a%252Fb.qsv"_s, u"a%2Fb"_s, true},
         }) {
        EXPECT_EQ(listedForUser(c.file, c.user), c.listed)
            << c.file.toStdString() << " / " << c.user.toStdString();
    }
}

// An empty game saves as just "InvKill" and "PerKill". A label adds "Cls" and "GoTo <label>".
// Screen lines become "PrintLn" lines, and a last line with no line end keeps no trailing space.
// Items without a count stay bare, and a count such as "05" is rewritten as " 5 ". Variable names
// are written in upper case.
TEST_F(SavesTest, TheFileHoldsTheseLinesByteForByte)
{
    struct Case
    {
        QStringList quest;
        QString label;
        QString text;
    };
    for (
        const Case& c : {
            Case{{}, u""_s, u"InvKill\r\nPerKill\r\n"_s},
            Case{{}, u"Room1 "_s, u"InvKill\r\nPerKill\r\nCls\r\nGoTo Room1 \r\n"_s},
            Case{
                {u"pln a"_s, u"pln"_s, u"btn R2,Go on, now"_s, u"btn R3,"_s},
                u""_s,
                u"PrintLn a \r\nPrintLn \r\nBtn R2,Go on,now \r\nBtn R3,\r\nInvKill\r\nPerKill\r\n"_s},
            Case{{u"print tail"_s}, u""_s, u"PrintLn tail\r\nInvKill\r\nPerKill\r\n"_s},
            Case{{u"inv+ key"_s, u"inv+ 0,zero"_s, u"inv+ -2,minus"_s, u"inv+ 05,five"_s,
                  u"inv+ 1,a,b"_s},
                 u"A "_s,
                 u"InvKill\r\nInv+ key \r\nInv+  0 ,zero \r\nInv+ -2 ,minus \r\n"
                 u"Inv+  5 ,five \r\nInv+  1 ,a,b \r\nPerKill\r\nCls\r\nGoTo A \r\n"_s},
            Case{{u"x=5"_s, u"half=.5"_s, u"neg=-.5"_s},
                 u""_s,
                 u"InvKill\r\nPerKill\r\nX= 5 \r\nHALF= .5 \r\nNEG=0-.5 \r\n= 0 \r\n"_s},
        }) {
        // The quest's own lines form the trace, since the cases have no names of their own.
        SCOPED_TRACE(c.quest.join(u" | "_s).toStdString());
        EXPECT_EQ(savedGameText(play(c.quest).state(), c.label), c.text);
    }
}

// DiskFullAfter(0) refuses the new save's bytes. The earlier file must stay byte for byte, and the
// failure must name the file.
TEST_F(SavesTest, AFailedWriteKeepsThePreviousSave)
{
    // A disk with no room left for the new save.
    DiskFullAfter full(0);
    UserSaveWriter fullWriter(u"Default"_s, full);
    const QString path = dir.path(u"глава1.Default.qsv"_s);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old save\r\n");
    }
    start({u"pln new"_s});
    const Result<QString> written = fullWriter.write(path, state(), u"");
    EXPECT_FALSE(written);
    EXPECT_TRUE(written.reason().contains(u"глава1.Default.qsv"_s));
    EXPECT_EQ(readFile(path), QByteArray("old save\r\n"));
    // Through the statement: the host is told why, naming the file, and the game goes on.
    Game game(host, 1, &fullWriter);
    host.savePaths = {path};
    ASSERT_TRUE(game.startUp(dir.write(u"s.qst"_s, QStringList{u"save"_s, u"p after"_s})));
    EXPECT_EQ(host.events,
              (QList<GameEvent>{{GameEvent::Kind::SaveNotWritten, {}, written.reason()}}));
    EXPECT_EQ(game.state().screenText, u"after"_s);
    EXPECT_EQ(readFile(path), QByteArray("old save\r\n"));
}

// Only one dialog answer is queued, so the later dialogs get none and count as cancelled. The
// first dialog offers an empty name and the later ones offer the path chosen before. A cancel
// writes nothing, not even a bare ".qsv".
TEST_F(SavesTest, TheSaveDialogOffersThePreviousNameAndCancelWritesNothing)
{
    Game game(host, 1, &writer);
    const QString first = dir.path(u"first.Default.qsv"_s);
    host.savePaths = {first}; // the second dialog is cancelled, the third too
    ASSERT_TRUE(game.startUp(dir.write(u"s.qst"_s, QStringList{u"save"_s, u"save"_s, u"save"_s})));
    EXPECT_EQ(host.offeredSavePaths, (QStringList{u""_s, first, first}));
    EXPECT_EQ(readFile(first), QByteArray("InvKill\r\nPerKill\r\n"));
    EXPECT_FALSE(QFile::exists(dir.path(u".qsv"_s)));
}

// Eight buttons are shown before the saved game is loaded. Of its six saved buttons, only four
// follow the eight, and the screen switches to the tall height.
TEST_F(SavesTest, ASavedScreenTakesOnlyTheButtonsStillFree)
{
    QStringList quest;
    for (int i = 0; i < 8; ++i)
        quest << u"btn Old%1,old"_s.arg(i);
    start(quest);
    QStringList save;
    for (int i = 0; i < 6; ++i)
        save << u"Btn New%1,new"_s.arg(i);
    save << u"InvKill"_s << u"PerKill"_s;
    ASSERT_TRUE(game.loadGame(dir.write(u"s.qsv"_s, save)));
    QStringList tags;
    for (const ChoiceButton& b : state().buttons)
        tags << b.tag;
    EXPECT_EQ(tags.mid(8), (QStringList{u"New0"_s, u"New1"_s, u"New2"_s, u"New3"_s}));
    EXPECT_EQ(state().height, tallHeight);
    EXPECT_EQ(game.openStreams(), QList<int>{1}); // the saved game's stream is closed again
}

// A missing file gives back false and one SavedGameUnreadable event naming the path. The screen
// and the open streams stay as they were.
TEST_F(SavesTest, LoadingAMissingSaveChangesNothing)
{
    start({u"pln here"_s});
    EXPECT_FALSE(game.loadGame(dir.path(u"none.qsv"_s)));
    EXPECT_EQ(
        host.events,
        (QList<GameEvent>{{GameEvent::Kind::SavedGameUnreadable, {}, dir.path(u"none.qsv"_s)}}));
    EXPECT_EQ(text(), u"here \r\n"_s);
    EXPECT_EQ(game.openStreams(), QList<int>{1});
}

// The runner presses button 1, which saves with a label. The file ends in "Cls" and "GoTo Room2",
// in Windows-1251. A second, identical run gives the report to compare against once the save is
// loaded.
TEST(SavedGameRoundTrip, WithALabelTheQuestResumesThere)
{
    QuestDir dir;
    const QString save = dir.path(u"place.Default.qsv"_s);
    int status = -1;
    runner({fixture("saving.qst"), u"--save-to"_s, save, u"--press"_s, u"1"_s}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(readFile(save),
              windows1251(u"InvKill\r\nInv+  3 ,ключ \r\nInv+ лампа \r\nInv+  0 ,пустяк \r\n"
                          u"PerKill\r\nX= .5 \r\nY=0-2.5 \r\n= 0 \r\nCls\r\nGoTo Room2 \r\n"_s));
    const QJsonObject before =
        runner({fixture("saving.qst"), u"--save-to"_s, save, u"--press"_s, u"1"_s});
    const QJsonObject after = runner({fixture("saving.qst"), u"--load-game"_s, save}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(after[u"text"_s].toString(), u"Комната два. \r\n"_s);
    EXPECT_EQ(after[u"buttons"_s].toArray()[0][u"tag"_s].toString(), u"Room3"_s);
    // The rows array can hold more entries than are in use, so only the first invmax + 1 rows are
    // compared.
    const auto items = [](const QJsonObject& json) {
        QJsonArray rows = json[u"rows"_s].toArray();
        while (rows.size() > json[u"invmax"_s].toInt() + 1)
            rows.removeLast();
        return rows;
    };
    EXPECT_EQ(items(after), items(before));
    EXPECT_EQ(items(after).size(), 3);
    EXPECT_EQ(after[u"vars"_s], before[u"vars"_s]);
    EXPECT_EQ(after[u"open_streams"_s].toArray(), QJsonArray{1});
    // Loading showed "InvKill" and each row's message.
    const QJsonArray messages = after[u"messages"_s].toArray();
    EXPECT_EQ(messages[messages.size() - 4][u"prompt"_s].toString(), u"Ты отдал всё!!!"_s);

    // Against another quest, the "GoTo " runs that quest's label.
    const QJsonObject other = runner({fixture("other_rooms.qst"), u"--load-game"_s, save});
    EXPECT_EQ(other[u"text"_s].toString(), u"Другая вторая комната. \r\n"_s);
    EXPECT_EQ(other[u"vars"_s], before[u"vars"_s]);
}

// Button 0 saves without a label, so the file replays the screen as "PrintLn" and "Btn" lines. The
// ".old" added after ".qsv" is dropped from the file's name.
TEST(SavedGameRoundTrip, WithoutALabelTheScreenIsReplayed)
{
    QuestDir dir;
    const QString save = dir.path(u"screen.Default.qsv"_s);
    int status = -1;
    runner({fixture("saving.qst"), u"--save-to"_s, save + u".old"_s, u"--press"_s, u"0"_s},
           &status);
    ASSERT_EQ(status, 0);
    const QByteArray bytes = readFile(save); // ".old" after ".qsv" was dropped
    EXPECT_TRUE(bytes.startsWith(windows1251(
        u"PrintLn Экран с кнопками \r\nPrintLn хвост\r\nBtn Room2,Дальше \r\nInvKill\r\n"_s)));
    const QJsonObject after = runner({fixture("saving.qst"), u"--load-game"_s, save}, &status);
    ASSERT_EQ(status, 0);
    // Appended to what was on the screen; the saved button after the two in use.
    EXPECT_EQ(after[u"text"_s].toString(), u"Сохраняемся. \r\nЭкран с кнопками \r\nхвост \r\n"_s);
    QStringList tags;
    for (const QJsonValue& b : after[u"buttons"_s].toArray())
        if (b[u"enabled"_s].toBool())
            tags << b[u"tag"_s].toString();
    EXPECT_EQ(tags, (QStringList{u"SaveScreen"_s, u"SaveLabel"_s, u"Room2"_s}));
    EXPECT_EQ(after[u"invmax"_s].toInt(), 2);
    EXPECT_EQ(after[u"rows"_s].toArray()[2][u"text"_s].toString(), u"0шт. пустяк "_s);
}

// With "--user Иван", the bare name "глава1" must produce only "глава1.Иван.qsv". Neither the bare
// name nor "глава1.qsv" may appear.
TEST(SavedGameRoundTrip, TheRunnersSaveToIsNamedForItsUser)
{
    QuestDir dir;
    int status = -1;
    runner({fixture("saving.qst"), u"--user"_s, u"Иван"_s, u"--save-to"_s, dir.path(u"глава1"_s),
            u"--press"_s, u"1"_s},
           &status);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(QFile::exists(dir.path(u"глава1"_s)));
    EXPECT_FALSE(QFile::exists(dir.path(u"глава1.qsv"_s)));
    const QString save = dir.path(u"глава1.Иван.qsv"_s);
    ASSERT_TRUE(QFile::exists(save));
    const QJsonObject after =
        runner({fixture("saving.qst"), u"--user"_s, u"Иван"_s, u"--load-game"_s, save}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(after[u"text"_s].toString(), u"Комната два. \r\n"_s);
}

// Each odd user name, whether a path, a dot, empty, overlong or full of control characters, must
// give exactly one file inside "saves". That file must be listed for that user, and nothing may
// appear beside the folder. The file must also load back to the room that was saved.
TEST(SavedGameRoundTrip, AnyUserNameSavesInsideTheChosenFolderAndLoadsBack)
{
    for (const QString& user : {u"x/../../escaped"_s, u"a/b"_s, u"."_s, u".."_s, u"a.b"_s, u""_s,
                                QString(300, u'Ж'), u"\x01\x07\x1b[2J"_s}) {
        SCOPED_TRACE(user.toStdString());
        QuestDir dir;
        const QString folder = dir.path(u"saves"_s);
        ASSERT_TRUE(QDir().mkdir(folder));
        int status = -1;
        const QJsonObject saving = runner({fixture("saving.qst"), u"--user"_s, user, u"--save-to"_s,
                                           folder + u"/g"_s, u"--press"_s, u"1"_s},
                                          &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(saving[u"messages"_s].toArray().size(), 3); // the three items, no failure
        const QStringList saved = QDir(folder).entryList(QDir::Files);
        ASSERT_EQ(saved.size(), 1);
        EXPECT_TRUE(listedForUser(saved[0], user));
        EXPECT_EQ(QDir(dir.path(u""_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{u"saves"_s});
        const QJsonObject loaded = runner({fixture("saving.qst"), u"--user"_s, user,
                                           u"--load-game"_s, QDir(folder).filePath(saved[0])},
                                          &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(loaded[u"text"_s].toString(), u"Комната два. \r\n"_s);
    }
}

// The first run presses twice, so n reaches 2 and both the save and the resume file exist. Once
// the disk is filled, the next run must exit with status 4. The save's failure goes in the report
// and the resume file's on standard error. Both files keep their old bytes, and no extra file is
// left in the resume folder.
TEST(SavedGameRoundTrip, OnAFullDiskTheRunnerKeepsTheSaveAndTheResumeFileAndSaysSo)
{
    QuestDir dir;
    const QString quest =
        dir.write(u"q.qst"_s, QStringList{u"n=0"_s, u"btn Inc,plus"_s, u"End"_s, u":Inc"_s,
                                          u"n=n+1"_s, u"save"_s, u"btn Inc,plus"_s, u"End"_s});
    const QString disk = dir.path(u"disk"_s);
    ASSERT_TRUE(QDir().mkdir(disk));
    SmallDisk small(disk);
    // Mounting the small disk needs root and a mount namespace. Without them the test is skipped
    // rather than failed.
    if (!small.available())
        GTEST_SKIP() << "no disk can be mounted here (it takes root and a mount namespace); "
                        "the writes tests fail the disk by injection";
    const QStringList options = {u"--save-to"_s, disk + u"/game"_s, u"--resume-dir"_s,
                                 disk + u"/rd"_s};
    int status = -1;
    runner(options + QStringList{u"--press"_s, u"0"_s, u"--press"_s, u"0"_s, quest}, &status);
    ASSERT_EQ(status, 0);
    const QString save = disk + u"/game.Default.qsv"_s;
    const QStringList resume = QDir(disk + u"/rd"_s).entryList(QDir::Files);
    ASSERT_EQ(resume.size(), 1);
    const QString resumeFile = disk + u"/rd/"_s + resume[0];
    const QByteArray saved = readFile(save);
    const QByteArray kept = readFile(resumeFile);
    EXPECT_EQ(saved, QByteArray("InvKill\r\nPerKill\r\nN= 2 \r\n"));
    small.fill();
    // Resumed at start-up, a press, and a save: every file written is refused whole. The save
    // is said in the report, the resume file on standard error and by the exit status.
    const ProgramRun full = runProgram(QStringLiteral(TARNWICK_RUN),
                                       options + QStringList{u"--press"_s, u"0"_s, quest});
    ASSERT_EQ(full.status, 4);
    EXPECT_TRUE(full.err.contains(u"Место остановки не запомнено"_s)) << full.err.toStdString();
    EXPECT_TRUE(full.err.contains(u"на диске нет места"_s)) << full.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(full.out).object();
    const QJsonArray messages = json[u"messages"_s].toArray();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][u"title"_s].toString(), u"Сохранение не записано"_s);
    EXPECT_TRUE(messages[0][u"prompt"_s].toString().contains(u"на диске нет места"_s));
    EXPECT_EQ(readFile(save), saved);
    EXPECT_EQ(readFile(resumeFile), kept);
    EXPECT_EQ(QDir(disk + u"/rd"_s).entryList(QDir::Files), resume);
}

// The star has no Windows-1251 form, so the save of a UTF-8 quest starts with the UTF-8 byte-order
// mark. Loading brings back the room's text, the first row, the variables and the button.
TEST(SavedGameRoundTrip, AUtf8QuestIsSavedInUtf8AndLoadsBack)
{
    QuestDir dir;
    const QString save = dir.path(u"star.Default.qsv"_s);
    int status = -1;
    const QJsonObject before =
        runner({fixture("utf8_rooms.qst"), u"--save-to"_s, save, u"--press"_s, u"1"_s}, &status);
    ASSERT_EQ(status, 0);
    // Windows-1251 has no star: the save keeps it, in UTF-8 behind its byte-order mark.
    EXPECT_EQ(readFile(save),
              "\xEF\xBB\xBF" + u"InvKill\r\nInv+  2 ,ключ★ \r\nPerKill\r\n"
                               u"МОНЕТЫ= 5 \r\nCls\r\nGoTo Комната \r\n"_s.toUtf8());
    const QJsonObject after = runner({fixture("utf8_rooms.qst"), u"--load-game"_s, save}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(after[u"text"_s].toString(), u"Комната ★ с сундуком \r\nСундук открыт. \r\n"_s);
    EXPECT_EQ(after[u"rows"_s].toArray()[0], before[u"rows"_s].toArray()[0]);
    EXPECT_EQ(after[u"vars"_s], before[u"vars"_s]);
    EXPECT_EQ(after[u"buttons"_s].toArray()[0][u"tag"_s].toString(), u"Сохранить"_s);
    EXPECT_EQ(after[u"open_streams"_s].toArray(), QJsonArray{1});
}

// The save follows the quest's encoding. A Windows-1251 text whose first bytes also form valid
// UTF-8, such as C6 A8 for "ЖЁ", is written in UTF-8 behind a byte-order mark instead.
// decodeSavedGame must then give back the same text.
TEST(SavedGame, TheSaveIsWrittenInTheEncodingOfTheQuest)
{
    GameState state;
    state.screenText = u"ёж ★\r\n"_s;
    state.questEncoding = TextEncoding::Utf8;
    EXPECT_EQ(savedGameBytes(state, u""),
              "\xEF\xBB\xBF" + u"PrintLn ёж ★\r\nInvKill\r\nPerKill\r\n"_s.toUtf8());
    state.screenText = u"ёж\r\n"_s;
    state.questEncoding = TextEncoding::Windows1251;
    EXPECT_EQ(savedGameBytes(state, u""), windows1251(u"PrintLn ёж\r\nInvKill\r\nPerKill\r\n"_s));
    // Windows-1251 whose first letters pair up as UTF-8 ("ЖЁ" is C6 A8) would be read as
    // UTF-8 whatever follows them: such a save is written in UTF-8, and reads back.
    state.screenText = u"ЖЁ жёлтый\r\n"_s;
    const QByteArray pairs = savedGameBytes(state, u"");
    EXPECT_TRUE(pairs.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(decodeSavedGame(pairs), savedGameText(state, u""));
}

// This is the same rule through a game. The quest's comment line has other Cyrillic letters, so
// the quest itself is read as Windows-1251, while its save holding only "ЖЁ" goes out in UTF-8.
TEST_F(SavesTest, AWindows1251SaveThatWouldReadAsUtf8IsWrittenInUtf8)
{
    // "ЖЁ" in Windows-1251 is C6 A8, which UTF-8 reads as one letter: a save holding no
    // other letters would not come back as it was written. (The quest has other letters.)
    Game game(host, 1, &writer);
    const QString save = dir.path(u"pairs.Default.qsv"_s);
    host.savePaths = {save};
    ASSERT_TRUE(
        game.startUp(dir.write(u"q.qst"_s, QStringList{u"; пары букв"_s, u"pln ЖЁ"_s, u"save"_s})));
    ASSERT_EQ(game.state().questEncoding, TextEncoding::Windows1251);
    EXPECT_EQ(readFile(save), "\xEF\xBB\xBF" + u"PrintLn ЖЁ \r\nInvKill\r\nPerKill\r\n"_s.toUtf8());
    // Loading replays the saved "PrintLn" after what is already shown, so "ЖЁ" appears twice.
    ASSERT_TRUE(game.loadGame(save));
    EXPECT_EQ(game.state().screenText, u"ЖЁ \r\nЖЁ \r\n"_s);
}
