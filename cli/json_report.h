// SPDX-License-Identifier: GPL-3.0-or-later
// json_report.h: the runner's report of a game as one JSON object, the interface that
// outside tools and checks read.
#pragma once

#include "interpreter/game.h"
#include "common/json_text.h"
#include "common/message_box.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace tarnwick::cli {

struct ReportInput
{
    QString quest; // as given on the command line
    QString user;
    const Game& game;
    const QList<MessageBoxRequest>& messages;
    TextEncoding encoding; // of the quest opened at start
};

// Where the report's bytes go, piece by piece as they are made.
using ReportSink = std::function<void(QByteArrayView)>;

// The report, in UTF-8, ending with a line end. The screen text and the lists go out a piece
// at a time: a state of hundreds of megabytes takes no copy of itself on the way.
void writeJsonReport(const ReportInput& input, const ReportSink& sink);
QByteArray jsonReport(const ReportInput& input);
QString jsonNumber(float value); // 9 significant digits, or "inf"/"-inf"/"nan"

} // namespace tarnwick::cli
