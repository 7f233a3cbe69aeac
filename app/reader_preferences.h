// SPDX-License-Identifier: GPL-3.0-or-later
// reader_preferences.h: each reader's settings of the game window, kept in the user store
// beside the user list under the reader's name.
#pragma once

#include "game_window/reader_settings.h"
#include "common/result.h"
#include "users/user_store.h"

namespace tarnwick {

// What name kept; a value that is missing or damaged (edited by hand, of another version)
// is the default instead, and nothing is said.
ReaderSettings loadReaderSettings(const UserStore& store, const QString& name);
Result<void> saveReaderSettings(UserStore& store, const QString& name,
                                const ReaderSettings& settings);

} // namespace tarnwick
