// SPDX-License-Identifier: GPL-3.0-or-later
// protocol_json.h: the protocol's positions, ranges and locations as JSON. Positions count
// UTF-16 code units, as QString does, on lines numbered from 0.
#pragma once

#include "lsp/quest_facts.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tarnwick::lsp {

struct Position
{
    qint64 line = 0;
    qsizetype character = 0;
};

QJsonObject rangeJson(const Word& word);
QJsonObject rangeJson(Position start, Position end);
QJsonObject locationJson(const QString& uri, const Word& word);
// params.textDocument.uri, or empty.
QString documentUri(const QJsonObject& params);
// params.position, when it is one.
std::optional<Position> positionOf(const QJsonObject& params);

struct Range
{
    Position start;
    Position end;
};
// params.range, when it is one.
std::optional<Range> rangeOf(const QJsonObject& params);

} // namespace tarnwick::lsp
