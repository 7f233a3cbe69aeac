// SPDX-License-Identifier: GPL-3.0-or-later
// savegame_fuzz.cpp: any bytes as a saved game, loaded into a game in progress on a small
// quest, then every button it leaves pressed. Loading runs the file as a script, so its
// "GoTo " lines lead into the quest.
#include "fuzz_support.h"
#include "interpreter/silent_host.h"

#include <cstddef>
#include <cstdint>

using namespace tarnwick;
using namespace tarnwick::fuzz;
using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray quest =
    "pln Start\r\nbtn Hall,Hall\r\nEnd\r\n"
    ":Common\r\nturns=turns+1\r\nEnd\r\n"
    ":Hall\r\npln Hall\r\ninv+ 2,key\r\nbtn Attic,Up & btn Hall,Stay\r\nEnd\r\n"
    ":Attic\r\nif key and turns>2 then pln Open & inv- key\r\nproc Hall\r\n"
    "save\r\nEnd\r\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString questPath = writeFile(u"saved.qst"_s, quest);
    const QString savePath = writeFile(
        u"fuzz.Default.qsv"_s, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    SilentHost host;
    Game game(host, 1);
    game.setLimits(actionLimits); // for each action on its own
    REQUIRE(game.startUp(questPath));
    game.loadGame(savePath);
    for (int i = 0; i < buttonCount; ++i)
        game.pressButton(i); // refused when not enabled
    // Whatever the file did, the game keeps its invariants.
    const GameState& state = game.state();
    REQUIRE(state.invMax() >= -1 && state.invMax() + 1 < state.rows().size());
    REQUIRE(state.vars().size() == state.varMax() + 2);
    REQUIRE(game.openStreams() == QList<int>{1});
    return 0;
}
