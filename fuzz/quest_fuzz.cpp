// quest_fuzz.cpp: any bytes as a quest: start-up, every enabled button, New game. Whatever
// the bytes, the run must end without a crash, a leak or undefined behaviour.
#include "game.h"
#include "silent_host.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(u"fuzz.qst"_s);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    SilentHost host;
    Game game(host, 1);
    game.setLineBudget(20000);
    if (!game.startUp(path))
        return 0;
    for (int i = 0; i < buttonCount; ++i)
        if (game.state().buttons[i].enabled)
            game.pressButton(i);
    game.newGame();
    return 0;
}
