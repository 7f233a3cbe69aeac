// SPDX-License-Identifier: GPL-3.0-or-later
// documents.cpp: the open documents, and files read through the player's line reader.
#include "lsp/documents.h"

#include "interpreter/streams.h"

#include <QFile>
#include <QUrl>

#include <algorithm>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

// Files not open kept as read, each up to maxBytesRead: a few, so that requests going back
// and forth between quests do not read them again.
constexpr size_t keptReads = 4;

// The encoding the editor's text will be written in: the one the player finds in the file
// as it is now, from its first bytesRead bytes (ASCII so far counts as Windows-1251, as it
// does for the player); a new file is UTF-8, as editors write them today.
TextEncoding encodingOnDisk(const QString& path, qint64 bytesRead)
{
    QFile file;
    if (path.isEmpty() || !openRegularFile(file, path))
        return TextEncoding::Utf8;
    EncodingDetector detector(std::min(file.size(), bytesRead));
    detector.readOn(file);
    return detector.result().encoding;
}

} // namespace

Document::Document(QString text, TextEncoding encoding, qint64 version, quint64 serial)
    : m_text(std::move(text)), m_encoding(encoding), m_version(version), m_serial(serial)
{
    m_lines = splitLines(m_text);
    for (QStringView& line : m_lines)
        line.truncate(keptCharacters(m_encoding, line));
}

const QuestFacts& Document::facts() const
{
    if (!factsKnown()) {
        readMoreQuestFacts(m_facts, m_lines, m_factsRead, m_lines.size());
        m_factsRead = m_lines.size();
    }
    return m_facts;
}

bool Document::workOutFacts(qsizetype characters) const
{
    size_t end = m_factsRead;
    // A line counts its line end too, so that a slice of empty lines ends as well.
    for (qsizetype taken = 0; end < m_lines.size() && (taken < characters || end == m_factsRead);
         ++end)
        taken += m_lines[end].size() + 1;
    readMoreQuestFacts(m_facts, m_lines, m_factsRead, end);
    m_factsRead = end;
    return factsKnown();
}

QString pathOfUri(const QString& uri)
{
    const QUrl url(uri);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

void Documents::open(const QString& uri, QString text, qint64 version)
{
    m_open[uri] = std::make_unique<Document>(
        std::move(text), encodingOnDisk(pathOfUri(uri), m_bytesRead), version, ++m_serial);
}

bool Documents::change(const QString& uri, QString text, qint64 version)
{
    const auto found = m_open.find(uri);
    if (found == m_open.end())
        return false;
    const TextEncoding encoding = found->second->encoding();
    found->second = std::make_unique<Document>(std::move(text), encoding, version, ++m_serial);
    return true;
}

void Documents::close(const QString& uri)
{
    m_open.erase(uri);
}

const Document* Documents::find(const QString& uri)
{
    if (const auto open = m_open.find(uri); open != m_open.end())
        return open->second.get();
    const QString path = pathOfUri(uri);
    const std::optional<FileIdentity> identity = path.isEmpty() ? std::nullopt : identityOf(path);
    if (!identity) {
        m_read.erase(uri);
        return nullptr;
    }
    if (!m_read.contains(uri) && m_read.size() >= keptReads)
        forgetOldestRead();
    FromDisk& read = m_read[uri];
    if (!read.document || read.identity != *identity) {
        read.document = readFromDisk(path);
        read.identity = *identity;
    }
    read.used = ++m_serial;
    return read.document.get();
}

std::unique_ptr<Document> Documents::readFromDisk(const QString& path)
{
    LineReader reader;
    if (!reader.open(path))
        return nullptr;
    QString text;
    qint64 lines = 0;
    bool cut = false;
    while (!reader.atEnd()) {
        if (reader.offset() >= m_bytesRead) {
            cut = true;
            break;
        }
        // A line is kept as the player keeps it (its first maxLineBytes), and the rest of it
        // passed only as far as the bound.
        const LineView line =
            reader.readLineView(std::max<qint64>(0, m_bytesRead - reader.offset() - maxLineBytes));
        if (!line.whole) { // the bound came inside the line: it is left out
            cut = true;
            break;
        }
        text += line.text;
        text += u'\n';
        ++lines;
    }
    if (cut)
        m_cuts.push_back(
            u"%1 is longer than the %2 bytes tarnwick-lsp reads of a quest the editor has not "
            u"open: it was read as far as line %3, and what follows is not seen"_s.arg(
                path, QString::number(m_bytesRead), QString::number(lines)));
    return std::make_unique<Document>(std::move(text), reader.encoding().encoding, 0, ++m_serial);
}

void Documents::forgetOldestRead()
{
    const auto oldest =
        std::min_element(m_read.begin(), m_read.end(), [](const auto& a, const auto& b) {
            return a.second.used < b.second.used;
        });
    m_read.erase(oldest);
}

} // namespace tarnwick::lsp
