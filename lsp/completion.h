// SPDX-License-Identifier: GPL-3.0-or-later
// completion.h: what the server offers where the author types: after goto, proc and btn the
// labels of the document; anywhere else the statement keywords and the names of the
// variables and items the document uses.
#pragma once

#include "lsp/documents.h"
#include "lsp/protocol_json.h"

#include <QJsonObject>

namespace tarnwick::lsp {

// A CompletionList. byBlank: the editor asks because a blank was typed (its trigger
// character), not because the author asked: a list opens only where a statement or a label
// may begin, never among printed words, captions or comments.
QJsonObject completionAt(const Document& document, Position position, bool byBlank = false);

} // namespace tarnwick::lsp
