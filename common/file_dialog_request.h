// SPDX-License-Identifier: GPL-3.0-or-later
// file_dialog_request.h: a file dialog as the program asks for one: what the game session
// wants the reader to choose, and what the desktop shows.
#pragma once

#include <QString>

#include <functional>

namespace tarnwick {

struct FileDialogRequest
{
    QString title;
    QString filter;        // Qt's form: "description (pattern)"
    QString defaultSuffix; // without the point; empty: none
    QString initialDir;
    QString fileName; // offered name; empty: none
    // When set, the only files listed (folders always are): those whose names it accepts,
    // such as one user's saved games.
    std::function<bool(const QString& fileName)> listsFile;
};

} // namespace tarnwick
