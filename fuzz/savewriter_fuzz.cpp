// SPDX-License-Identifier: GPL-3.0-or-later
// savewriter_fuzz.cpp: the saved-game writer and loader as a round trip. The input describes
// a game state of the kinds a quest makes; writing it and loading it into a fresh game must
// give the same screen, buttons, items and variables. Texts are drawn from what survives the
// statement rules unchanged (no comma, ";", "&" or "=", single blanks, a closing blank), and
// variable values may lose what lies beyond their seven written digits. The quest is
// Windows-1251 or UTF-8, and a UTF-8 one also has letters Windows-1251 has no byte for.
// In full-disk mode the writes fail at a byte the input chooses: the save there before must
// stay as it was, with nothing left beside it, until there is room for the whole new one.
#include "support/failing_output.h"
#include "fuzz_support.h"
#include "interpreter/numbers.h"
#include "saves/saved_game.h"
#include "interpreter/silent_host.h"
#include "interpreter/upper_case.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

using namespace tarnwick;
using namespace tarnwick::fuzz;
using namespace Qt::Literals::StringLiterals;

namespace {

// Letters of both alphabets, digits and signs that mean nothing to the statement rules.
const QString letters = u"abcXYZабвЖЩЯёЁ0123456789.!?-+*()<>:\"'"_s;
const QString utf8Letters = letters + u"★→ґЇ€"_s;
const QString upperLetters = u"ABCXYZАБВЖЩЯЁ0123456789.!?()<>:"_s;
const QString utf8UpperLetters = upperLetters + u"★→ҐЇ€"_s;

// A word: no blank, never empty.
QString word(FuzzedDataProvider& in, const QString& alphabet, int maxLength)
{
    QString w;
    const int length = in.ConsumeIntegralInRange(1, maxLength);
    for (int i = 0; i < length; ++i)
        w += alphabet[in.ConsumeIntegralInRange<qsizetype>(0, alphabet.size() - 1)];
    return w;
}

// Words joined by single blanks, with the closing blank a statement leaves: "a b ".
QString text(FuzzedDataProvider& in, const QString& letters, int maxWords)
{
    QString t;
    const int words = in.ConsumeIntegralInRange(1, maxWords);
    for (int i = 0; i < words; ++i)
        t += word(in, letters, 8) + u' ';
    return t;
}

GameState describedState(FuzzedDataProvider& in)
{
    GameState state;
    state.questEncoding = in.ConsumeBool() ? TextEncoding::Utf8 : TextEncoding::Windows1251;
    // A Windows-1251 quest may hold letters it has no byte for too: those of a UTF-8 saved
    // game loaded into it.
    const bool utf8 = state.questEncoding == TextEncoding::Utf8 || in.ConsumeBool();
    const QString& alphabet = utf8 ? utf8Letters : letters;
    const QString& upper = utf8 ? utf8UpperLetters : upperLetters;
    const auto words = [&](int maxWords) { return text(in, alphabet, maxWords); };
    const int lines = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < lines; ++i)
        state.screenText += (in.ConsumeBool() ? QString() : words(6)) + u"\r\n"_s;
    const int buttons = in.ConsumeIntegralInRange(0, buttonCount);
    for (int i = 0; i < buttons; ++i)
        state.buttons[i] = {word(in, alphabet, 10), words(3), true};
    state.height = buttons > 6 ? tallHeight : shortHeight;

    clearInventory(state);
    QSet<QString> names;
    const int items = in.ConsumeIntegralInRange(0, 10);
    for (int i = 0; i < items; ++i) {
        const QString name = words(3);
        if (names.contains(upperCase(name)))
            continue; // a second row of one name is not a state a quest can make
        names.insert(upperCase(name));
        const qint32 count = in.ConsumeIntegral<qint32>();
        gainItem(state, QString::number(count) + u","_s + name); // the row "count шт. name"
    }

    QSet<QString> variables;
    const int count = in.ConsumeIntegralInRange(0, 10);
    for (int i = 0; i < count; ++i) {
        const QString name = word(in, upper, 8);
        if (isNumber(name) || name == u"RND"_s || variables.contains(name))
            continue;
        variables.insert(name);
        state.set(name, in.ConsumeFloatingPoint<float>());
    }
    return state;
}

bool sameValue(float saved, float loaded)
{
    if (std::isnan(saved))
        return std::isnan(loaded);
    if (std::isinf(saved))
        return loaded == saved;
    // Seven significant digits are written: the value comes back within their rounding.
    return std::fabs(double(loaded) - double(saved)) <=
           std::fabs(double(saved)) * 6e-7 + std::numeric_limits<float>::denorm_min();
}

// Writes the save on a disk with room for so many bytes; whether it was written. One that was
// not leaves the save before as it was, and nothing beside it.
bool writtenOnDisk(const GameState& saved, const QString& savePath, qint64 room)
{
    const QByteArray before = "old save\r\n";
    writeFile(QFileInfo(savePath).fileName(), before);
    tarnwick::test::DiskFullAfter disk(room);
    const Result<QString> written = writeSavedGame(savePath, u"Default"_s, saved, {}, disk);
    REQUIRE(bool(written) == (room >= savedGameBytes(saved, {}).size()));
    REQUIRE(QDir(scratch().path()).entryList({u"round.*"_s}, QDir::Files | QDir::Hidden) ==
            QStringList{QFileInfo(savePath).fileName()});
    if (!written) {
        QFile file(savePath);
        REQUIRE(file.open(QIODevice::ReadOnly) && file.readAll() == before);
        return false;
    }
    REQUIRE(*written == savePath);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const GameState saved = describedState(in);
    // The save is in the quest's encoding; the quest's own bytes tell it which that is.
    static const QString ansiQuest = writeFile(u"empty.qst"_s, "End\r\n");
    static const QString utf8Quest = writeFile(u"empty8.qst"_s, "\xEF\xBB\xBF"
                                                                "End\r\n");
    const QString questPath = saved.questEncoding == TextEncoding::Utf8 ? utf8Quest : ansiQuest;
    const QString savePath = scratch().filePath(u"round.Default.qsv"_s);
    const qint64 room = in.ConsumeBool() ? qint64(in.ConsumeIntegral<uint16_t>())
                                         : std::numeric_limits<qint64>::max(); // enough
    if (!writtenOnDisk(saved, savePath, room))
        return 0;

    SilentHost host;
    Game game(host, 1);
    REQUIRE(game.startUp(questPath));
    game.setLimits(actionLimits); // for each action on its own
    REQUIRE(game.loadGame(savePath));
    REQUIRE(game.lastStop() == RunStop::None);
    const GameState& loaded = game.state();
    REQUIRE(loaded.questEncoding == saved.questEncoding);

    REQUIRE(loaded.screenText == saved.screenText);
    REQUIRE(loaded.buttons == saved.buttons);
    REQUIRE(loaded.height == saved.height);
    REQUIRE(loaded.invMax() == saved.invMax());
    for (int i = 0; i <= saved.invMax(); ++i)
        REQUIRE(loaded.rows()[i] == saved.rows()[i]);
    // A negative value comes back as a subtraction from the variable with the empty name,
    // which it creates: compare by name.
    for (int i = 0; i <= saved.varMax(); ++i) {
        const Variable& v = saved.vars()[i];
        const auto found = std::find_if(loaded.vars().begin(), loaded.vars().end(),
                                        [&](const Variable& l) { return l.name == v.name; });
        REQUIRE(found != loaded.vars().end() && sameValue(v.value, found->value));
    }
    return 0;
}
