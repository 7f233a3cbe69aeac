// SPDX-License-Identifier: GPL-3.0-or-later
// diagnostics.cpp: checkQuestText on the editor's text, each finding on its words.
#include "diagnostics.h"

#include "protocol_json.h"
#include "quest_check.h"

#include <QJsonArray>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

// The protocol's Error, Warning and Information, by the checker's severities.
constexpr int protocolSeverities[] = {1, 2, 3};

} // namespace

QJsonObject diagnosticsOf(const QString& uri, const Document* document)
{
    QJsonArray diagnostics;
    if (document) {
        const QuestCheck check = checkQuestText(document->text(), document->encoding());
        for (const Finding& f : check.findings)
            diagnostics.append(QJsonObject{{u"range"_s, rangeJson(Word{f.line - 1, f.words})},
                                           {u"severity"_s, protocolSeverities[int(f.severity)]},
                                           {u"source"_s, u"tarnwick-check"_s},
                                           {u"message"_s, f.text}});
    }
    QJsonObject params{{u"uri"_s, uri}, {u"diagnostics"_s, diagnostics}};
    if (document)
        params[u"version"_s] = document->version();
    return params;
}

} // namespace tarnwick::lsp
