// SPDX-License-Identifier: GPL-3.0-or-later
// diagnostics.cpp: checkQuestText on the editor's text, each finding on its words.
#include "lsp/diagnostics.h"

#include "common/json_text.h"
#include "checker/quest_check.h"

#include <QStringEncoder>

namespace tarnwick::lsp {

using namespace Qt::Literals::StringLiterals;

namespace {

// The protocol's Error, Warning and Information, by the checker's severities.
constexpr int protocolSeverities[] = {1, 2, 3};

// A body of UTF-8 JSON, its texts escaped on the way.
class JsonBody
{
public:
    explicit JsonBody(qsizetype expected) { m_body.reserve(expected); }

    JsonBody& operator<<(QByteArrayView ascii)
    {
        m_body += ascii;
        return *this;
    }
    JsonBody& operator<<(qint64 number)
    {
        m_body += QByteArray::number(number);
        return *this;
    }
    // A JSON string, with its quotes.
    JsonBody& string(QStringView text)
    {
        m_escaped.clear(); // keeps its room for the next
        m_escaped += u'"';
        appendJsonEscaped(m_escaped, text);
        m_escaped += u'"';
        const qsizetype size = m_body.size();
        m_body.resize(size + m_utf8.requiredSpace(m_escaped.size()));
        m_body.truncate(m_utf8.appendToBuffer(m_body.data() + size, m_escaped) - m_body.data());
        return *this;
    }
    QByteArray take() { return std::move(m_body); }

private:
    QByteArray m_body;
    QString m_escaped;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
};

} // namespace

QByteArray diagnosticsMessage(const QString& uri, const Document* document)
{
    const QuestCheck check =
        document ? checkQuestText(document->text(), document->encoding()) : QuestCheck{};
    // Room for all at once, as far as it can be told: a body grown as it is written would be
    // copied on the way, twice its size.
    qsizetype expected = 256;
    for (const Finding& f : check.findings)
        expected += 160 + 2 * f.text.size();
    JsonBody out(expected);
    out << R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)";
    out.string(uri) << R"(,"diagnostics":[)";
    bool first = true;
    for (const Finding& f : check.findings) {
        // The protocol counts lines from 0, and characters in UTF-16 units, as words does: the
        // place Finding::column gives in characters.
        const qint64 line = f.line - 1;
        out << (std::exchange(first, false) ? "" : ",") << R"({"range":{"start":{"line":)" << line
            << R"(,"character":)" << qint64(f.words.from) << R"(},"end":{"line":)" << line
            << R"(,"character":)" << qint64(f.words.to) << R"(}},"severity":)"
            << qint64(protocolSeverities[int(f.severity)])
            << R"(,"source":"tarnwick-check","message":)";
        out.string(f.text) << "}";
    }
    out << "]";
    if (document)
        out << R"(,"version":)" << document->version();
    out << "}}";
    return out.take();
}

} // namespace tarnwick::lsp
