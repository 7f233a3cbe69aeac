// SPDX-License-Identifier: GPL-3.0-or-later
// check_report.cpp: the checker's output, as text and as JSON.
#include "cli/check_report.h"

#include "cli/json_report.h"

#include <QStringList>

namespace tarnwick::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

QString counted(qsizetype n, const QString& one)
{
    // Joins a count and a noun, adding "s" unless the count is exactly one: 1 gives "1 error",
    // while 0 and 2 give "0 errors" and "2 errors".
    return u"%1 %2%3"_s.arg(QString::number(n), one, n == 1 ? u""_s : u"s"_s);
}

// Sums the findings of one severity over the files that were read; a file whose check failed adds
// nothing to any total.
qsizetype total(const std::vector<CheckedFile>& files, Severity severity)
{
    qsizetype n = 0;
    for (const CheckedFile& f : files)
        if (f.check)
            n += f.check->count(severity);
    return n;
}

} // namespace

// Path, line, column, severity name and text are joined by colons, as in "quest.qst:12:5: warning:
// text", followed by a line end.
QString findingLine(const QString& path, const Finding& finding)
{
    return u"%1:%2:%3: %4: %5\n"_s.arg(path, QString::number(finding.line),
                                       QString::number(finding.column),
                                       severityName(finding.severity), finding.text);
}

// Lists every finding of each file in file order, then one summary line; a file that could not be
// read gets a single error line with its failure reason instead of findings.
QString checkText(const std::vector<CheckedFile>& files)
{
    QString out;
    QStringList read;
    for (const CheckedFile& f : files) {
        if (!f.check) {
            out += u"%1: error: %2\n"_s.arg(f.path, f.check.reason());
            read += u"%1: not read"_s.arg(f.path);
            continue;
        }
        for (const Finding& finding : f.check->findings)
            out += findingLine(f.path, finding);
        // The parenthesised list at the end names each file with the encoding its reading settled
        // on, or "not read".
        read += u"%1: %2"_s.arg(f.path, encodingName(f.check->encoding));
    }
    // Notes are named only when there are any.
    QStringList counts = {counted(total(files, Severity::Error), u"error"_s),
                          counted(total(files, Severity::Warning), u"warning"_s)};
    if (const qsizetype notes = total(files, Severity::Note))
        counts += counted(notes, u"note"_s);
    // The list holds two or three counts, so the last is split off to be joined with "and", as in
    // "0 errors, 2 warnings and 1 note in 1 file (...)".
    const QString last = counts.takeLast();
    out += u"%1 and %2 in %3 (%4)\n"_s.arg(counts.join(u", "_s), last,
                                           counted(qsizetype(files.size()), u"file"_s),
                                           read.join(u", "_s));
    return out;
}

// Builds the same report as JSON text: one entry per file with its counts or its failure reason, a
// flat list of all findings tagged with their file, and the totals; every string goes through
// jsonString.
QByteArray checkJson(const std::vector<CheckedFile>& files)
{
    QStringList entries;
    QStringList findings;
    for (const CheckedFile& f : files) {
        if (!f.check) {
            entries += u"{\"file\": %1, \"readable\": false, \"reason\": %2}"_s.arg(
                jsonString(f.path), jsonString(f.check.reason()));
            continue;
        }
        const QuestCheck& c = *f.check;
        entries += u"{\"file\": %1, \"readable\": true, \"encoding\": %2, \"lines\": %3, "
                   u"\"errors\": %4, \"warnings\": %5, \"notes\": %6}"_s.arg(
                       jsonString(f.path), jsonString(encodingName(c.encoding)),
                       QString::number(c.lines), QString::number(c.count(Severity::Error)),
                       QString::number(c.count(Severity::Warning)),
                       QString::number(c.count(Severity::Note)));
        for (const Finding& finding : c.findings)
            findings += u"{\"file\": %1, \"line\": %2, \"column\": %3, \"severity\": %4, "
                        u"\"text\": %5}"_s.arg(jsonString(f.path), QString::number(finding.line),
                                               QString::number(finding.column),
                                               jsonString(severityName(finding.severity)),
                                               jsonString(finding.text));
    }
    // An empty list is written as "[]"; otherwise each item goes on its own line, indented four
    // spaces, with the closing bracket indented two.
    const auto list = [](const QStringList& items) {
        return items.isEmpty() ? u"[]"_s : u"[\n    "_s + items.join(u",\n    "_s) + u"\n  ]"_s;
    };
    QString out = u"{\n"_s;
    out += u"  \"files\": %1,\n"_s.arg(list(entries));
    out += u"  \"findings\": %1,\n"_s.arg(list(findings));
    out += u"  \"errors\": %1,\n"_s.arg(total(files, Severity::Error));
    out += u"  \"warnings\": %1,\n"_s.arg(total(files, Severity::Warning));
    out += u"  \"notes\": %1\n"_s.arg(total(files, Severity::Note));
    out += u"}\n"_s;
    return out.toUtf8();
}

int checkStatus(const std::vector<CheckedFile>& files)
{
    // An unreadable file decides the status before any error is counted, so 2 outranks 1.
    for (const CheckedFile& f : files)
        if (!f.check)
            return 2;
    return total(files, Severity::Error) > 0 ? 1 : 0;
}

} // namespace tarnwick::cli
