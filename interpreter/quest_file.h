// SPDX-License-Identifier: GPL-3.0-or-later
// quest_file.h: what a game keeps about its quest file between label searches: where its
// label lines are and the lines it has already compiled. Everything kept belongs to one
// identity of the file (which file, its size, its change times): the game looks at the file
// again at each turn and after each box or dialog, and once it changed, nothing kept of it is
// used again.
#pragma once

#include "compiled_line.h"
#include "label_index.h"
#include "regular_file.h"
#include "streams.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace tarnwick {

class QuestFile
{
public:
    // Looks at path as it is now and forgets what was kept of any other file or state.
    // Nothing when the file cannot be looked at (gone, not a regular file).
    std::optional<FileIdentity> refresh(const QString& path);
    const std::optional<FileIdentity>& identity() const { return m_identity; }
    // The label lines of the file as refresh last saw it, scanned at the first need, in the
    // encoding encodings know for that state of the file, or else decided by the scan and
    // kept there; nothing when it cannot be read as it was seen.
    const LabelIndex* labels(EncodingMemo& encodings);
    // Whether labels has been made (or found unreadable) for the file as refresh last saw it.
    bool scanned() const { return m_labels || m_unreadable; }
    // Forgets the label lines alone: the next need scans again.
    void dropLabels() { m_labels.reset(); }
    // Forgets everything: what was kept proved wrong.
    void forget();

    struct Line
    {
        std::shared_ptr<const CompiledLine> compiled;
        qint64 after;     // where the next line starts
        bool cut = false; // the line was longer than what is kept of it
    };
    // The line compiled before that starts at offset, if any.
    const Line* line(qint64 offset) const;
    void keep(qint64 offset, qsizetype characters, Line line);

private:
    QString m_path;
    std::optional<FileIdentity> m_identity;
    std::optional<LabelIndex> m_labels;
    bool m_unreadable = false; // the scan failed for this identity
    QHash<qint64, Line> m_lines;
    qint64 m_keptCharacters = 0;
};

} // namespace tarnwick
