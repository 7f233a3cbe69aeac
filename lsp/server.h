// SPDX-License-Identifier: GPL-3.0-or-later
// server.h: the language server: the protocol's life cycle (initialize, shutdown, exit), the
// documents the editor syncs whole, and the requests on them. It reads message bodies and
// gives the bodies to send; its owner moves the bytes.
#pragma once

#include "documents.h"
#include "json_rpc.h"
#include "label_features.h"
#include "message_reader.h"
#include "protocol_json.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace tarnwick::lsp {

class LanguageServer
{
public:
    // What to send for one message read, or for bytes skipped, in order.
    std::vector<QByteArray> receive(const Frame& frame);
    // The input is idle: the diagnostics of every document changed since the last time.
    std::vector<QByteArray> idle();
    // After "exit": 0 when "shutdown" came first, else 1.
    std::optional<int> exitStatus() const { return m_exitStatus; }

    struct Reply
    {
        QJsonValue result;
        std::optional<ErrorCode> error;
        QString reason;
    };

private:
    enum class Stage { Starting, Running, ShutDown };

    QByteArray request(const Message& message);
    void notification(const Message& message);

    Reply initialize(const QJsonObject& params);
    Reply shutdown(const QJsonObject& params);
    Reply definition(const QJsonObject& params);
    Reply references(const QJsonObject& params);
    Reply prepareRename(const QJsonObject& params);
    Reply rename(const QJsonObject& params);
    Reply hover(const QJsonObject& params);
    Reply documentSymbol(const QJsonObject& params);
    Reply completion(const QJsonObject& params);
    Reply codeAction(const QJsonObject& params);

    void didOpen(const QJsonObject& params);
    void didChange(const QJsonObject& params);
    void didClose(const QJsonObject& params);
    void exit(const QJsonObject& params);

    struct Place
    {
        QString uri;
        const Document* document = nullptr; // none: the document cannot be had
        Position position;
        // The label whose word stands at the position, when the document is had.
        std::optional<LabelAt> label() const
        {
            return document ? labelAt(document->facts(), position) : std::nullopt;
        }
    };
    // The document and position of params, or why they are not in it.
    std::optional<Place> placeOf(const QJsonObject& params, Reply* invalid);
    // The answer about the label at the place params name: null where none stands.
    using LabelAnswer = std::function<Reply(const Place&, const LabelAt&)>;
    Reply aboutLabel(const QJsonObject& params, const LabelAnswer& answer);
    std::optional<Reply> renameRefused(const QuestFacts& facts, const QString& form,
                                       const QString& newName);

    Stage m_stage = Stage::Starting;
    Documents m_documents;
    std::set<QString> m_changed; // documents whose diagnostics are due
    std::vector<QByteArray> m_log;
    std::optional<int> m_exitStatus;
};

} // namespace tarnwick::lsp
