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

QByteArray jsonReport(const ReportInput& input)
{
    const GameState& state = input.game.state();
    QStringList buttons;
    for (const ChoiceButton& b : state.buttons)
        buttons += u"{\"tag\": %1, \"caption\": %2, \"enabled\": %3}"_s.arg(
            jsonString(b.tag), jsonString(b.caption), b.enabled ? u"true"_s : u"false"_s);
    QStringList rows;
    for (const InventoryRow& row : state.rows())
        rows += u"{\"text\": %1, \"count\": %2}"_s.arg(jsonString(row.text),
                                                       QString::number(row.count));
    QStringList vars;
    for (int i = 0; i <= state.VarMax() && i < state.Vars().size(); ++i)
        vars += u"{\"name\": %1, \"value\": %2}"_s.arg(jsonString(state.Vars()[i].Name),
                                                       jsonNumber(state.Vars()[i].Value));
    QStringList messages;
    for (const MessageBoxRequest& box : input.messages)
        messages +=
            u"{\"title\": %1, \"prompt\": %2}"_s.arg(jsonString(box.title), jsonString(box.prompt));
    QStringList streams;
    for (int n : input.game.openStreams())
        streams += QString::number(n);

    const auto list = [](const QStringList& items, const QString& indent) {
        if (items.isEmpty())
            return u"[]"_s;
        return u"[\n"_s + indent + u"  "_s + items.join(u",\n"_s + indent + u"  "_s) + u"\n"_s +
               indent + u"]"_s;
    };
    QString out = u"{\n"_s;
    out += u"  \"quest\": %1,\n"_s.arg(jsonString(input.quest));
    out += u"  \"user\": %1,\n"_s.arg(jsonString(input.user));
    out += u"  \"text\": %1,\n"_s.arg(jsonString(state.screenText));
    out += u"  \"height\": %1,\n"_s.arg(state.height);
    out += u"  \"buttons\": %1,\n"_s.arg(list(buttons, u"  "_s));
    out += u"  \"rows\": %1,\n"_s.arg(list(rows, u"  "_s));
    out += u"  \"invmax\": %1,\n"_s.arg(state.InvMax());
    out += u"  \"vars\": %1,\n"_s.arg(list(vars, u"  "_s));
    out += u"  \"varmax\": %1,\n"_s.arg(state.VarMax());
    out += u"  \"messages\": %1,\n"_s.arg(list(messages, u"  "_s));
    out += u"  \"open_streams\": [%1],\n"_s.arg(streams.join(u", "_s));
    out += u"  \"encoding\": %1\n"_s.arg(jsonString(encodingName(input.encoding)));
    out += u"}\n"_s;
    return out.toUtf8();
}

} // namespace tarnwick::cli
