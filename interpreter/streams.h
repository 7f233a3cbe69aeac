// streams.h: numbered script streams, 1 to 255, each a text file read line by line.
// A number is either closed or holds exactly one open file.
#pragma once

#include "regular_file.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace tarnwick {

inline constexpr int firstStream = 1;
inline constexpr int lastStream = 255;
inline constexpr int mainStream = 1;

// Windows-1251 bytes to text, one character per byte, NUL and junk included.
QString decodeWindows1251(const char* bytes, qsizetype size);

class LineReader;

class ScriptStreams
{
public:
    ScriptStreams();
    ~ScriptStreams();
    ScriptStreams(const ScriptStreams&) = delete;
    ScriptStreams& operator=(const ScriptStreams&) = delete;

    // Closes n, then opens path on it at its first line. False (and n closed) when the
    // file cannot be opened for reading.
    bool open(int n, const QString& path);
    void close(int n);
    void closeAll();
    bool isOpen(int n) const;
    // True when no line is left to read; a closed number has nothing to read.
    bool atEnd(int n);
    // The next line without its line end. A CR ends a line and an LF right after it belongs
    // to that end; a lone LF ends a line too. A line end after the last line makes no
    // extra empty line.
    QString readLine(int n);
    // Where the next line of n starts, in bytes from the start of its file, and moving it
    // there; offsets come from this file (a line start or its end).
    qint64 offset(int n) const;
    void seek(int n, qint64 offset);
    // The identity of the file n has open, as it was when it was opened.
    std::optional<FileIdentity> identity(int n) const;
    // The smallest free number from 1 to 255, or 0 when every number is in use.
    int lowestFree() const;
    QList<int> openNumbers() const;

private:
    std::array<std::unique_ptr<LineReader>, lastStream + 1> m_files;
};

} // namespace tarnwick
