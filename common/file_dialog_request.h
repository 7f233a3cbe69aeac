// SPDX-License-Identifier: GPL-3.0-or-later
// file_dialog_request.h: a file dialog as the program asks for one: what the game session
// wants the reader to choose, and what the desktop shows.
#pragma once

#include <QString>

namespace tarnwick {

struct FileDialogRequest
{
    QString title;
    QString filter;        // Qt's form: "description (pattern)"
    QString defaultSuffix; // without the point; empty: none
    QString initialDir;
    QString fileName; // offered name; empty: none
    // When set, only files whose names end with it are listed (any letter case): the
    // user's saved games, ".Иван.qsv" lists "*.Иван.qsv", whatever the name holds.
    QString listOnlyEndingWith;
};

} // namespace tarnwick
