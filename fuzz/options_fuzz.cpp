// SPDX-License-Identifier: GPL-3.0-or-later
// options_fuzz.cpp: any bytes as the runner's command line, arguments separated by NUL.
// Parsing never crashes, and what it accepts is a command the runner can carry out.
#include "fuzz_support.h"
#include "cli/options.h"

#include <cstddef>
#include <cstdint>
#include <variant>

using namespace tarnwick::cli;
using tarnwick::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringList arguments;
    for (const QByteArray& part :
         QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0'))
        arguments.append(QString::fromUtf8(part));
    const tarnwick::Result<Options> parsed = parseOptions(arguments);
    if (!parsed || parsed->help || parsed->version)
        return 0;
    const Options& options = *parsed;
    REQUIRE(!options.quest.isEmpty());
    REQUIRE(options.maxLines >= -1 && options.maxRead >= -1);
    for (const Action& action : options.actions)
        if (const auto* press = std::get_if<PressButton>(&action))
            REQUIRE(press->index >= 0 && press->index < 12);
    return 0;
}
