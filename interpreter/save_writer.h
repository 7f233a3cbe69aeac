// SPDX-License-Identifier: GPL-3.0-or-later
// save_writer.h: how the "save" statement reaches the saved-game writer, which lives in a
// layer above the interpreter.
#pragma once

#include "interpreter/game_state.h"
#include "common/result.h"

#include <QString>
#include <QStringView>

namespace tarnwick {

class SaveWriter
{
public:
    virtual ~SaveWriter() = default;
    // Writes the saved game for the name chosen in the save dialog: the path written, or
    // why it could not be, naming the file.
    virtual Result<QString> write(const QString& chosenName, const GameState& state,
                                  QStringView label) = 0;
};

} // namespace tarnwick
