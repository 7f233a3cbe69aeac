// SPDX-License-Identifier: GPL-3.0-or-later
// server_documents.cpp: the documents the editor syncs, and the requests on a place in one.
#include "lsp/code_actions.h"
#include "lsp/completion.h"
#include "lsp/label_features.h"
#include "lsp/server.h"
#include "interpreter/statement_table.h"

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

// A name as an answer quotes it: a long one cut short.
QString shortened(const QString& name)
{
    constexpr qsizetype quoted = 60;
    return name.size() <= quoted ? name : name.first(quoted) + u'…';
}

// The first line that would be longer than the player keeps of a line once the edits (in
// the order of the text) are made, if any.
std::optional<qint64> lineTooLong(const Document& document, const std::vector<TextEdit>& edits)
{
    // Each pass of the outer loop rebuilds one line with all its edits, and the inner loop moves i
    // past them, so the edits must be sorted by line and by column within a line. For example,
    // "goto Start" with columns 5 to 10 replaced by "Begin" is rebuilt as "goto " + "Begin" + "" =
    // "goto Begin".
    for (size_t i = 0; i < edits.size();) {
        const qint64 line = edits[i].word.line;
        // The edits' line numbers index the document's lines directly, so every edit must name a
        // line that the document has.
        const QStringView text = document.lines()[size_t(line)];
        QString renamed;
        qsizetype at = 0;
        for (; i < edits.size() && edits[i].word.line == line; ++i) {
            // A word inside one before it (a label line holding a statement) is in its edit.
            const Columns& columns = edits[i].word.columns;
            const qsizetype from = std::max(columns.from, at);
            renamed += text.sliced(at, from - at);
            renamed += edits[i].text;
            at = std::max(columns.to, from);
        }
        renamed += text.sliced(at);
        // The line is too long when the encoding keeps fewer characters than the rebuilt line
        // holds. The line is returned counted from 0, and callers add 1 for the message.
        if (keptCharacters(document.encoding(), renamed) < renamed.size())
            return line;
    }
    return std::nullopt;
}

// The text in holder (a string there): the one taken out of the body as it was read, or else
// the one the parser read.
QString textOf(const QJsonObject& holder, QString* taken)
{
    // The taken text is moved out, so it can supply a document only once. A null pointer falls
    // back to the "text" string in the JSON.
    return taken ? std::move(*taken) : holder.value(u"text"_s).toString();
}

// A version is a whole number; a client that sends none gets 0.
qint64 versionOf(const QJsonObject& document)
{
    // toInteger gives 0 for a missing or non-integral version, so such a document is versioned 0.
    return document.value(u"version"_s).toInteger();
}

} // namespace

// A notification with no reply: without a uri or a string text, the open is dropped without a
// word.
void LanguageServer::didOpen(Message& message)
{
    const QJsonObject document = message.params.toObject().value(u"textDocument"_s).toObject();
    const QString uri = document.value(u"uri"_s).toString();
    if (uri.isEmpty() || !document.value(u"text"_s).isString())
        return;
    abandon(uri);
    std::optional<QString>& taken = message.texts.document;
    // A text the message carries already separated from its body is used in place of the JSON
    // copy.
    m_documents.open(uri, textOf(document, taken ? &*taken : nullptr), versionOf(document));
    // Marks the document so that later work on changed documents picks it up.
    m_changed.insert(uri);
}

void LanguageServer::didChange(Message& message)
{
    const QJsonObject params = message.params.toObject();
    const QJsonObject document = params.value(u"textDocument"_s).toObject();
    const QString uri = document.value(u"uri"_s).toString();
    const QJsonArray changes = params.value(u"contentChanges"_s).toArray();
    // Whole texts only, as the server asked: the last one is the document now.
    if (changes.isEmpty())
        return;
    // With full sync, each change is a whole text, so the earlier ones are superseded.
    const QJsonObject last = changes.last().toObject();
    // A range means an incremental change. LSP message type 2 is a warning, logged without
    // changing the document.
    if (last.contains(u"range"_s) || !last.value(u"text"_s).isString()) {
        m_log.push_back(notificationMessage(
            u"window/logMessage"_s,
            QJsonObject{{u"type"_s, 2},
                        {u"message"_s, u"tarnwick-lsp takes whole texts only; a change of "
                                       u"a range was left out"_s}}));
        return;
    }
    abandon(uri);
    // Separated texts are keyed by their change's index, so the last change is looked up at size −
    // 1.
    const auto taken = message.texts.changes.find(changes.size() - 1);
    QString* text = taken != message.texts.changes.end() ? &taken->second : nullptr;
    // The document is marked changed only when change reports that it took the text.
    if (m_documents.change(uri, textOf(last, text), versionOf(document)))
        m_changed.insert(uri);
}

void LanguageServer::didClose(Message& message)
{
    const QString uri = documentUri(message.params.toObject());
    abandon(uri);
    m_documents.close(uri);
    m_changed.insert(uri); // its diagnostics go with it
}

// Fills *invalid only when it returns nothing. The Place's document is whatever find gives, which
// may be null for a uri that was never opened.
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
    // No label at the position is an ordinary null result, not an error.
    return label ? answer(*place, *label) : result(QJsonValue::Null);
}

LanguageServer::Reply LanguageServer::definition(const QJsonObject& params)
{
    return aboutLabel(params, [](const Place& place, const LabelAt& label) {
        const LabelLineFact* line = definitionOf(place.document->facts(), label.form);
        // A label with no defining line answers null rather than an empty location.
        return result(line ? QJsonValue(locationJson(place.uri, line->word)) : QJsonValue::Null);
    });
}

LanguageServer::Reply LanguageServer::references(const QJsonObject& params)
{
    // includeDeclaration defaults to true when the client leaves the context out.
    const bool withLabelLines =
        params.value(u"context"_s).toObject().value(u"includeDeclaration"_s).toBool(true);
    return aboutLabel(params, [&](const Place& place, const LabelAt& label) {
        const std::vector<Word> words =
            referencesOf(place.document->facts(), label.form, withLabelLines);
        // Capped at m_limits.locations. With 250 references and a limit of 100, the first 100 are
        // sent and the warning reads "250 places … the first 100".
        const size_t listed = std::min(words.size(), size_t(m_limits.locations));
        QJsonArray locations;
        for (size_t i = 0; i < listed; ++i)
            locations.append(locationJson(place.uri, words[i]));
        if (listed < words.size())
            warn(u"%1 places name this label; the first %2 are listed"_s.arg(
                QString::number(words.size()), QString::number(listed)));
        return result(locations);
    });
}

LanguageServer::Reply LanguageServer::hover(const QJsonObject& params)
{
    return aboutLabel(params, [this](const Place& place, const LabelAt& label) {
        // The reply's kind must match the format hoverOf renders in, so both come from
        // m_hoverFormat.
        const bool markdown = m_hoverFormat == HoverFormat::Markdown;
        const QJsonObject contents{
            {u"kind"_s, markdown ? u"markdown"_s : u"plaintext"_s},
            {u"value"_s, hoverOf(*place.document, label.form, m_hoverFormat)}};
        return result(QJsonObject{{u"contents"_s, contents}, {u"range"_s, rangeJson(label.word)}});
    });
}

LanguageServer::Reply LanguageServer::completion(const QJsonObject& params)
{
    Reply invalid;
    const std::optional<Place> place = placeOf(params, &invalid);
    if (!place)
        return invalid;
    // An unknown document gives a null result, while missing params give InvalidParams.
    if (!place->document)
        return result(QJsonValue::Null);
    // CompletionTriggerKind 2: a trigger character was typed.
    const QJsonObject context = params.value(u"context"_s).toObject();
    // Only a space typed as a trigger counts. An explicit invocation (kind 1) or any other
    // character leaves byBlank false.
    const bool byBlank = context.value(u"triggerKind"_s).toInt() == 2 &&
                         context.value(u"triggerCharacter"_s).toString() == u" "_s;
    return result(completionAt(*place->document, place->position, byBlank));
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
    // Only the start and end lines of the range are passed, so the columns play no part.
    return result(codeActionsOf(uri, *document, range->start.line, range->end.line));
}

// Shared by documentSymbol and foldingRange: no uri gives InvalidParams, and an unopened document
// gives null.
LanguageServer::Reply LanguageServer::aboutDocument(const QJsonObject& params,
                                                    QJsonArray (*answer)(const Document& document))
{
    const QString uri = documentUri(params);
    if (uri.isEmpty())
        return failed(ErrorCode::InvalidParams, u"the params name no document"_s);
    const Document* document = m_documents.find(uri);
    return result(document ? QJsonValue(answer(*document)) : QJsonValue::Null);
}

LanguageServer::Reply LanguageServer::documentSymbol(const QJsonObject& params)
{
    return aboutDocument(params, outlineOf);
}

LanguageServer::Reply LanguageServer::foldingRange(const QJsonObject& params)
{
    return aboutDocument(params, foldingRangesOf);
}

LanguageServer::Reply LanguageServer::documentHighlight(const QJsonObject& params)
{
    // The label's line and every statement naming it, as references gives them: an editor
    // marks them where the cursor stands on one.
    return aboutLabel(params, [&](const Place& place, const LabelAt& label) {
        const std::vector<Word> words = referencesOf(place.document->facts(), label.form, true);
        QJsonArray highlights;
        // Declarations are always included and the same cap applies, but unlike references, no
        // warning is given when the list is cut.
        for (size_t i = 0; i < std::min(words.size(), size_t(m_limits.locations)); ++i)
            highlights.append(QJsonObject{{u"range"_s, rangeJson(words[i])}});
        return result(highlights);
    });
}

LanguageServer::Reply LanguageServer::prepareRename(const QJsonObject& params)
{
    return aboutLabel(params, [&](const Place& place, const LabelAt& label) {
        // Uses the same count and limit as rename, so a label that rename would refuse for its
        // number of places is refused already here.
        if (std::optional<Reply> refused =
                tooManyEdits(referencesOf(place.document->facts(), label.form, true).size()))
            return *refused;
        // The placeholder is the label's text exactly as written in the line. For example, columns
        // 1 to 6 give the five characters from column 1.
        const QStringView line = place.document->lines()[size_t(label.word.line)];
        const Columns& c = label.word.columns;
        return result(
            QJsonObject{{u"range"_s, rangeJson(label.word)},
                        {u"placeholder"_s, line.sliced(c.from, c.to - c.from).toString()}});
    });
}

std::optional<LanguageServer::Reply> LanguageServer::tooManyEdits(size_t edits)
{
    // Reaching the limit exactly is allowed. With a limit of 100, 100 edits pass and 101 are
    // refused.
    if (edits <= size_t(m_limits.locations))
        return std::nullopt;
    // A rename cut short would leave statements naming the old label.
    return failed(
        ErrorCode::RequestFailed,
        u"the label is named in %1 places, more than the %2 that one rename changes"_s.arg(
            QString::number(edits), QString::number(m_limits.locations)));
}

// Refusals are checked in order: the length of the label line, validity, then a clash. The first
// that applies is the reply, and nothing means the name may be used.
std::optional<LanguageServer::Reply>
LanguageServer::renameRefused(const Document& document, const QString& form, const QString& newName)
{
    // Checked first, as it is the quickest: any other check reads the whole name.
    if (keptCharacters(document.encoding(), QString(u':' + newName)) < newName.size() + 1)
        return failed(ErrorCode::RequestFailed,
                      u"\"%1\" is too long for a label: its label line would be longer in %2 "
                      u"than the %3 bytes the player keeps of a line"_s.arg(
                          shortened(newName), encodingName(document.encoding()),
                          QString::number(maxLineBytes)));
    if (!isValidLabel(newName))
        return failed(ErrorCode::RequestFailed,
                      u"\"%1\" cannot be a label: a label line, goto, proc and btn would not "
                      u"all read it as one label (it is empty, or holds a comment, an \"&\", a "
                      u"comma, a \"=\", or blanks at its ends)"_s.arg(shortened(newName)));
    const QString newForm = labelFormOf(newName);
    // A new name with the same form as the label's own is never seen as taken, so it does not
    // clash with its own line.
    const LabelLineFact* taken =
        newForm == form ? nullptr : definitionOf(document.facts(), newForm);
    if (taken)
        return failed(
            ErrorCode::RequestFailed,
            u"the label \"%1\" is taken: line %2 has it, and the renamed label would "
            u"lead there"_s.arg(shortened(newName), QString::number(taken->word.line + 1)));
    return std::nullopt;
}

LanguageServer::Reply LanguageServer::rename(const QJsonObject& params)
{
    Reply invalid;
    const std::optional<Place> place = placeOf(params, &invalid);
    if (!place)
        return invalid;
    // Only the type is checked here. An empty string passes and is refused later by isValidLabel.
    if (!params.value(u"newName"_s).isString())
        return failed(ErrorCode::InvalidParams, u"the params have no newName"_s);
    const QString newName = params.value(u"newName"_s).toString();
    const std::optional<LabelAt> label = place->label();
    // Unlike the other label requests, rename treats no label at the position as a failure, not a
    // null result.
    if (!label)
        return failed(ErrorCode::RequestFailed, u"no label stands there"_s);
    const Document& document = *place->document;
    if (std::optional<Reply> refused = renameRefused(document, label->form, newName))
        return *refused;
    // Counted again on the real edits, the same as prepareRename's check on the references.
    const std::vector<TextEdit> edits = renameEdits(document, label->form, newName);
    if (std::optional<Reply> refused = tooManyEdits(edits.size()))
        return *refused;
    // Sums the replacement texts in QString characters. For example, 40 edits of a 12-character
    // name total 480, which is compared with m_limits.renameCharacters.
    qint64 characters = 0;
    for (const TextEdit& edit : edits)
        characters += edit.text.size();
    if (characters > m_limits.renameCharacters)
        return failed(ErrorCode::RequestFailed,
                      u"the rename would write %1 characters, more than the %2 one answer "
                      u"holds"_s.arg(QString::number(characters),
                                     QString::number(m_limits.renameCharacters)));
    // Runs after the cheaper checks, since it rebuilds each edited line.
    if (const std::optional<qint64> line = lineTooLong(document, edits))
        return failed(ErrorCode::RequestFailed,
                      u"renamed, line %1 would be longer in %2 than the %3 bytes the player "
                      u"keeps of a line"_s.arg(QString::number(*line + 1),
                                               encodingName(document.encoding()),
                                               QString::number(maxLineBytes)));
    // The player runs ":Common" before every press: a rename changes what runs then.
    const QString commonForm = labelFormOf(commonLabel);
    // Warns only when exactly one of the old and new forms is ":Common"'s form. Renaming from it
    // or to it warns, while both or neither stays silent.
    if ((label->form == commonForm) != (labelFormOf(newName) == commonForm))
        warn(label->form == commonForm
                 ? u"\":Common\" runs before the section of every button pressed; renamed, it "
                   u"no longer does"_s
                 : u"a section labelled \":Common\" runs before the section of every button "
                   u"pressed; renamed so, this one will"_s);
    QJsonArray changes;
    for (const TextEdit& edit : edits)
        changes.append(QJsonObject{{u"range"_s, rangeJson(edit.word)}, {u"newText"_s, edit.text}});
    // A workspace edit whose changes all lie in the one document, keyed by its uri.
    return result(QJsonObject{{u"changes"_s, QJsonObject{{place->uri, changes}}}});
}

} // namespace tarnwick::lsp
