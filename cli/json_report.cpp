// SPDX-License-Identifier: GPL-3.0-or-later
// json_report.cpp: writing the runner's JSON by hand, so that numbers keep exactly the
// digits the interface promises.
#include "cli/json_report.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tarnwick::cli {

using namespace Qt::Literals::StringLiterals;

QString jsonNumber(float value)
{
    // NaN and the infinities have no JSON number form, so they go out as strings; any other float
    // is widened to double and printed with 9 significant digits, enough to read the same float
    // back, so 0.1f becomes 0.100000001.
    if (std::isnan(value))
        return u"\"nan\""_s;
    if (std::isinf(value))
        return value > 0 ? u"\"inf\""_s : u"\"-inf\""_s;
    return QString::number(double(value), 'g', 9);
}

namespace {

// Writes the report's parts in order, a few tens of kilobytes of UTF-8 at a time.
class ReportWriter
{
public:
    // Only a reference to the sink is kept, so the sink must outlive the writer.
    explicit ReportWriter(const ReportSink& sink) : m_sink(sink) {}
    // The destructor sends whatever is still pending, so the report's tail goes out when the
    // writer leaves scope; with nothing pending the sink gets an empty piece.
    ~ReportWriter() { flush(); }

    void write(QStringView text)
    {
        m_pending += text;
        flushWhenFull();
    }
    // A long text a slice at a time: no escaped copy of the whole is made.
    void writeString(QStringView text)
    {
        m_pending += u'"';
        // Each slice of at most 32768 UTF-16 units is escaped onto the pending text and a flush
        // may follow, so the escaped form of the whole string is never held at once.
        for (qsizetype at = 0; at < text.size(); at += slice) {
            appendJsonEscaped(m_pending, text.sliced(at, std::min(slice, text.size() - at)));
            flushWhenFull();
        }
        m_pending += u'"';
    }
    // A list of objects, one per line, indented inside the report's top-level object.
    template <typename Item, typename Write>
    void writeList(const Item* items, qsizetype count, const Write& writeItem)
    {
        // With two items the output is "[\n    A,\n    B\n  ]"; with none it is just "[]".
        if (count == 0)
            return write(u"[]");
        for (qsizetype i = 0; i < count; ++i) {
            write(i == 0 ? u"[\n    " : u",\n    ");
            writeItem(items[i]);
        }
        write(u"\n  ]");
    }

private:
    static constexpr qsizetype slice = 1 << 15;

    void flushWhenFull()
    {
        // A flush happens only once the pending text reaches a slice's size, so the sink gets
        // pieces of about that size rather than one per write.
        if (m_pending.size() >= slice)
            flush();
    }
    void flush()
    {
        m_sink(m_pending.toUtf8());
        m_pending.clear(); // keeps its room for the next piece
    }

    const ReportSink& m_sink;
    QString m_pending;
};

QString buttonItem(const ChoiceButton& b)
{
    return u"{\"tag\": %1, \"caption\": %2, \"enabled\": %3}"_s.arg(
        jsonString(b.tag), jsonString(b.caption), b.enabled ? u"true"_s : u"false"_s);
}

} // namespace

void writeJsonReport(const ReportInput& input, const ReportSink& sink)
{
    const GameState& state = input.game.state();
    ReportWriter out(sink);
    QStringList streams;
    // The open stream numbers are gathered first and written as one piece near the end.
    for (int n : input.game.openStreams())
        streams += QString::number(n);
    out.write(u"{\n  \"quest\": %1,\n"_s.arg(jsonString(input.quest)));
    out.write(u"  \"user\": %1,\n  \"text\": "_s.arg(jsonString(input.user)));
    out.writeString(state.screenText);
    out.write(u",\n  \"height\": %1,\n  \"buttons\": "_s.arg(state.height));
    // All buttonCount buttons are written, enabled or not, each with its flag.
    out.writeList(state.buttons.data(), buttonCount,
                  [&](const ChoiceButton& b) { out.write(buttonItem(b)); });
    out.write(u",\n  \"rows\": "_s);
    out.writeList(state.rows().constData(), state.rows().size(), [&](const InventoryRow& row) {
        out.write(u"{\"text\": "_s);
        out.writeString(row.text);
        out.write(u", \"count\": %1}"_s.arg(row.count));
    });
    out.write(u",\n  \"invmax\": %1,\n  \"vars\": "_s.arg(state.invMax()));
    // Only the first varMax() + 1 variables are reported, capped at the list's size: with varMax()
    // 4 and ten variables, five are written; with varMax() -1 the list is "[]".
    const qsizetype variables = std::min<qsizetype>(state.varMax() + 1, state.vars().size());
    out.writeList(state.vars().constData(), variables, [&](const Variable& v) {
        out.write(u"{\"name\": "_s);
        out.writeString(v.name);
        out.write(u", \"value\": %1}"_s.arg(jsonNumber(v.value)));
    });
    out.write(u",\n  \"varmax\": %1,\n  \"messages\": "_s.arg(state.varMax()));
    out.writeList(input.messages.constData(), input.messages.size(),
                  [&](const MessageBoxRequest& box) {
                      out.write(u"{\"title\": %1, \"prompt\": "_s.arg(jsonString(box.title)));
                      out.writeString(box.prompt);
                      out.write(u"}"_s);
                  });
    out.write(u",\n  \"open_streams\": [%1],\n"_s.arg(streams.join(u", "_s)));
    out.write(u"  \"encoding\": %1\n}\n"_s.arg(jsonString(encodingName(input.encoding))));
}

QByteArray jsonReport(const ReportInput& input)
{
    QByteArray report;
    // Collects every piece into one byte array, for callers that want the whole report at once.
    writeJsonReport(input, [&report](QByteArrayView piece) { report += piece; });
    return report;
}

} // namespace tarnwick::cli
