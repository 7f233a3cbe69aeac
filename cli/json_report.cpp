// SPDX-License-Identifier: GPL-3.0-or-later
// json_report.cpp: writing the runner's JSON by hand, so that numbers keep exactly the
// digits the interface promises.
#include "json_report.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tarnwick::cli {

using namespace Qt::Literals::StringLiterals;

QString jsonString(const QString& text)
{
    static constexpr struct
    {
        char16_t character;
        char16_t escape;
    } shortEscapes[] = {{u'"', u'"'},  {u'\\', u'\\'}, {u'\n', u'n'}, {u'\r', u'r'},
                        {u'\t', u't'}, {u'\b', u'b'},  {u'\f', u'f'}};
    const auto plain = [](QChar c) {
        return c.unicode() >= 0x20 && c != u'"' && c != u'\\' && !c.isSurrogate();
    };
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size();) {
        qsizetype run = i;
        while (run < text.size() && plain(text[run]))
            ++run;
        out += QStringView(text).sliced(i, run - i); // what needs no escape, at once
        if (run == text.size())
            break;
        const QChar c = text[run];
        const auto* e = std::find_if(std::begin(shortEscapes), std::end(shortEscapes),
                                     [c](const auto& e) { return e.character == c.unicode(); });
        if (e != std::end(shortEscapes)) {
            out += u'\\';
            out += QChar(e->escape);
        } else {
            // Control characters, and surrogates one by one, so that even a lone one stays
            // valid JSON.
            out += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
        }
        i = run + 1;
    }
    out += u'"';
    return out;
}

QString jsonNumber(float value)
{
    if (std::isnan(value))
        return u"\"nan\""_s;
    if (std::isinf(value))
        return value > 0 ? u"\"inf\""_s : u"\"-inf\""_s;
    return QString::number(double(value), 'g', 9);
}

namespace {

// A list of objects, one per line, indented inside the report's top-level object.
QString jsonList(const QStringList& items)
{
    if (items.isEmpty())
        return u"[]"_s;
    return u"[\n    "_s + items.join(u",\n    "_s) + u"\n  ]"_s;
}

QString buttonList(const GameState& state)
{
    QStringList items;
    for (const ChoiceButton& b : state.buttons)
        items += u"{\"tag\": %1, \"caption\": %2, \"enabled\": %3}"_s.arg(
            jsonString(b.tag), jsonString(b.caption), b.enabled ? u"true"_s : u"false"_s);
    return jsonList(items);
}

QString rowList(const GameState& state)
{
    QStringList items;
    for (const InventoryRow& row : state.rows())
        items += u"{\"text\": %1, \"count\": %2}"_s.arg(jsonString(row.text),
                                                        QString::number(row.count));
    return jsonList(items);
}

QString variableList(const GameState& state)
{
    QStringList items;
    for (int i = 0; i <= state.varMax() && i < state.vars().size(); ++i)
        items += u"{\"name\": %1, \"value\": %2}"_s.arg(jsonString(state.vars()[i].name),
                                                        jsonNumber(state.vars()[i].value));
    return jsonList(items);
}

QString messageList(const QList<MessageBoxRequest>& messages)
{
    QStringList items;
    for (const MessageBoxRequest& box : messages)
        items +=
            u"{\"title\": %1, \"prompt\": %2}"_s.arg(jsonString(box.title), jsonString(box.prompt));
    return jsonList(items);
}

} // namespace

QByteArray jsonReport(const ReportInput& input)
{
    const GameState& state = input.game.state();
    QStringList streams;
    for (int n : input.game.openStreams())
        streams += QString::number(n);
    QString out = u"{\n"_s;
    out += u"  \"quest\": %1,\n"_s.arg(jsonString(input.quest));
    out += u"  \"user\": %1,\n"_s.arg(jsonString(input.user));
    out += u"  \"text\": %1,\n"_s.arg(jsonString(state.screenText));
    out += u"  \"height\": %1,\n"_s.arg(state.height);
    out += u"  \"buttons\": %1,\n"_s.arg(buttonList(state));
    out += u"  \"rows\": %1,\n"_s.arg(rowList(state));
    out += u"  \"invmax\": %1,\n"_s.arg(state.invMax());
    out += u"  \"vars\": %1,\n"_s.arg(variableList(state));
    out += u"  \"varmax\": %1,\n"_s.arg(state.varMax());
    out += u"  \"messages\": %1,\n"_s.arg(messageList(input.messages));
    out += u"  \"open_streams\": [%1],\n"_s.arg(streams.join(u", "_s));
    out += u"  \"encoding\": %1\n"_s.arg(jsonString(encodingName(input.encoding)));
    out += u"}\n"_s;
    return out.toUtf8();
}

} // namespace tarnwick::cli
