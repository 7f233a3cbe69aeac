// SPDX-License-Identifier: GPL-3.0-or-later
// documents.cpp: the open documents, and files read through the player's line reader.
#include "documents.h"

#include "streams.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

// The encoding the editor's text will be written in: the one the player finds in the file
// as it is now; a new file is UTF-8, as editors write them today.
TextEncoding encodingOnDisk(const QString& path)
{
    QFile file;
    if (path.isEmpty() || !openRegularFile(file, path))
        return TextEncoding::Utf8;
    EncodingDetector detector(file.size());
    detector.readOn(file);
    return detector.result().encoding;
}

std::unique_ptr<Document> readFromDisk(const QString& path)
{
    LineReader reader;
    if (!reader.open(path))
        return nullptr;
    QStringList lines;
    while (!reader.atEnd())
        lines.append(reader.readLine().text);
    return std::make_unique<Document>(lines.join(u'\n'), reader.encoding().encoding, 0);
}

} // namespace

Document::Document(QString text, TextEncoding encoding, qint64 version)
    : m_text(std::move(text)), m_encoding(encoding), m_version(version)
{
    m_lines = splitLines(m_text);
    for (QStringView& line : m_lines)
        line.truncate(keptCharacters(m_encoding, line));
}

const QuestFacts& Document::facts() const
{
    if (!m_facts)
        m_facts = readQuestFacts(m_lines);
    return *m_facts;
}

QString pathOfUri(const QString& uri)
{
    const QUrl url(uri);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

void Documents::open(const QString& uri, QString text, qint64 version)
{
    m_open[uri] =
        std::make_unique<Document>(std::move(text), encodingOnDisk(pathOfUri(uri)), version);
}

bool Documents::change(const QString& uri, QString text, qint64 version)
{
    const auto found = m_open.find(uri);
    if (found == m_open.end())
        return false;
    const TextEncoding encoding = found->second->encoding();
    found->second = std::make_unique<Document>(std::move(text), encoding, version);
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
    FromDisk& read = m_read[uri];
    if (!read.document || read.identity != *identity) {
        read.document = readFromDisk(path);
        read.identity = *identity;
    }
    return read.document.get();
}

} // namespace tarnwick::lsp
