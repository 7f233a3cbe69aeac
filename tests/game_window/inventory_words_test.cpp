// SPDX-License-Identifier: GPL-3.0-or-later
// The inventory in a screen reader's words: what a turn gained and lost, what it holds, and
// every count with its word in the form Russian gives it.
#include "game_window/inventory_words.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace Qt::Literals::StringLiterals;

namespace {

using Rows = QList<InventoryRow>;
const InventoryRow blank{};

} // namespace

// The word's form follows the count's last two digits: a final 1 gives "штука", a final 2 to 4
// gives "штуки", and anything else gives "штук". Endings 11 to 14 always take "штук", so 111 and
// 112 do, while 101 and 1002 do not. Negative counts are judged by their digits alone: -1 reads
// "штука" and -13 reads "штук".
TEST(InventoryWords, ACountTakesTheFormOfItsLastDigits)
{
    struct Case
    {
        // A 64-bit count holds 4294967295, the gap between the smallest and largest 32-bit counts
        // that the change test below produces.
        qint64 count;
        QString said;
    };
    for (const Case& c : {
             Case{0, u"0 штук"_s},
             Case{1, u"1 штука"_s},
             Case{2, u"2 штуки"_s},
             Case{4, u"4 штуки"_s},
             Case{5, u"5 штук"_s},
             Case{11, u"11 штук"_s},
             Case{12, u"12 штук"_s},
             Case{14, u"14 штук"_s},
             Case{20, u"20 штук"_s},
             Case{21, u"21 штука"_s},
             Case{22, u"22 штуки"_s},
             Case{101, u"101 штука"_s},
             Case{111, u"111 штук"_s},
             Case{112, u"112 штук"_s},
             Case{1002, u"1002 штуки"_s},
             Case{-1, u"-1 штука"_s},
             Case{-13, u"-13 штук"_s},
             Case{4294967295, u"4294967295 штук"_s},
         }) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(pieces(c.count), c.said);
    }
}

// A row's name is its text after "шт." with the trailing blank dropped, so "1шт. фонарь " reads as
// "фонарь". Rows whose names differ only in letter case are summed into one entry under the first
// row's spelling: 3 + 2 gives "Ключ, 5 штук".
TEST(InventoryWords, WhatTheInventoryHoldsOrThatItIsEmpty)
{
    struct Case
    {
        const char* what;
        Rows rows;
        QString said;
    };
    for (const Case& c : {
             // Blank rows are skipped, so a list of nothing but blanks reads the same as an empty
             // one.
             Case{"no row", {}, u"Инвентарь пуст"_s},
             Case{"blank rows only", {blank, blank}, u"Инвентарь пуст"_s},
             Case{"items, then blanks",
                  {{u"1шт. фонарь "_s, 1}, {u"2шт. хлеб "_s, 2}, blank},
                  u"В инвентаре: фонарь, 1 штука; хлеб, 2 штуки"_s},
             Case{"one item in two rows, counted once",
                  {{u"3шт. Ключ "_s, 3}, {u"2шт. КЛЮЧ "_s, 2}},
                  u"В инвентаре: Ключ, 5 штук"_s},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(inventoryContents(c.rows), c.said);
    }
}

// Each item's counts before and after are compared. A rise is told under "Получено" and a fall
// under "Потеряно". Gains come first, then losses, each in list order, joined by "; " and
// separated by ". ". When nothing differs the result is an empty string.
TEST(InventoryWords, WhatATurnGainedAndLost)
{
    struct Case
    {
        const char* what;
        Rows before;
        Rows after;
        QString told;
    };
    for (const Case& c : {
             // The lists may differ in how many blank rows they hold without that counting as a
             // change.
             Case{"nothing", {blank}, {blank, blank}, QString()},
             Case{"a new item",
                  {blank},
                  {{u"1шт. фонарь "_s, 1}, blank},
                  u"Получено: фонарь, 1 штука"_s},
             Case{"more of one",
                  {{u"2шт. ключ "_s, 2}},
                  {{u"5шт. ключ "_s, 5}},
                  u"Получено: ключ, 3 штуки"_s},
             Case{"fewer of one",
                  {{u"7шт. ключ "_s, 7}},
                  {{u"2шт. ключ "_s, 2}},
                  u"Потеряно: ключ, 5 штук"_s},
             Case{"a row gone",
                  {{u"1шт. фонарь "_s, 1}, blank},
                  {blank},
                  u"Потеряно: фонарь, 1 штука"_s},
             Case{"the same item in another letter case",
                  {{u"2шт. Ключ "_s, 2}},
                  {{u"3шт. КЛЮЧ "_s, 3}},
                  u"Получено: КЛЮЧ, 1 штука"_s},
             Case{"a row whose text changed, not its count",
                  {{u"2шт. ключ "_s, 2}},
                  {{u"два шт. ключ "_s, 2}},
                  QString()},
             Case{"gains and losses together, in the order of the lists",
                  {{u"1шт. хлеб "_s, 1}, {u"1шт. нож "_s, 1}},
                  {{u"1шт. нож "_s, 1}, {u"2шт. монета "_s, 2}, {u"1шт. шляпа "_s, 1}},
                  u"Получено: монета, 2 штуки; шляпа, 1 штука. Потеряно: хлеб, 1 штука"_s},
             Case{"counts at the ends of their range",
                  {{u"-2147483648шт. долг "_s, -2147483647 - 1}},
                  {{u"2147483647шт. долг "_s, 2147483647}},
                  u"Получено: долг, 4294967295 штук"_s},
         }) {
        // Case "a row whose text changed" shows that only the name and count matter: a different
        // prefix before "шт." with the same count tells nothing. Case "another letter case" tells
        // the gain under the after row's spelling.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(inventoryChange(c.before, c.after), c.told);
    }
}
