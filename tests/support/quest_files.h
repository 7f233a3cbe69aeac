// SPDX-License-Identifier: GPL-3.0-or-later
// quest_files.h: small quests written by the tests themselves, in the bytes a quest file
// has on disk (Windows-1251, CR LF unless a test says otherwise).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// Readable test failures for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (const QString& text : texts) {
        PrintTo(text, out);
        *out << (&text == &texts.back() ? "" : ", ");
    }
    *out << '}';
}

namespace tarnwick::test {

QByteArray windows1251(const QString& text);
// The lines joined with CR LF, with a CR LF after the last one.
QByteArray questBytes(const QStringList& lines);

// The file's bytes; "<unreadable>" when it cannot be read or is not there.
QByteArray readFile(const QString& path);
// The names in the folder, hidden ones too, sorted.
QStringList entriesOf(const QString& folder);

class QuestDir
{
public:
    QuestDir();
    // Writes the file (name relative to the folder) and returns its full path.
    QString write(const QString& name, const QByteArray& bytes);
    QString write(const QString& name, const QStringList& lines)
    {
        return write(name, questBytes(lines));
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace tarnwick::test
