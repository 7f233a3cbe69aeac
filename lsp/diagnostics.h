// SPDX-License-Identifier: GPL-3.0-or-later
// diagnostics.h: the checker's findings on a document, as the protocol's diagnostics.
#pragma once

#include "lsp/documents.h"

#include <QByteArray>
#include <QString>

namespace tarnwick::lsp {

// The textDocument/publishDiagnostics notification, its body written as it is made: the
// findings on a long quest (tens of thousands) take no JSON tree of themselves. No document:
// none, which clears them.
QByteArray diagnosticsMessage(const QString& uri, const Document* document);

} // namespace tarnwick::lsp
