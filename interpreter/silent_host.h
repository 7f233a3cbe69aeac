// SPDX-License-Identifier: GPL-3.0-or-later
// silent_host.h: a host for runs nobody watches (benchmarks, fuzzing): every event passes
// unseen, every save dialog is cancelled, nothing is drawn.
#pragma once

#include "interpreter/host.h"

namespace tarnwick {

class SilentHost : public Host
{
public:
    void report(const GameEvent&) override {}
    std::optional<QString> askSavePath(const QString&) override { return std::nullopt; }
    void stateChanged() override {}
};

} // namespace tarnwick
