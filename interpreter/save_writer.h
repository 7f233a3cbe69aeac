// save_writer.h: how the "save" statement reaches the saved-game writer, which lives in a
// layer above the interpreter.
#pragma once

#include "game_state.h"

#include <QString>
#include <QStringView>

namespace tarnwick {

class SaveWriter
{
public:
    virtual ~SaveWriter() = default;
    // Writes the saved game for the name chosen in the save dialog. Returns the path that
    // name stands for; *error is empty when that file was written, and says why otherwise.
    virtual QString write(const QString& chosenName, const GameState& state, QStringView label,
                          QString* error) = 0;
};

} // namespace tarnwick
