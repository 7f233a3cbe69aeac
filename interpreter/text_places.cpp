// SPDX-License-Identifier: GPL-3.0-or-later
// text_places.cpp: counting non-blank characters, and the columns they stand at.
#include "text_places.h"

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
    if (m_columns.empty() && !m_line.isEmpty()) {
        m_columns.reserve(size_t(nonBlankCount(m_line)));
        for (qsizetype i = 0; i < m_line.size(); ++i)
            if (m_line[i] != blank)
                m_columns.push_back(i);
    }
    if (nonBlank < 0)
        return 0;
    return size_t(nonBlank) < m_columns.size() ? m_columns[size_t(nonBlank)] : m_line.size();
}

Columns LineColumns::of(NonBlankPlace place) const
{
    const qsizetype from = column(place.at);
    if (place.length <= 0)
        return {from, from};
    return {from, std::min(column(place.at + place.length - 1) + 1, m_line.size())};
}

} // namespace tarnwick
