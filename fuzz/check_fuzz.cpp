// SPDX-License-Identifier: GPL-3.0-or-later
// check_fuzz.cpp: any bytes as a quest for the checker. Whatever the bytes, it must finish
// without a crash, a leak or undefined behaviour, and its findings must hold together: each
// on a line the file has, in the order of the lines, the same at every reading, in the
// encoding the file's bytes call for.
#include "fuzz_support.h"
#include "checker/quest_check.h"

#include <cstddef>
#include <cstdint>

using namespace tarnwick;
using namespace tarnwick::fuzz;
using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = writeFile(u"check.qst"_s, bytes);
    const Result<QuestCheck> check = checkQuest(path);
    REQUIRE(bool(check));
    REQUIRE(check->encoding == detectEncoding(bytes).encoding);
    qint64 previous = 1;
    for (const Finding& f : check->findings) {
        REQUIRE(f.line >= previous && f.line <= check->lines);
        REQUIRE(!f.text.isEmpty());
        previous = f.line;
    }
    const Result<QuestCheck> again = checkQuest(path);
    REQUIRE(again && again->findings == check->findings);
    return 0;
}
