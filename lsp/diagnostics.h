// SPDX-License-Identifier: GPL-3.0-or-later
// diagnostics.h: the checker's findings on a document, as the protocol's diagnostics.
#pragma once

#include "documents.h"

#include <QJsonObject>
#include <QString>

namespace tarnwick::lsp {

// The params of textDocument/publishDiagnostics; no document: none, which clears them.
QJsonObject diagnosticsOf(const QString& uri, const Document* document);

} // namespace tarnwick::lsp
