// SPDX-License-Identifier: GPL-3.0-or-later
// text_places.cpp: counting non-blank characters, and the columns they stand at.
#include "interpreter/text_places.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr QChar blank = u' ';

} // namespace

qsizetype nonBlankCount(QStringView text)
{
    return text.size() - std::count(text.begin(), text.end(), blank);
}

qsizetype LineColumns::column(qsizetype nonBlank) const
{
    if (nonBlank < 0)
        return 0;
    // m_nonBlanks always counts the non-blank characters before m_column.
    while (m_nonBlanks > nonBlank && m_column > 0)
        if (m_line[--m_column] != blank)
            --m_nonBlanks;
    for (; m_column < m_line.size(); ++m_column) {
        if (m_line[m_column] == blank)
            continue;
        if (m_nonBlanks == nonBlank)
            return m_column;
        ++m_nonBlanks;
    }
    return m_line.size();
}

Columns LineColumns::of(NonBlankPlace place) const
{
    const qsizetype from = column(place.at);
    if (place.length <= 0)
        return {from, from};
    return {from, std::min(column(place.at + place.length - 1) + 1, m_line.size())};
}

} // namespace tarnwick
