// SPDX-License-Identifier: GPL-3.0-or-later
// user_file_names.h: how a reader's name stands in the names of their files (saved games and
// resume files). A file name cannot hold every name: "/" and NUL cannot stand in one, and it
// has at most 255 bytes.
#pragma once

#include <QString>

namespace tarnwick {

// The name in a saved game's file name: as typed wherever a file name can hold it and no other
// name could be meant, so that saves keep the names they always had. Percent-encoded are "/"
// and NUL, which a file name cannot hold, "." (so that the user's part, after the last "."
// before ".qsv", is told from the saved game's own name, and "." and ".." are names of their
// own), and a "%" that two hex digits follow (so that "a%2Fb" is not "a/b"); any other "%"
// stays, so "100%" is as typed. A name longer than 200 bytes of UTF-8 is cut, with a hash of
// the whole name (any letter case the same) after "~".
QString nameInSavedGame(const QString& userName);

// The name in a resume file's name: in one letter case, percent-encoded but for ASCII
// letters, digits and "-_~", and cut with a hash beyond 160 characters.
QString nameInResumeFile(const QString& userName);

// 32 hex digits of the text's SHA-256: what names a file after a text too long for its name.
QString nameHash(const QString& text);

// part when its UTF-8 fits in maxBytes; otherwise as much of its start as leaves room for "~"
// and nameHash(whole) (33 bytes), never half a letter, so that two long names alike up to
// their last letter still differ.
QString fittedWithHash(const QString& part, const QString& whole, qsizetype maxBytes);

} // namespace tarnwick
