// SPDX-License-Identifier: GPL-3.0-or-later
// silent_host.h: a host for runs nobody watches (benchmarks, fuzzing): every message box
// gets its escape answer, every save dialog is cancelled, nothing is drawn.
#pragma once

#include "host.h"

namespace tarnwick {

class SilentHost : public Host
{
public:
    MessageAnswer showMessage(const MessageBoxRequest& box) override { return box.onEscape; }
    std::optional<QString> askSavePath(const QString&) override { return std::nullopt; }
    void stateChanged() override {}
};

} // namespace tarnwick
