// SPDX-License-Identifier: GPL-3.0-or-later
// check_report.h: what tarnwick-check prints: the findings in the form compilers use
// ("file:line:column: error: text"), and a summary line; or all of it as JSON.
#pragma once

#include "checker/quest_check.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tarnwick::cli {

struct CheckedFile
{
    QString path; // as given on the command line
    Result<QuestCheck> check;
};

// One finding as the checker prints it: "file:line: severity: text" and a line end.
QString findingLine(const QString& path, const Finding& finding);
QString checkText(const std::vector<CheckedFile>& files);    // ends with the summary line
QByteArray checkJson(const std::vector<CheckedFile>& files); // UTF-8, ends with a line end
// 2 when a file could not be read, else 1 when a finding is an error, else 0.
int checkStatus(const std::vector<CheckedFile>& files);

} // namespace tarnwick::cli
