// SPDX-License-Identifier: GPL-3.0-or-later
// trace_fuzz.cpp: any bytes as a quest, run with a trace: start-up, every button, New game.
// Lines come from the file, from what the game kept of it and after jumps through its index
// of label lines; whichever way, every line traced must be the line of that number in the
// file, and every label line a search reports found must be a label line for its label.
#include "fuzz_support.h"
#include "interpreter/label_index.h"
#include "interpreter/run_tracer.h"
#include "interpreter/silent_host.h"
#include "interpreter/streams.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace tarnwick;
using namespace tarnwick::fuzz;
using namespace Qt::Literals::StringLiterals;

namespace {

class CheckingTracer : public RunTracer
{
public:
    CheckingTracer(const QString& path, const QStringList& lines) : m_path(path), m_lines(lines) {}

    void lineRun(const QString& file, qint64 line, QStringView text) override
    {
        REQUIRE(file == m_path);
        REQUIRE(line >= 1 && line <= m_lines.size());
        REQUIRE(m_lines[line - 1] == text);
    }
    void labelSearched(const QString& file, QStringView label, std::optional<qint64> line) override
    {
        REQUIRE(file == m_path);
        if (!line)
            return;
        REQUIRE(*line >= 1 && *line <= m_lines.size());
        REQUIRE(labelForm(m_lines[*line - 1]) == wantedLabelForm(label));
    }

private:
    QString m_path;
    QStringList m_lines;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path =
        writeFile(u"trace.qst"_s, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QStringList lines; // as a reader of the whole file from its first line sees them
    LineReader reader;
    REQUIRE(reader.open(path));
    while (!reader.atEnd())
        lines.append(reader.readLine().text);
    CheckingTracer tracer(path, lines);
    SilentHost host;
    playEveryButton(host, path, &tracer);
    return 0;
}
