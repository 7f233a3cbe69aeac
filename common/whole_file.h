// SPDX-License-Identifier: GPL-3.0-or-later
// whole_file.h: writing a file whole or not at all, never through a link. The bytes go to a
// new file beside it, which takes its place only once every byte is on the disk; until then,
// and after any failure, the file there before stays as it was.
#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QString>

#include <QStringView>
#include <functional>

#include <ctime>

#include <sys/stat.h>
#include <sys/types.h>

namespace tarnwick {

// What the writer asks of the system for a file's bytes: write(2), fsync(2) and close(2).
// Tests put one in its place that fails the way a full or broken disk does.
class FileOutput
{
public:
    virtual ~FileOutput() = default;
    virtual ssize_t write(int fd, const char* data, size_t size);
    virtual int sync(int fd);
    virtual int close(int fd);
};

FileOutput& systemFileOutput();

// What becomes of a link that stands where the file goes.
enum class LinkAtPath {
    Refuse,  // nothing is written, the link stays: the reader may have put it there
    Replace, // the link itself goes, a plain file takes its place; its target is untouched
};

// The new file's name is the target's with "." and this many letters after it: the target's
// name must leave room for them within the file system's NAME_MAX bytes.
inline constexpr int temporaryNameLetters = 6;
inline constexpr int temporaryNameSuffixBytes = 1 + temporaryNameLetters;

// Whether the folder written in may hold new files that an earlier write left behind, when
// its program was ended in the middle of it.
enum class Leftovers {
    RemoveOnce, // removed at the first write in the folder in this process (of files of the
                // same ending as the one written: "*.resume.XXXXXX" beside "a.resume")
    NoneThere,  // a folder made for this write alone
};

// Writes bytes to path. A new file gets mode (less the umask); a file replaced keeps its own
// mode, but never more than mode allows. Folders on the way that are links are followed.
// Why it failed is said in words for the reader, without the path.
Result<void> writeWholeFile(const QString& path, const QByteArray& bytes, LinkAtPath atLink,
                            mode_t mode, FileOutput& output = systemFileOutput(),
                            Leftovers leftovers = Leftovers::RemoveOnce);

// The six letters and digits that end the name of the writer's new file ("a.resume.Xy3k9Q").
// Never all of one kind (all small letters, all capitals, all digits), so that a name a person
// gives a file ("a.qsv.backup", "a.qsv.240101") is never taken for one.
bool isOwnTemporarySuffix(QStringView suffix);
// Whether a folder's entry, as lstat(2) found it, may be removed as a leftover: a regular file
// (never a link, never a folder) of the reader's, unchanged for over a minute before now (a
// copy of the program that is writing it changes it all along).
bool mayRemoveLeftover(const struct stat& entry, uid_t reader, time_t now);
// Whether name is the writer's new file for a file of target's ending: "<any>.<ending>.XXXXXX"
// (the ending in any letter case); for a target without one, "<target>.XXXXXX".
bool isLeftoverName(QStringView name, QStringView target);
// Whether this process asks about key (a folder and what is looked for there) the first time.
// Leftovers are looked for once: a copy of the program leaves one behind only when it is
// ended in the middle of a write, so what there is to find was mostly there before this copy
// started, and looking at every write would list a folder of many resume files every turn.
bool firstTimeFor(const QString& key);

// An entry of a folder open as folder, and what lstat(2) says of it.
using EntryLook = std::function<void(int folder, const char* name, const struct stat& entry)>;
// look for every entry but "." and ".." of the folder name, opened at the folder at (AT_FDCWD:
// name is a path) without following a link where it ends; the folder stays open while look
// runs, so that the entry is removed by name within it. False when it cannot be opened.
bool forEachEntry(int at, const QByteArray& name, const EntryLook& look);

// What the error (an errno of a write) means, in words the reader can act on.
QString whyNotWritten(int error);

// Whether folder is there, made (with the folders above it) for its owner alone when it was
// not: the program's own folders hold files named for its readers.
bool madeOwnFolder(const QString& folder);

} // namespace tarnwick
