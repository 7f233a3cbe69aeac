// saved_game.h: the saved-game script: its lines, its bytes and its file name.
#pragma once

#include "game_state.h"
#include "save_writer.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace tarnwick {

// The text of a saved game, each line ending in CR LF. An empty label saves the screen
// and the buttons; a label saves a jump to it instead.
QString savedGameText(const GameState& state, QStringView label);

// A number as the saved game writes it: a blank or a minus sign, at most seven
// significant digits in plain decimal (no exponent; .5, not 0.5), a blank.
QString numberItem(double value);
QString numberItem(float value);

// Everything before the first ".qsv" of the chosen file's name, and ".qsv"; a name
// without it gets ".qsv" added.
QString savedGamePath(const QString& chosenName);

// Whether the load and save dialogs list a file for this user: "*." + user + ".qsv",
// the user's name taken as it is (no character of it is a wildcard), any letter case.
bool listedForUser(const QString& fileName, const QString& userName);

// Writes whole files or nothing: the previous save of the name stays until the new one
// is complete.
class SavedGameWriter : public SaveWriter
{
public:
    QString write(const QString& chosenName, const GameState& state, QStringView label,
                  QString* error) override;
};

} // namespace tarnwick
