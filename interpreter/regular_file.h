// SPDX-License-Identifier: GPL-3.0-or-later
// regular_file.h: opening quests and saved games, which must be regular files.
#pragma once

#include <QString>

#include <optional>

class QFile;

namespace tarnwick {

// What tells one state of a file from another: which file it is, its size, and when its
// content and its inode last changed. The inode's change time moves with every write and
// with every change of the times themselves, so a rewrite of the same size whose
// modification time was set back still counts as a change.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the regular file path names (following links); nothing for anything else.
std::optional<FileIdentity> identityOf(const QString& path);
// The identity of an open file.
std::optional<FileIdentity> identityOf(const QFile& file);

// Opens path for reading when it is a regular file (a link to one is fine). A FIFO, a
// device, a socket or a folder is refused at once, without waiting for a writer and without
// reading endless bytes. False, with file closed, when it is refused or cannot be opened.
bool openRegularFile(QFile& file, const QString& path);

// Whether openRegularFile would open it now.
bool isReadableRegularFile(const QString& path);

} // namespace tarnwick
