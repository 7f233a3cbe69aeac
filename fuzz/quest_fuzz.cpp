// SPDX-License-Identifier: GPL-3.0-or-later
// quest_fuzz.cpp: any bytes as a quest: start-up, every enabled button, New game. Whatever
// the bytes, the run must end without a crash, a leak or undefined behaviour.
#include "fuzz_support.h"
#include "interpreter/silent_host.h"

#include <cstddef>
#include <cstdint>

using namespace tarnwick;
using namespace tarnwick::fuzz;
using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path =
        writeFile(u"fuzz.qst"_s, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    SilentHost host;
    playEveryButton(host, path);
    return 0;
}
