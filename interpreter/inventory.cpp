// inventory.cpp: the reader's items.
// Rows 0..InvMax are items, in the order they were first gained; at least one blank row
// always follows them. A row's item number is its count.
#include "game.h"
#include "text_helpers.h"

namespace tarnwick {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString pieces = u"шт. "_s;
const QString gainedTitle = u"Ты получил предмет"_s;
const QString gainedPrompt = u"Ты получил "_s;
const QString lostTitle = u"Ты отдал предмет"_s;
const QString lostPrompt = u"Ты отдал "_s;
const QString lostEverythingPrompt = u"Ты отдал всё!!!"_s;
const QString lostEverythingTitle = u"НЕ-Е-ЕТ !!!"_s;
const QString lostAllOfPrompt = u"Ты отдал все "_s;

// "count, name" or "name" alone.
struct ItemArgument
{
    bool hasCount;
    QString head; // the count text, before the first comma
    QString tail; // the name: after the first comma, or the whole argument
    explicit ItemArgument(QStringView text)
    {
        const qsizetype pos = InStr(text, u",");
        hasCount = pos > 0;
        head = Left(text, pos - 1);
        tail = Right(text, Len(text) - pos);
    }
    // How the messages name the amount of this statement.
    QString amount() const { return hasCount ? head + pieces : u"1"_s + pieces; }
};

} // namespace

QString namePart(const QString& rowText)
{
    return Mid(rowText, InStr(rowText, u".") + 1);
}

int Game::findRow(const QString& key, qint32 atLeast) const
{
    // Rows 0..InvMax + 1 are read; the last is the blank row, whose name part never equals
    // a key. Returns the first row whose name part, upper-cased, is key and whose count is
    // at least atLeast, or InvMax + 1 when there is none.
    const QList<InventoryRow>& rows = m_state.rows;
    for (int i = 0; i <= m_state.InvMax && i < rows.size(); ++i)
        if (rows[i].count >= atLeast && UCase(namePart(rows[i].text)) == key)
            return i;
    return m_state.InvMax + 1;
}

void Game::GainItem(const QString& text)
{
    const ItemArgument item(text);
    const int row = findRow(u" "_s + UCase(item.tail));
    if (row > m_state.InvMax) {
        m_state.InvMax = row;
        m_state.rows.insert(
            row, item.hasCount ? InventoryRow{item.head + pieces + item.tail, CLng(Val(item.head))}
                               : InventoryRow{u"1"_s + pieces + text, 1});
    } else {
        InventoryRow& held = m_state.rows[row];
        // Counts stay within 32 bits: a sum beyond that stops at the end of the range.
        held.count = CLng(double(held.count) + (item.hasCount ? Val(item.head) : 1.0));
        held.text = CStr(held.count) + pieces + item.tail;
    }
    message({gainedPrompt + item.amount() + item.tail, gainedTitle});
}

void Game::LoseItem(const QString& text)
{
    const ItemArgument item(text);
    const int row = findRow(u" "_s + UCase(item.tail));
    if (row > m_state.InvMax)
        return;
    InventoryRow& held = m_state.rows[row];
    held.count = CLng(double(held.count) - (item.hasCount ? Val(item.head) : 1.0));
    held.text = CStr(held.count) + pieces + item.tail;
    if (held.count <= 0) {
        m_state.rows.removeAt(row);
        --m_state.InvMax;
    }
    message({lostPrompt + item.amount() + item.tail, lostTitle});
}

void Game::LoseAll(const QString& text)
{
    const int row = findRow(UCase(text));
    if (row > m_state.InvMax) {
        removeItemRows();
        message({lostEverythingPrompt, lostEverythingTitle});
        return;
    }
    m_state.rows.removeAt(row);
    --m_state.InvMax;
    message({lostAllOfPrompt + Right(text, Len(text) - InStr(text, u",")), lostTitle});
}

void Game::ClearInventory()
{
    removeItemRows();
    m_state.rows.insert(0, InventoryRow{});
}

void Game::removeItemRows()
{
    // Row 0 removed InvMax + 1 times: the blank rows after the items stay.
    m_state.rows.remove(0, std::min<qsizetype>(m_state.InvMax + 1, m_state.rows.size()));
    m_state.InvMax = -1;
}

} // namespace tarnwick
