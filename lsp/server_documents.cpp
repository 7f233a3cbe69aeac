// SPDX-License-Identifier: GPL-3.0-or-later
// server_documents.cpp: the documents the editor syncs, and the requests on a place in one.
#include "code_actions.h"
#include "completion.h"
#include "label_features.h"
#include "server.h"

#include <QJsonArray>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

using Reply = LanguageServer::Reply;

Reply result(const QJsonValue& value)
{
    return {value, {}, {}};
}

Reply failed(ErrorCode code, const QString& reason)
{
    return {{}, code, reason};
}

// A version is a whole number; a client that sends none gets 0.
qint64 versionOf(const QJsonObject& document)
{
    return document.value(u"version"_s).toInteger();
}

} // namespace

void LanguageServer::didOpen(const QJsonObject& params)
{
    const QJsonObject document = params.value(u"textDocument"_s).toObject();
    const QString uri = document.value(u"uri"_s).toString();
    if (uri.isEmpty() || !document.value(u"text"_s).isString())
        return;
    m_documents.open(uri, document.value(u"text"_s).toString(), versionOf(document));
    m_changed.insert(uri);
}

void LanguageServer::didChange(const QJsonObject& params)
{
    const QJsonObject document = params.value(u"textDocument"_s).toObject();
    const QString uri = document.value(u"uri"_s).toString();
    const QJsonArray changes = params.value(u"contentChanges"_s).toArray();
    // Whole texts only, as the server asked: the last one is the document now.
    if (changes.isEmpty())
        return;
    const QJsonObject last = changes.last().toObject();
    if (last.contains(u"range"_s) || !last.value(u"text"_s).isString()) {
        m_log.push_back(notificationMessage(
            u"window/logMessage"_s,
            QJsonObject{{u"type"_s, 2},
                        {u"message"_s, u"tarnwick-lsp takes whole texts only; a change of "
                                       u"a range was left out"_s}}));
        return;
    }
    if (m_documents.change(uri, last.value(u"text"_s).toString(), versionOf(document)))
        m_changed.insert(uri);
}

void LanguageServer::didClose(const QJsonObject& params)
{
    const QString uri = documentUri(params);
    m_documents.close(uri);
    m_changed.insert(uri); // its diagnostics go with it
}

std::optional<LanguageServer::Place> LanguageServer::placeOf(const QJsonObject& params,
                                                             Reply* invalid)
{
    const QString uri = documentUri(params);
    const std::optional<Position> position = positionOf(params);
    if (uri.isEmpty() || !position) {
        *invalid = failed(ErrorCode::InvalidParams, u"the params name no document and position"_s);
        return std::nullopt;
    }
    return Place{uri, m_documents.find(uri), *position};
}

LanguageServer::Reply LanguageServer::aboutLabel(const QJsonObject& params,
                                                 const LabelAnswer& answer)
{
    Reply invalid;
    const std::optional<Place> place = placeOf(params, &invalid);
    if (!place)
        return invalid;
    const std::optional<LabelAt> label = place->label();
    return label ? answer(*place, *label) : result(QJsonValue::Null);
}

LanguageServer::Reply LanguageServer::definition(const QJsonObject& params)
{
    return aboutLabel(params, [](const Place& place, const LabelAt& label) {
        const LabelLineFact* line = definitionOf(place.document->facts(), label.form);
        return result(line ? QJsonValue(locationJson(place.uri, line->word)) : QJsonValue::Null);
    });
}

LanguageServer::Reply LanguageServer::references(const QJsonObject& params)
{
    const bool withLabelLines =
        params.value(u"context"_s).toObject().value(u"includeDeclaration"_s).toBool(true);
    return aboutLabel(params, [withLabelLines](const Place& place, const LabelAt& label) {
        QJsonArray locations;
        for (const Word& word : referencesOf(place.document->facts(), label.form, withLabelLines))
            locations.append(locationJson(place.uri, word));
        return result(locations);
    });
}

LanguageServer::Reply LanguageServer::hover(const QJsonObject& params)
{
    return aboutLabel(params, [](const Place& place, const LabelAt& label) {
        const QJsonObject contents{{u"kind"_s, u"markdown"_s},
                                   {u"value"_s, hoverOf(*place.document, label.form)}};
        return result(QJsonObject{{u"contents"_s, contents}, {u"range"_s, rangeJson(label.word)}});
    });
}

LanguageServer::Reply LanguageServer::completion(const QJsonObject& params)
{
    Reply invalid;
    const std::optional<Place> place = placeOf(params, &invalid);
    if (!place)
        return invalid;
    if (!place->document)
        return result(QJsonValue::Null);
    return result(completionAt(*place->document, place->position));
}

LanguageServer::Reply LanguageServer::codeAction(const QJsonObject& params)
{
    const QString uri = documentUri(params);
    const std::optional<Range> range = rangeOf(params);
    if (uri.isEmpty() || !range)
        return failed(ErrorCode::InvalidParams, u"the params name no document and range"_s);
    const Document* document = m_documents.find(uri);
    if (!document)
        return result(QJsonValue::Null);
    return result(codeActionsOf(uri, *document, range->start.line, range->end.line));
}

LanguageServer::Reply LanguageServer::documentSymbol(const QJsonObject& params)
{
    const QString uri = documentUri(params);
    if (uri.isEmpty())
        return failed(ErrorCode::InvalidParams, u"the params name no document"_s);
    const Document* document = m_documents.find(uri);
    return result(document ? QJsonValue(outlineOf(*document)) : QJsonValue::Null);
}

LanguageServer::Reply LanguageServer::prepareRename(const QJsonObject& params)
{
    return aboutLabel(params, [](const Place& place, const LabelAt& label) {
        const QStringView line = place.document->lines()[size_t(label.word.line)];
        const Columns& c = label.word.columns;
        return result(
            QJsonObject{{u"range"_s, rangeJson(label.word)},
                        {u"placeholder"_s, line.sliced(c.from, c.to - c.from).toString()}});
    });
}

std::optional<LanguageServer::Reply>
LanguageServer::renameRefused(const QuestFacts& facts, const QString& form, const QString& newName)
{
    if (!isValidLabel(newName))
        return failed(ErrorCode::RequestFailed,
                      u"\"%1\" cannot be a label: a label line, goto, proc and btn would not "
                      u"all read it as one label (it is empty, or holds a comment, an \"&\", a "
                      u"comma, a \"=\", or blanks at its ends)"_s.arg(newName));
    const QString newForm = labelFormOf(newName);
    const LabelLineFact* taken = newForm == form ? nullptr : definitionOf(facts, newForm);
    if (taken)
        return failed(ErrorCode::RequestFailed,
                      u"the label \"%1\" is taken: line %2 has it, and the renamed label would "
                      u"lead there"_s.arg(newName, QString::number(taken->word.line + 1)));
    return std::nullopt;
}

LanguageServer::Reply LanguageServer::rename(const QJsonObject& params)
{
    Reply invalid;
    const std::optional<Place> place = placeOf(params, &invalid);
    if (!place)
        return invalid;
    if (!params.value(u"newName"_s).isString())
        return failed(ErrorCode::InvalidParams, u"the params have no newName"_s);
    const QString newName = params.value(u"newName"_s).toString();
    const std::optional<LabelAt> label = place->label();
    if (!label)
        return failed(ErrorCode::RequestFailed, u"no label stands there"_s);
    const QuestFacts& facts = place->document->facts();
    if (std::optional<Reply> refused = renameRefused(facts, label->form, newName))
        return *refused;
    QJsonArray edits;
    for (const Word& word : referencesOf(facts, label->form, true))
        edits.append(QJsonObject{{u"range"_s, rangeJson(word)}, {u"newText"_s, newName}});
    return result(QJsonObject{{u"changes"_s, QJsonObject{{place->uri, edits}}}});
}

} // namespace tarnwick::lsp
