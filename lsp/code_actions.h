// SPDX-License-Identifier: GPL-3.0-or-later
// code_actions.h: the quick fixes the server offers. A line whose printed text has a blank
// after a comma (the checker's note: the player removes that blank) gets one: each such blank
// made a no-break space, which the player keeps and shows as a blank.
#pragma once

#include "lsp/documents.h"

#include <QJsonArray>
#include <QString>

namespace tarnwick::lsp {

// The fixes for lines first to last (from 0) of the document at uri.
QJsonArray codeActionsOf(const QString& uri, const Document& document, qint64 first, qint64 last);

} // namespace tarnwick::lsp
