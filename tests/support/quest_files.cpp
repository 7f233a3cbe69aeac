// SPDX-License-Identifier: GPL-3.0-or-later
// quest_files.cpp: writing test quests.
#include "support/quest_files.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace tarnwick::test {

QByteArray windows1251(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    QByteArray bytes = encoder.encode(text);
    // A failed check is only recorded: the bytes are still returned and the test goes on.
    EXPECT_FALSE(encoder.hasError()) << "not Windows-1251: " << text.toStdString();
    return bytes;
}

QByteArray questBytes(const QStringList& lines)
{
    QByteArray bytes;
    // Each line ends in CR LF, the last one too, so {"a", "b"} gives "a\r\nb\r\n".
    for (const QString& line : lines)
        bytes += windows1251(line) + "\r\n";
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file gives marker text, not empty bytes, so it cannot pass for an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

QuestDir::QuestDir()
{
    EXPECT_TRUE(m_dir.isValid());
}

QString QuestDir::write(const QString& name, const QByteArray& bytes)
{
    const QString full = m_dir.filePath(name);
    QFile file(full);
    // Truncate makes a shorter rewrite under the same name drop the old tail. A failed open is
    // reported, yet the path is still returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
    file.write(bytes);
    return full;
}

} // namespace tarnwick::test
