// SPDX-License-Identifier: GPL-3.0-or-later
// statement_text.cpp: startsWithKeyword and the statement normaliser.
// A clean zone of a pass never holds that pass's pair. Deleting a blank never creates a
// pair of any pass that did not stand next to it before, so a zone stays clean when a blank
// inside it is deleted; only its ends can change.
#include "interpreter/statement_text.h"

#include "interpreter/text_places.h"
#include "interpreter/upper_case.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tarnwick {

namespace {

constexpr QChar blank = u' ';

struct Pass
{
    QChar first;
    QChar second;
    int blankAt; // which of the two characters is the blank that the replacement drops
};

// Every replacement is two characters to one: it drops one blank.
constexpr Pass passes[3] = {
    {u' ', u' ', 1}, // "  " -> " "
    {u',', u' ', 1}, // ", " -> ","
    {u' ', u',', 0}, // " ," -> ","
};

constexpr char16_t stopKeyword[] = u"PRINT";
constexpr int singleReplacementRounds = 8;

} // namespace

bool startsWithKeyword(QStringView text, QStringView keyword)
{
    const qsizetype n = keyword.size() + 2;
    if (text.size() < n || text[0] != blank || text[n - 1] != blank)
        return false;
    for (qsizetype i = 0; i < keyword.size(); ++i)
        if (upperCase(text[i + 1]) != keyword[i])
            return false;
    return true;
}

LineStatements::LineStatements(QStringView line) : m_text(withoutComment(line)) {}

bool LineStatements::next()
{
    if (m_done)
        return false;
    m_first.reset();
    m_text.normalise();
    m_before = m_restBefore;
    m_knownIf = startsWithKeyword(m_text.view(), u"IF");
    const qsizetype amp = m_knownIf ? -1 : m_text.firstAmpersand();
    if (amp < 0) {
        m_part = m_split ? StatementPart::Last : StatementPart::Whole;
        m_done = true;
        return true;
    }
    // The first part holds no "&", so its own Execute only pads and normalises it.
    m_first.emplace(m_text.view().first(amp));
    m_first->normalise();
    m_restBefore += nonBlankCount(m_text.view().first(amp)) + 1; // the part and its "&"
    m_text.keepAfter(amp);
    m_part = StatementPart::First;
    m_split = true;
    m_knownIf = false;
    return true;
}

void LineStatements::continueWith(qsizetype from)
{
    m_restBefore = m_before + nonBlankCount(m_text.view().first(from));
    // The character before the consequent, a blank, becomes its leading padding blank.
    m_text.keepAfter(from - 1);
    m_split = false;
    m_done = false;
}

StatementText::StatementText(QStringView text) : m_buffer(text.size() + 3, Qt::Uninitialized)
{
    // Room for the blank that keepAfter appends, which an "if" with a consequent always needs.
    m_buffer.truncate(text.size() + 2);
    QChar* d = m_buffer.data();
    d[0] = blank;
    std::copy(text.begin(), text.end(), d + 1);
    d[text.size() + 1] = blank;
}

void StatementText::normalise()
{
    // Only a text just made is looked through whole: the rest of a long line after an "&"
    // relies on its clean zones, so that a line of many parts costs its length once.
    const bool fresh = std::exchange(m_fresh, false);
    if (fresh ? normalisedAtOnce() : normalisedAtEnds())
        return;
    for (int pass = 0; pass < 3; ++pass)
        replaceUntil(pass);
}

bool StatementText::normalisedAtOnce()
{
    // Most statements hold no pair of any pass (nothing changes) or are blanks alone (the
    // first pass leaves one blank, and no "print" can stop it).
    const char16_t* text = reinterpret_cast<const char16_t*>(m_buffer.constData()) + m_offset;
    const qsizetype n = size();
    qsizetype firstNonBlank = 0;
    while (firstNonBlank < n && text[firstNonBlank] == u' ')
        ++firstNonBlank;
    if (firstNonBlank == n) {
        m_buffer.truncate(m_offset + std::min<qsizetype>(n, 1));
    } else {
        // "  ", " ," and ", ": the pairs of the three passes
        for (qsizetype i = 0; i + 1 < n; ++i) {
            const char16_t c = text[i];
            if (c > u',') // neither a blank nor a comma, as most characters are
                continue;
            const char16_t next = text[i + 1];
            if ((c == u' ' && (next == u' ' || next == u',')) || (c == u',' && next == u' '))
                return false;
        }
    }
    for (CleanZone& zone : m_clean)
        zone = {0, size()};
    return true;
}

bool StatementText::normalisedAtEnds()
{
    // The rest of a text kept after an index, when every pass found no pair in all of it
    // but its two ends (the consequent of an "if" in a line that needed no replacement):
    // only a pair at its start or at its end can be left. Most often that is the blank
    // appended after the blank that ended the text: the first pass drops it with one
    // replacement, and that leaves no pair of any pass (the stop keyword then changes
    // nothing), so the text loses its last blank and is done.
    const qsizetype n = size();
    if (n < 4)
        return false;
    for (const CleanZone& zone : m_clean)
        if (zone.from > 1 || zone.to < n - 1)
            return false;
    const QChar* text = m_buffer.constData() + m_offset;
    const auto pairAt = [text](qsizetype j) {
        const QChar c = text[j];
        const QChar next = text[j + 1];
        return (c == blank && (next == blank || next == u',')) || (c == u',' && next == blank);
    };
    if (pairAt(0))
        return false;
    if (pairAt(n - 2)) {
        if (text[n - 2] != blank || text[n - 1] != blank)
            return false;
        // Every pair of the shorter text starting after 0 lies inside the clean zones.
        m_buffer.truncate(m_offset + n - 1);
    }
    for (CleanZone& zone : m_clean)
        zone = {0, size()};
    return true;
}

void StatementText::replaceUntil(int pass)
{
    const Pass& pair = passes[pass];
    qsizetype from = 0;
    // One replacement at a time keeps the clean zones exact and costs little while the
    // pairs are few and near the ends; many pairs go through the sweep, which is linear.
    for (int round = 0;; ++round) {
        if (round == singleReplacementRounds) {
            sweep(pass, from);
            return;
        }
        const qsizetype p = findPair(pass, from);
        if (p < 0) {
            m_clean[pass] = {0, size()}; // every earlier round found the first pair
            return;
        }
        deleteBlank(p + pair.blankAt);
        // Nothing before p changed, so no pair starts before p - 1 now.
        if (startsWithKeyword(view(), stopKeyword)) {
            CleanZone& zone = m_clean[pass];
            zone = zone.from <= p ? CleanZone{0, std::max(zone.to, p)} : CleanZone{0, p};
            return;
        }
        from = std::max<qsizetype>(p - 1, 0);
    }
}

void StatementText::sweep(int pass, qsizetype from)
{
    // The same rounds as replaceUntil, as one stack pass: the output [0, w) never holds a
    // pair, so after each character read the only possible first pair is its top two.
    const Pass& pair = passes[pass];
    QChar* text = m_buffer.data() + m_offset;
    const qsizetype n = size();
    const auto stopped = [&](qsizetype w, qsizetype unread) {
        QChar head[7];
        qsizetype k = 0;
        for (qsizetype i = 0; i < w && k < 7; ++i)
            head[k++] = text[i];
        for (qsizetype i = unread; i < n && k < 7; ++i)
            head[k++] = text[i];
        return startsWithKeyword(QStringView(head, k), stopKeyword);
    };
    qsizetype w = from;
    qsizetype r = from;
    qsizetype deletions = 0;
    bool stop = false;
    while (r < n && !stop) {
        text[w++] = text[r++];
        while (w >= 2 && text[w - 2] == pair.first && text[w - 1] == pair.second) {
            if (pair.blankAt == 0)
                text[w - 2] = text[w - 1];
            --w;
            ++deletions;
            if (stopped(w, r)) {
                stop = true;
                break;
            }
        }
    }
    if (r < n)
        std::memmove(static_cast<void*>(text + w), text + r, size_t(n - r) * sizeof(QChar));
    m_buffer.resize(m_offset + w + (n - r));
    afterSweep(pass, stop ? std::optional<qsizetype>(w) : std::nullopt, n, deletions);
}

void StatementText::afterSweep(int pass, std::optional<qsizetype> stoppedAt, qsizetype oldSize,
                               qsizetype deletions)
{
    for (int other = 0; other < 3; ++other) {
        CleanZone& zone = m_clean[other];
        if (other == pass)
            zone = stoppedAt ? CleanZone{0, std::max<qsizetype>(*stoppedAt - 1, 0)}
                             : CleanZone{0, size()};
        else if (zone.from == 0 && zone.to == oldSize)
            zone = {0, size()}; // a text with no pair gets none by losing blanks
        else if (zone.to - deletions > zone.from)
            zone.to -= deletions; // every deletion may have been in front of its end
        else
            zone = {};
    }
}

qsizetype StatementText::findPair(int pass, qsizetype from) const
{
    const Pass& pair = passes[pass];
    const CleanZone& zone = m_clean[pass];
    const QChar* text = m_buffer.constData() + m_offset;
    const qsizetype last = size() - 1; // a pair starts before the last character
    auto scan = [&](qsizetype begin, qsizetype end) -> qsizetype {
        for (qsizetype j = begin; j < end; ++j)
            if (text[j] == pair.first && text[j + 1] == pair.second)
                return j;
        return -1;
    };
    // Pairs starting in [zone.from, zone.to - 1) lie wholly inside the zone.
    const qsizetype skipFrom = zone.from;
    const qsizetype skipTo = std::max(zone.to - 1, zone.from);
    if (from < skipFrom) {
        const qsizetype p = scan(from, std::min(skipFrom, last));
        if (p >= 0)
            return p;
    }
    return scan(std::max(from, skipTo), last);
}

void StatementText::deleteBlank(qsizetype at)
{
    Q_ASSERT(m_buffer[m_offset + at] == blank);
    // Move whichever side is shorter: edits happen near the two ends of a long text.
    if (at < size() - at) {
        QChar* base = m_buffer.data() + m_offset;
        std::memmove(static_cast<void*>(base + 1), base, size_t(at) * sizeof(QChar));
        ++m_offset;
    } else {
        m_buffer.remove(m_offset + at, 1);
    }
    for (CleanZone& zone : m_clean) {
        if (zone.from > at)
            --zone.from;
        if (zone.to > at)
            --zone.to;
    }
}

QString StatementText::take()
{
    if (m_offset > 0) // most texts still begin where they were made
        m_buffer.remove(0, m_offset);
    m_offset = 0;
    for (CleanZone& zone : m_clean)
        zone = {};
    return std::move(m_buffer);
}

void StatementText::keepAfter(qsizetype amp)
{
    // A text with no pair of any pass that ends with a blank: the rest, padded, would end
    // with two blanks, and normalising it would drop the last one and change nothing else
    // unless its leading blank made a pair. Then that blank is not appended at all.
    const qsizetype n = size();
    const QChar* text = m_buffer.constData() + m_offset;
    bool clean =
        text[n - 1] == blank && (amp + 1 == n || (text[amp + 1] != blank && text[amp + 1] != u','));
    for (const CleanZone& zone : m_clean)
        clean = clean && zone.from <= 0 && zone.to >= n;
    // The "&" itself becomes the leading padding blank; the trailing one is appended.
    m_buffer[m_offset + amp] = blank;
    m_offset += amp;
    if (clean) {
        for (CleanZone& zone : m_clean)
            zone = {0, size()};
        return;
    }
    const qsizetype oldEnd = size();
    m_buffer.append(blank);
    for (CleanZone& zone : m_clean) {
        zone.from = std::max<qsizetype>(zone.from - amp, 1);
        zone.to = std::min(zone.to - amp, oldEnd);
        if (zone.to < zone.from)
            zone = {};
    }
}

} // namespace tarnwick
