// SPDX-License-Identifier: GPL-3.0-or-later
// user_file_names.h: how a reader's name stands in the names of their files (saved games and
// resume files). A file name cannot hold every name: "/" and NUL cannot stand in one, and it
// has at most 255 bytes.
#pragma once

#include <QString>

namespace tarnwick {

// The name in a saved game's file name: as typed wherever a file name can hold it, so that
// saves keep the names they always had; "/" and NUL percent-encoded ("%" itself is not, so
// "100%" stays as it is); a name longer than 200 bytes of UTF-8 cut, with a hash of the whole
// name (any letter case the same) after "~".
QString nameInSavedGame(const QString& userName);

// The name in a resume file's name: in one letter case, percent-encoded but for ASCII
// letters, digits and "-_~", and cut with a hash beyond 160 characters.
QString nameInResumeFile(const QString& userName);

// 32 hex digits of the text's SHA-256: what names a file after a text too long for its name.
QString nameHash(const QString& text);

} // namespace tarnwick
