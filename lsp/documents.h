// SPDX-License-Identifier: GPL-3.0-or-later
// documents.h: the quests the server works on: each one the editor has open, as the editor
// last sent it, and any other read from its file as the player reads it.
#pragma once

#include "quest_facts.h"
#include "regular_file.h"
#include "text_encoding.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick::lsp {

// The text of a quest and its lines, each as much of it as the player keeps once the text
// is written in its encoding.
class Document
{
public:
    Document(QString text, TextEncoding encoding, qint64 version);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const QString& text() const { return m_text; }
    TextEncoding encoding() const { return m_encoding; }
    qint64 version() const { return m_version; }
    const std::vector<QStringView>& lines() const { return m_lines; }
    // Worked out at the first need, and kept until the text changes.
    const QuestFacts& facts() const;

private:
    QString m_text;
    TextEncoding m_encoding;
    qint64 m_version;
    std::vector<QStringView> m_lines; // views of m_text
    mutable std::optional<QuestFacts> m_facts;
};

// The local file a "file:" URI names; empty for any other.
QString pathOfUri(const QString& uri);

class Documents
{
public:
    void open(const QString& uri, QString text, qint64 version);
    // False when the editor has no such document open.
    bool change(const QString& uri, QString text, qint64 version);
    void close(const QString& uri);
    bool isOpen(const QString& uri) const { return m_open.contains(uri); }
    // The open document, or else the file's text as the player reads it; nothing when
    // neither is there.
    const Document* find(const QString& uri);

private:
    struct FromDisk
    {
        FileIdentity identity;
        std::unique_ptr<Document> document;
    };
    std::map<QString, std::unique_ptr<Document>> m_open;
    std::map<QString, FromDisk> m_read; // files not open, as last read
};

} // namespace tarnwick::lsp
