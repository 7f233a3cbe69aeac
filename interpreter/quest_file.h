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

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {

// Where a line of the quest starts: its number from 0 and its offset in bytes.
struct LinePlace
{
    qint64 number = 0;
    qint64 offset = 0;
};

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
        std::shared_ptr<const CompiledLine> compiled; // none: not kept
        qint64 start = 0;                             // where the line starts
        qint64 after = 0;                             // where the next line starts
        bool cut = false;                             // the line was longer than what is kept of it
    };
    // The line compiled before that stands at place, if any.
    const Line* line(LinePlace place) const
    {
        const size_t page = size_t(place.number) / pageLines;
        if (place.number < 0 || page >= m_pages.size() || !m_pages[page])
            return nullptr;
        const Line& kept = (*m_pages[page])[size_t(place.number) % pageLines];
        return kept.compiled && kept.start == place.offset ? &kept : nullptr;
    }
    void keep(LinePlace place, qsizetype characters, Line line);

private:
    QString m_path;
    std::optional<FileIdentity> m_identity;
    std::optional<LabelIndex> m_labels;
    bool m_unreadable = false; // the scan failed for this identity
    // The kept lines by number, in pages made as lines in them are kept: a quest whose
    // end alone runs costs a pointer per page before it.
    static constexpr size_t pageLines = 256;
    std::vector<std::unique_ptr<std::array<Line, pageLines>>> m_pages;
    qint64 m_keptLines = 0;
    qint64 m_keptCharacters = 0;
};

} // namespace tarnwick
