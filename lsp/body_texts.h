// SPDX-License-Identifier: GPL-3.0-or-later
// body_texts.h: the texts of documents in a message body (params.textDocument.text, and
// params.contentChanges[i].text), taken out of its JSON by a scan that holds no other copy of
// them: each is decoded once, straight into the string the document will keep, and the rest
// of the body, small, is all that is left for a JSON parser to read.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <map>
#include <optional>

namespace tarnwick::lsp {

// Of a member given twice, the last, as the parser keeps it.
struct BodyTexts
{
    std::optional<QString> document;      // params.textDocument.text
    std::map<qsizetype, QString> changes; // params.contentChanges[i].text, by i
};

struct BodyWithoutTexts
{
    QByteArray rest; // the body with "" where each text stood
    BodyTexts texts;
};

// The body without its texts; nothing when it holds none, or when anything in it (a fault,
// an escape or a byte a text rarely holds) is better left to the parser reading it whole,
// as its answer is then the same as when no text is taken.
std::optional<BodyWithoutTexts> takeBodyTexts(QByteArrayView body);

} // namespace tarnwick::lsp
