// SPDX-License-Identifier: GPL-3.0-or-later
// run_tracer.h: what a run tells someone who follows it line by line, for a trace of the
// run. Optional: a game without a tracer reports nothing and pays nothing for it.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tarnwick {

class RunTracer
{
public:
    virtual ~RunTracer() = default;
    // A line about to run: the file its stream reads (its path as it was opened), the
    // line's number from 1, and its text as read.
    virtual void lineRun(const QString& file, qint64 line, QStringView text) = 0;
    // A label search in file for label, as the statement or the button named it: the number
    // (from 1) of the label line it stopped after, or nothing when no label line matched.
    virtual void labelSearched(const QString& file, QStringView label,
                               std::optional<qint64> line) = 0;
};

} // namespace tarnwick
