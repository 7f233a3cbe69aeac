// SPDX-License-Identifier: GPL-3.0-or-later
// quest_file.cpp: the kept state of the quest file.
#include "quest_file.h"

#include <QFile>

namespace tarnwick {

namespace {

// What the compiled lines may hold before they are all dropped and compiled again as they
// run: a quest far longer than anything a reader plays costs no more memory than this.
constexpr qsizetype maxKeptLines = 200'000;
constexpr qint64 maxKeptCharacters = 16'000'000;

constexpr quint32 bitOf(Rule rule)
{
    return 1u << int(rule);
}

// The statements whose handlers only change the state.
constexpr quint32 stateOnlyRules = bitOf(Rule::Cls) | bitOf(Rule::Print) | bitOf(Rule::P) |
                                   bitOf(Rule::Println) | bitOf(Rule::Pln) | bitOf(Rule::Btn) |
                                   bitOf(Rule::PerKill) | bitOf(Rule::Assignment) |
                                   bitOf(Rule::End);

LineWork workOf(const CompiledLine& line)
{
    const std::span<const CompiledStatement> statements = line.group(0);
    if (statements.size() == 1 && statements[0].part == StatementPart::Whole) {
        const CompiledStatement& statement = statements[0];
        if (statement.rules == 0)
            return LineWork::Nothing;
        if (statement.rules == bitOf(Rule::Assignment) && statement.assignment())
            return LineWork::Assignment;
        if (statement.rules == bitOf(Rule::If) && statement.ifStatement())
            return LineWork::Condition;
    }
    for (const CompiledStatement& statement : statements)
        if ((statement.rules & ~stateOnlyRules) != 0)
            return LineWork::Any;
    return LineWork::StateOnly;
}

} // namespace

std::optional<FileIdentity> QuestFile::refresh(const QString& path)
{
    const std::optional<FileIdentity> now = identityOf(path);
    if (path != m_path || now != m_identity || !now) {
        forget();
        m_path = path;
        m_identity = now;
    }
    return now;
}

void QuestFile::forget()
{
    ++m_generation;
    m_identity.reset();
    m_labels.reset();
    m_unreadable = false;
    m_pages.clear();
    m_keptLines = 0;
    m_keptCharacters = 0;
}

const LabelIndex* QuestFile::labels(EncodingMemo& encodings)
{
    if (m_labels)
        return &*m_labels;
    if (m_unreadable || !m_identity)
        return nullptr;
    QFile file;
    const std::optional<DetectedEncoding> known = encodings.find(*m_identity);
    // The file scanned must be the file that was looked at.
    if (openRegularFile(file, m_path) && identityOf(file) == m_identity)
        m_labels = LabelIndex::build(file, *m_identity,
                                     known ? EncodingDetector::decidedAs(*known)
                                           : EncodingDetector(m_identity->size));
    m_unreadable = !m_labels;
    if (!m_labels)
        return nullptr;
    encodings.keep(*m_identity, m_labels->encoding()); // every stream on the file reads so
    return &*m_labels;
}

const QuestFile::Line* QuestFile::keep(LinePlace place, qsizetype characters, Line&& line)
{
    if (place.number < 0)
        return nullptr;
    if (m_keptLines >= maxKeptLines || m_keptCharacters + characters > maxKeptCharacters) {
        m_pages.clear();
        m_keptLines = 0;
        m_keptCharacters = 0;
        ++m_generation;
    }
    const size_t page = size_t(place.number) / pageLines;
    if (page >= m_pages.size())
        m_pages.resize(page + 1);
    if (!m_pages[page])
        m_pages[page] = std::make_unique<Page>();
    Line& kept = m_pages[page]->make(size_t(place.number) % pageLines);
    if (!kept.compiled)
        ++m_keptLines;
    else
        ++m_generation; // the line it held is let go
    // A cut line runs the common way, which tells of it.
    line.work = line.compiled && !line.cut ? workOf(*line.compiled) : LineWork::Any;
    kept = std::move(line);
    m_keptCharacters += characters;
    return &kept;
}

} // namespace tarnwick
