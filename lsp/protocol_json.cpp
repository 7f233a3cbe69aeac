// SPDX-License-Identifier: GPL-3.0-or-later
// protocol_json.cpp: positions, ranges and locations.
#include "lsp/protocol_json.h"

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

// The column is widened to qint64, so both fields go into the JSON as 64-bit whole numbers.
QJsonObject positionJson(qint64 line, qsizetype character)
{
    return {{u"line"_s, line}, {u"character"_s, qint64(character)}};
}

// A whole number from 0 that a JSON number holds exactly.
std::optional<qint64> count(const QJsonValue& value)
{
    // Takes only a JSON number that is a whole number from 0 to 1e15, a range a double holds
    // exactly. 7 gives 7; -1 and "7" give nothing; 2.5 gives nothing because toInteger does not
    // return 2.5.
    if (!value.isDouble() || value.toDouble() < 0 || value.toDouble() > 1e15 ||
        value.toDouble() != double(value.toInteger()))
        return std::nullopt;
    return value.toInteger();
}

std::optional<Position> position(const QJsonValue& value)
{
    // A missing or non-object value reads as an empty object, whose fields are not numbers, so
    // count refuses them and no position comes back.
    const QJsonObject position = value.toObject();
    const std::optional<qint64> line = count(position.value(u"line"_s));
    const std::optional<qint64> character = count(position.value(u"character"_s));
    if (!line || !character)
        return std::nullopt;
    return Position{*line, qsizetype(*character)};
}

} // namespace

QJsonObject rangeJson(const Word& word)
{
    return rangeJson({word.line, word.columns.from}, {word.line, word.columns.to});
}

QJsonObject rangeJson(Position start, Position end)
{
    return {{u"start"_s, positionJson(start.line, start.character)},
            {u"end"_s, positionJson(end.line, end.character)}};
}

QJsonObject locationJson(const QString& uri, const Word& word)
{
    return {{u"uri"_s, uri}, {u"range"_s, rangeJson(word)}};
}

QString documentUri(const QJsonObject& params)
{
    // A missing textDocument or uri at any step gives an empty string, not a failure.
    return params.value(u"textDocument"_s).toObject().value(u"uri"_s).toString();
}

std::optional<Position> positionOf(const QJsonObject& params)
{
    return position(params.value(u"position"_s));
}

std::optional<Range> rangeOf(const QJsonObject& params)
{
    const QJsonObject range = params.value(u"range"_s).toObject();
    const std::optional<Position> start = position(range.value(u"start"_s));
    const std::optional<Position> end = position(range.value(u"end"_s));
    // Both ends must be positions; nothing checks that start comes before end.
    if (!start || !end)
        return std::nullopt;
    return Range{*start, *end};
}

} // namespace tarnwick::lsp
