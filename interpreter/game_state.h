// game_state.h: everything the game window shows, as plain data with one owner (the Game).
// The enabled buttons are always the first k; at least one blank row follows the real
// inventory rows; Vars always has VarMax + 2 slots, the last one the empty spare slot.
#pragma once

#include <QList>
#include <QString>

#include <array>

namespace tarnwick {

inline constexpr int buttonCount = 12;
inline constexpr int shortHeight = 3420; // twips: text, inventory and button rows 0 and 1
inline constexpr int tallHeight = 4620;  // twips: all four button rows

struct ChoiceButton
{
    QString tag;
    QString caption;
    bool enabled = false;
    friend bool operator==(const ChoiceButton&, const ChoiceButton&) = default;
};

struct InventoryRow
{
    QString text;
    qint32 count = 0; // the row's item number
    friend bool operator==(const InventoryRow&, const InventoryRow&) = default;
};

struct VarRec
{
    QString Name;
    float Value = 0;
    friend bool operator==(const VarRec&, const VarRec&) = default;
};

ChoiceButton freeButton(); // caption "Velmora", empty tag, disabled

// The part of a row's text after its first "." (all of it without one): what identifies
// the item. For a count without a point that is a blank, the name and its closing blank.
QString namePart(const QString& rowText);

struct GameState
{
    QString screenText; // lines end in "\r\n"
    std::array<ChoiceButton, buttonCount> buttons;
    int height = shortHeight;
    QList<InventoryRow> rows;
    int InvMax = -1;
    QList<VarRec> Vars{VarRec{}};
    int VarMax = -1;
    QString QuestPath;

    GameState();
};

} // namespace tarnwick
