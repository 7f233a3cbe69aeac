// SPDX-License-Identifier: GPL-3.0-or-later
// settings_lock.h: taking the lock every copy of the program takes for the settings file
// (QSettings' own, "<file>.lock"). A lock that no running copy holds is taken over at once,
// whatever stands in its place; while a running copy holds it, the reader sees so and may
// give up.
#pragma once

#include "common/result.h"

#include <functional>

class QLockFile;

namespace tarnwick {

// What the reader is shown while another running copy of the program holds the lock.
// The windows implement it; without one, a change gives up after a short wait.
class LockWait
{
public:
    virtual ~LockWait() = default;
    // Asks stillHeld now and then, until it says no (true) or the reader gives up (false).
    virtual bool waitWhile(const std::function<bool()>& stillHeld) = 0;
};

// Takes lock, not yet taken. Why it could not is said in words for the reader.
Result<void> takeSettingsLock(QLockFile& lock, LockWait* wait);

} // namespace tarnwick
