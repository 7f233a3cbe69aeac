// SPDX-License-Identifier: GPL-3.0-or-later
// run_trace.cpp: writing the trace of a run.
#include "cli/run_trace.h"

#include "common/terminal_text.h"

namespace tarnwick::cli {

using namespace Qt::Literals::StringLiterals;

void TraceWriter::lineRun(const QString& file, qint64 line, QStringView text)
{
    write(u"%1:%2: %3\n"_s.arg(file, QString::number(line), text));
}

void TraceWriter::labelSearched(const QString& file, QStringView label, std::optional<qint64> line)
{
    if (line)
        write(u"%1:%2: label \"%3\" found\n"_s.arg(file, QString::number(*line), label));
    else
        write(u"%1: label \"%2\" not found: the stream stands at the end of the file\n"_s.arg(
            file, label));
}

void TraceWriter::write(const QString& text)
{
    writePrintable(m_out, text); // quest text goes to a terminal as often as not
}

} // namespace tarnwick::cli
