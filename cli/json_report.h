// SPDX-License-Identifier: GPL-3.0-or-later
// json_report.h: the runner's report of a game as one JSON object, the interface that
// outside tools and checks read.
#pragma once

#include "game.h"
#include "message_box.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarnwick::cli {

struct ReportInput
{
    QString quest; // as given on the command line
    QString user;
    const Game& game;
    const QList<MessageBoxRequest>& messages;
    TextEncoding encoding; // of the quest opened at start
};

QByteArray jsonReport(const ReportInput& input); // UTF-8, ends with a line end
QString jsonNumber(float value);                 // 9 significant digits, or "inf"/"-inf"/"nan"
QString jsonString(const QString& text);

} // namespace tarnwick::cli
