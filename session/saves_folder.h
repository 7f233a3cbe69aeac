// SPDX-License-Identifier: GPL-3.0-or-later
// saves_folder.h: where the save and load dialogs start, both in one folder, so that a save
// just made is listed by Load game: the folder of the last saved game made or loaded in this
// program; before the first, the Quests folder beside the program when it may be written (a
// build folder), else a folder for saves in the user's data location (an installed copy,
// whose Quests are read-only).
#pragma once

#include <QString>

namespace tarnwick {

class SavesFolder
{
public:
    // quests: the Quests folder beside the program; account: the folder for the saves of
    // this account. Empty: there is none.
    void setFallbacks(const QString& quests, const QString& account);
    // A saved game was made, or loaded, at path.
    void used(const QString& path);
    // Where the dialogs start; the account's folder is made (for its owner alone) when it is
    // the one. Empty when no folder is known: the dialog's own choice.
    QString current() const;

private:
    QString m_quests;
    QString m_account;
    QString m_last; // kept for the run of the program only
};

} // namespace tarnwick
