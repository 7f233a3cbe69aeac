// SPDX-License-Identifier: GPL-3.0-or-later
// saved_game.h: the saved-game script: its lines, its bytes and its file name.
#pragma once

#include "interpreter/game_state.h"
#include "common/whole_file.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>

class QFile;

namespace tarnwick {

// The parts of a game's state that a saved game holds: the screen text, the enabled buttons,
// the items and the variables, and the quest's encoding. Its texts and lists are shared with
// the state's own until either side changes them: taking one copies no text and no list.
struct SavedState
{
    QString screenText;
    std::array<ChoiceButton, buttonCount> buttons; // the enabled ones, then disabled empty ones
    QList<InventoryRow> rows;
    int invMax = -1;
    QList<Variable> vars;
    int varMax = -1;
    TextEncoding questEncoding = TextEncoding::Windows1251;
};

SavedState savedStateOf(const GameState& state);

// The text of a saved game, each line ending in CR LF. An empty label saves the screen
// and the buttons; a label saves a jump to it instead.
QString savedGameText(const SavedState& state, QStringView label);
inline QString savedGameText(const GameState& state, QStringView label)
{
    return savedGameText(savedStateOf(state), label);
}

// The bytes of the saved game's file: in the quest's encoding; UTF-8 begins with the
// byte-order mark, which tells a loader its encoding. A text that Windows-1251 cannot hold
// whole, and the rare Windows-1251 text that a loader would take for UTF-8, are written as
// UTF-8 too: no character is ever lost.
QByteArray savedGameBytes(const SavedState& state, QStringView label);
inline QByteArray savedGameBytes(const GameState& state, QStringView label)
{
    return savedGameBytes(savedStateOf(state), label);
}

// A variable's value as the saved game writes it: a blank (or "0-" before a negative one),
// at most seven significant digits in plain decimal (no exponent; .5, not 0.5), a blank.
QString numberItem(double value);
QString numberItem(float value);
// An item count as the saved game writes it: a blank or a minus sign, every digit, a
// blank. Counts are whole 32-bit numbers; rounding them to seven digits would change them.
QString countItem(qint32 count);

// The end of every saved game's file name of this user: "." + the user's name as a file name
// holds it (nameInSavedGame) + ".qsv".
QString savedGameEnding(const QString& userName);

// The file a save dialog's answer stands for. A file name that already ends with the user's
// ending (any letter case) is kept. Any other is cut before its first ".qsv" and given the
// ending, so that the user's own load dialog lists it: "глава1" and "глава1.qsv" both give
// "глава1.<user>.qsv". A name that the file system could not hold with the writer's temporary
// suffix has its own part cut, with a hash of it after "~", so that it fits. Only the file's
// own name is read, never its folders.
QString savedGamePath(const QString& chosenName, const QString& userName);

// Whether the load and save dialogs list a file for this user: its part after the last "."
// before ".qsv" is the user's, as nameInSavedGame writes it, in any letter case (no character
// of the name is a wildcard). Every listing of a user's saved games asks this.
bool listedForUser(const QString& fileName, const QString& userName);

// A saved game's text from its bytes, in the encoding they are found to be in.
QString decodeSavedGame(const QByteArray& bytes);
// Writes the bytes to path whole, or not at all: the file there before stays until the
// new one is complete. A link at path is left as it is and nothing written: the reader may
// have made it. Why it failed names the file.
Result<QString> writeSavedGameFile(const QString& path, const QByteArray& bytes,
                                   FileOutput& output = systemFileOutput());

// Whether text is a saved game without a label as the writer makes it: screen lines,
// buttons, "InvKill", items, "PerKill", variables, each line ending in CR LF, nothing else.
bool isPlainSavedGame(const QString& text);
// The same of an open file, read from its start a piece at a time; false also for a file over
// maxBytes, or with a line the player would cut (longer than maxLineBytes).
bool isPlainSavedGameFile(QFile& file, qint64 maxBytes);
// The bytes of a saved game without a label, when they read back whole: no more than
// maxBytes, and no line the player would cut. Else why not, in words for the reader.
Result<QByteArray> readableSavedGameBytes(const SavedState& state, qint64 maxBytes);

// The "save" statement's writing: the saved game for the name chosen in the save dialog, named
// for the user who saves (savedGamePath), whole or not at all (writeSavedGameFile). The path
// written, or why it could not be, naming the file.
Result<QString> writeSavedGame(const QString& chosenName, const QString& userName,
                               const GameState& state, QStringView label,
                               FileOutput& output = systemFileOutput());

} // namespace tarnwick
