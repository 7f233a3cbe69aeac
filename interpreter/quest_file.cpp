// SPDX-License-Identifier: GPL-3.0-or-later
// quest_file.cpp: the kept state of the quest file.
#include "interpreter/quest_file.h"

#include <QFile>

namespace tarnwick {

namespace {

constexpr quint32 bitOf(Rule rule)
{
    return 1u << int(rule);
}

// The statements whose handlers only change the state.
constexpr quint32 stateOnlyRules = bitOf(Rule::Cls) | bitOf(Rule::Print) | bitOf(Rule::P) |
                                   bitOf(Rule::Println) | bitOf(Rule::Pln) | bitOf(Rule::Btn) |
                                   bitOf(Rule::PerKill) | bitOf(Rule::Assignment) |
                                   bitOf(Rule::End);

LineWork workOfStatements(const CompiledLine& line)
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
    dropLines();
    m_identity.reset();
    m_labels.reset();
    m_unreadable = false;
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

void QuestFile::dropLines()
{
    m_pages.clear();
    m_shares = {}; // the old pools go with the last of their lines
    m_share = 0;
    ++m_generation;
}

void QuestFile::nextShare()
{
    for (int i = 0; i < keptShares; ++i) {
        if (m_shares[i].lines == 0) {
            m_share = i;
            return;
        }
    }
    m_share = (m_share + 1 + int(m_random() % (keptShares - 1))) % keptShares;
    dropShare(m_share);
}

void QuestFile::dropShare(int share)
{
    for (std::unique_ptr<Page>& page : m_pages)
        if (page && page->dropShare(quint8(share)))
            page.reset(); // nothing kept in it is left
    m_shares[share] = {}; // its pool goes with the last of its lines that is running
    ++m_generation;
}

QuestFile::Page& QuestFile::newPage(size_t page)
{
    if (page >= m_pages.size())
        m_pages.resize(page + 1);
    if (!m_pages[page])
        m_pages[page] = std::make_unique<Page>();
    return *m_pages[page];
}

LineWork QuestFile::workOf(const Line& line)
{
    // A cut line runs the common way, which tells of it.
    return line.compiled && !line.cut ? workOfStatements(*line.compiled) : LineWork::Any;
}

} // namespace tarnwick
