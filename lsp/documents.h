// SPDX-License-Identifier: GPL-3.0-or-later
// documents.h: the quests the server works on: each one the editor has open, as the editor
// last sent it, and any other read from its file as the player reads it, as far as
// maxBytesRead. A few files read are kept, each until its file changes.
#pragma once

#include "lsp/quest_facts.h"
#include "interpreter/quest_file.h"
#include "interpreter/regular_file.h"
#include "interpreter/text_encoding.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick::lsp {

// How much of a quest not open is read from its file, in bytes: as many as the player keeps
// characters of a quest's compiled lines at once (QuestFile::maxKeptCharacters), far more
// than any quest a reader plays, and room for fifteen lines of the longest the player keeps
// (maxLineBytes). A larger file, or a sparse one of gigabytes, is read that far only.
inline constexpr qint64 maxBytesRead = QuestFile::maxKeptCharacters;

// The text of a quest and its lines, each as much of it as the player keeps once the text
// is written in its encoding.
class Document
{
public:
    // serial: told apart from every other document made by the same Documents.
    Document(QString text, TextEncoding encoding, qint64 version, quint64 serial);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const QString& text() const { return m_text; }
    TextEncoding encoding() const { return m_encoding; }
    qint64 version() const { return m_version; }
    quint64 serial() const { return m_serial; }
    const std::vector<QStringView>& lines() const { return m_lines; }
    // Worked out at the first need, and kept until the text changes: all at once here, or
    // in slices by workOutFacts, so that a long text is read between other work.
    const QuestFacts& facts() const;
    bool factsKnown() const { return m_factsRead == m_lines.size(); }
    // Reads the facts on by lines that hold about characters in all (a line at least); true
    // once they are all known.
    bool workOutFacts(qsizetype characters) const;

private:
    QString m_text;
    TextEncoding m_encoding;
    qint64 m_version;
    quint64 m_serial;
    std::vector<QStringView> m_lines; // views of m_text
    mutable QuestFacts m_facts;       // of the lines before m_factsRead
    mutable size_t m_factsRead = 0;
};

// The local file a "file:" URI names; empty for any other.
QString pathOfUri(const QString& uri);

class Documents
{
public:
    // bytesRead: of a file not open (maxBytesRead; tests make it small).
    explicit Documents(qint64 bytesRead = maxBytesRead) : m_bytesRead(bytesRead) {}

    void open(const QString& uri, QString text, qint64 version);
    // False when the editor has no such document open.
    bool change(const QString& uri, QString text, qint64 version);
    void close(const QString& uri);
    bool isOpen(const QString& uri) const { return m_open.contains(uri); }
    // The open document, or else the file's text as the player reads it; nothing when
    // neither is there.
    const Document* find(const QString& uri);
    // What was left unread of files read since the last call: a sentence for each.
    std::vector<QString> takeCuts() { return std::exchange(m_cuts, {}); }

private:
    struct FromDisk
    {
        FileIdentity identity;
        std::unique_ptr<Document> document;
        quint64 used = 0; // when it was last asked for, by m_serial
    };
    std::unique_ptr<Document> readFromDisk(const QString& path);
    void forgetOldestRead();

    qint64 m_bytesRead;
    quint64 m_serial = 0; // of the last document made, and of the last file asked for
    std::map<QString, std::unique_ptr<Document>> m_open;
    std::map<QString, FromDisk> m_read; // files not open, as last read
    std::vector<QString> m_cuts;
};

} // namespace tarnwick::lsp
