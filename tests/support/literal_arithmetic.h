// SPDX-License-Identifier: GPL-3.0-or-later
// literal_arithmetic.h: an expression worked out as the rules say it, word for word: a
// model that the interpreter's own arithmetic is compared with.
#pragma once

#include "interpreter/numbers.h"
#include "interpreter/variables.h"

#include <QString>

namespace tarnwick::test::literal {

// text, upper-cased and without blanks, split at its first "+", else "-", else "*".
inline float calculate(const QString& text, VariableTable& table)
{
    using namespace Qt::Literals::StringLiterals;
    for (const QChar sign : {u'+', u'-', u'*'}) {
        const qsizetype p = text.indexOf(sign);
        if (p < 0)
            continue;
        const float right = calculate(text.sliced(p + 1), table);
        const float left = calculate(text.first(p), table);
        return sign == u'+' ? left + right : sign == u'-' ? left - right : left * right;
    }
    if (isNumber(text))
        return nearestFloat(leadingNumber(text));
    if (text == u"RND"_s)
        return table.randomFloat();
    return table.value(table.slot(text));
}

} // namespace tarnwick::test::literal
