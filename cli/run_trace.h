// SPDX-License-Identifier: GPL-3.0-or-later
// run_trace.h: tarnwick-run --trace: every line run and every label search, one line each,
// in the form editors jump from: "file:line: text".
#pragma once

#include "interpreter/run_tracer.h"

#include <cstdio>

namespace tarnwick::cli {

class TraceWriter : public RunTracer
{
public:
    explicit TraceWriter(std::FILE* out) : m_out(out) {}
    void lineRun(const QString& file, qint64 line, QStringView text) override;
    void labelSearched(const QString& file, QStringView label, std::optional<qint64> line) override;

private:
    void write(const QString& text);
    std::FILE* m_out;
};

} // namespace tarnwick::cli
