// SPDX-License-Identifier: GPL-3.0-or-later
// label_index.h: label lines, as a search compares them, and where they stand in a quest
// file, found by one scan of its bytes. Only lines whose first character after blanks is a
// colon are decoded, in the file's encoding, which the scan decides as it goes; the rest is
// only searched for line ends.
#pragma once

#include "interpreter/regular_file.h"
#include "interpreter/text_encoding.h"
#include "interpreter/text_places.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

class QIODevice;

namespace tarnwick {

// Whether the line's first character after its blanks is a colon: only such a line can
// match a search, so no other needs its label form.
bool mayBeLabelLine(QStringView line);
// A line as a label search compares it: padded with a blank on each side, every run of
// blanks made one blank, upper-cased. A label line for "Room1" reads " :ROOM1 ".
QString labelForm(QStringView line);
// What a search for label (a "goto" argument, its padding blank still on) looks for.
QString wantedLabelForm(QStringView label);
// Where the label of a label line stands in it: from its colon to its last non-blank
// character.
Columns labelColumns(QStringView line);

struct LabelLine
{
    quint64 key;  // of the label form
    qint64 line;  // 0-based number of the label line
    qint64 start; // byte offset of the label line
    qint64 after; // byte offset of the line after it
};

class LabelIndex
{
public:
    // Reads the whole of file (open, at its start, of the size identity says), deciding
    // its encoding on the way unless detector knows it already. A line is taken as a
    // LineReader gives it: its first maxLineBytes. Nothing when it cannot be read.
    static std::optional<LabelIndex> build(QIODevice& file, const FileIdentity& identity,
                                           EncodingDetector detector);

    static quint64 keyOf(QStringView form);
    const FileIdentity& identity() const { return m_identity; }
    qint64 lineCount() const { return m_lineCount; }
    qint64 textStart() const { return m_encoding.textStart; } // where the first line starts
    // The encoding the scan decided.
    const DetectedEncoding& encoding() const { return m_encoding; }
    // The label lines whose form has this key, in the order of the file.
    std::vector<LabelLine> candidates(quint64 key) const;

private:
    static constexpr quint32 none = 0xFFFFFFFF;
    void chain();

    FileIdentity m_identity;
    qint64 m_lineCount = 0;
    DetectedEncoding m_encoding;
    std::vector<LabelLine> m_labels; // in the order of the file
    std::vector<quint32> m_first;    // per bucket of keys: its first label, or none
    std::vector<quint32> m_next;     // per label: the next one of its bucket, or none
};

} // namespace tarnwick
