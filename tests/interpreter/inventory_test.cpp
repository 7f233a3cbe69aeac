// SPDX-License-Identifier: GPL-3.0-or-later
// The inventory: rows, counts and the events of "inv+", "inv-" and "invkill".
#include "support/game_fixture.h"
#include "interpreter/inventory.h"
#include "interpreter/upper_case.h"

#include <limits>
#include <random>

using namespace tarnwick;
using namespace tarnwick::test;
using namespace Qt::Literals::StringLiterals;

using InventoryTest = GameTest;

namespace {

// Keeps only the rows that hold items, indices 0 through invMax; with an empty inventory invMax is
// -1, so mid(0, 0) gives an empty list.
QList<InventoryRow> items(const Game& game)
{
    return game.state().rows().mid(0, game.state().invMax() + 1);
}

using Kind = GameEvent::Kind;

} // namespace

// Each case is a fresh game that plays its lines; its item rows must match, and the row after them
// must be blank.
TEST_F(InventoryTest, StatementsLeaveTheseRows)
{
    struct Case
    {
        QStringList lines;
        QList<InventoryRow> rows;
    };
    for (const Case& c : {
             // Names match whatever their case, and the row's text is rebuilt from the latest
             // statement. For example, "inv+ 05, name" then "inv+ NAME" gives 5 + 1 = 6 and "6шт.
             // NAME ". A count text that is not a whole number keeps its text but counts its whole
             // part ("2.5" counts 2) or nothing ("abc" counts 0). Sums past 2147483647 stay there.
             Case{{u"inv+ key"_s, u"inv+ KEY"_s}, {{u"2шт. KEY "_s, 2}}},
             Case{{u"inv+ 05, name"_s}, {{u"05шт. name "_s, 5}}},
             Case{{u"inv+ 05, name"_s, u"inv+ NAME"_s}, {{u"6шт. NAME "_s, 6}}},
             Case{{u"inv+ 3,name"_s, u"inv- name"_s}, {{u"2шт. name "_s, 2}}},
             Case{{u"inv+ 3,name"_s, u"inv- 5,name"_s}, {}},
             Case{{u"inv+ 0,zero"_s, u"inv+ -2,minus"_s},
                  {{u"0шт. zero "_s, 0}, {u"-2шт. minus "_s, -2}}},
             Case{{u"inv+ 2.5,key"_s}, {{u"2.5шт. key "_s, 2}}},
             Case{{u"inv+ 2.5,key"_s, u"inv+ key"_s}, {{u"2.5шт. key "_s, 2}, {u"1шт. key "_s, 1}}},
             Case{{u"inv+"_s}, {{u"1шт. "_s, 1}}},
             Case{{u"inv+ abc,key"_s}, {{u"abcшт. key "_s, 0}}},
             Case{{u"inv+ 4,key"_s, u"inv+ abc,key"_s}, {{u"4шт. key "_s, 4}}},
             Case{{u"inv+ a"_s, u"inv+ b"_s, u"inv+ c"_s, u"invkill b"_s},
                  {{u"1шт. a "_s, 1}, {u"1шт. c "_s, 1}}},
             Case{{u"inv+ a"_s, u"inv+ 3,b"_s, u"invkill"_s}, {}},
             Case{{u"inv+ a"_s, u"invkill zzz"_s}, {}},
             Case{{u"inv+ a"_s, u"invkill 1,a"_s}, {}},
             Case{{u"inv+ Ёлка"_s, u"inv- ёЛКА"_s}, {}},
             Case{{u"inv+ 2147483647,x"_s, u"inv+ 5,x"_s}, {{u"2147483647шт. x "_s, 2147483647}}},
             Case{{u"inv+ 1e20,x"_s}, {{u"1e20шт. x "_s, 2147483647}}},
             Case{{u"inv- 1,nothing"_s}, {}},
         }) {
        SCOPED_TRACE(c.lines.join(u" | "_s).toStdString());
        const Game& game = play(c.lines);
        EXPECT_EQ(items(game), c.rows);
        // QList::value gives a default row past the end, so this holds both when a blank row
        // follows the items and when the list ends with them.
        EXPECT_EQ(game.state().rows().value(game.state().invMax() + 1), InventoryRow{});
    }
}

// Each event carries the statement's own count text and name, not the row's. "inv- 5,меч" names 5
// though only 3 were held. "inv- nothing" finds no row and gives no event.
TEST_F(InventoryTest, EventsNameTheAmountOfTheStatement)
{
    start({u"inv+ key"_s, u"inv+ 3, Меч"_s, u"inv- 5,меч"_s, u"inv- nothing"_s, u"invkill Key"_s,
           u"invkill"_s, u"inv+"_s});
    EXPECT_EQ(host.events,
              (QList<GameEvent>{
                  {Kind::ItemGained, u"1шт. "_s, u"key "_s},
                  {Kind::ItemGained, u"3шт. "_s, u"Меч "_s},
                  {Kind::ItemLost, u"5шт. "_s, u"меч "_s}, // the row went, not the event
                  {Kind::AllOfItemLost, {}, u" Key "_s},   // the argument's own blank
                  {Kind::EverythingLost, {}, {}},
                  {Kind::ItemGained, u"1шт. "_s, {}},
              }));
}

// The count is taken when each message shows; 1, 2, 1, 0 means every change is already in the list
// by then.
TEST_F(InventoryTest, TheListChangesBeforeTheMessageShows)
{
    QList<int> itemsAtMessage;
    host.onMessage = [&] { itemsAtMessage.append(game.state().invMax() + 1); };
    start({u"inv+ a"_s, u"inv+ b"_s, u"inv- a"_s, u"invkill"_s});
    EXPECT_EQ(itemsAtMessage, (QList<int>{1, 2, 1, 0}));
}

// After invkill the emptied rows stay blank behind the item gained later. newGame runs the quest
// again, so c is back at row 0 and the reset adds one more blank row.
TEST_F(InventoryTest, BlankRowsStayAfterTheItems)
{
    start({u"inv+ a"_s, u"inv+ b"_s, u"invkill"_s, u"inv+ c"_s});
    EXPECT_EQ(state().rows(), (QList<InventoryRow>{{u"1шт. c "_s, 1}, {}}));
    game.newGame();
    EXPECT_EQ(state().rows(), (QList<InventoryRow>{{u"1шт. c "_s, 1}, {}, {}}));
}

// The inventory functions used without a game; clearInventory comes first so the table starts as
// one blank row.
TEST(InventoryRows, EachOperationChangesTheRowsAndGivesItsEvent)
{
    Inventory inventory;
    clearInventory(inventory);
    EXPECT_EQ(gainItem(inventory, u"3,Меч "), (GameEvent{Kind::ItemGained, u"3шт. "_s, u"Меч "_s}));
    EXPECT_EQ(gainItem(inventory, u"key "), (GameEvent{Kind::ItemGained, u"1шт. "_s, u"key "_s}));
    // Search keys are upper case with a leading blank. With a least count of 4 and only 3 held, no
    // row qualifies, and the answer is invMax + 1, here 2.
    EXPECT_EQ(findRow(inventory, u" МЕЧ "_s), 0);
    EXPECT_EQ(findRow(inventory, u" МЕЧ "_s, 4), 2); // too few: the blank row's index
    EXPECT_EQ(loseItem(inventory, u"nothing "), std::nullopt);
    EXPECT_EQ(loseItem(inventory, u"2,меч "), (GameEvent{Kind::ItemLost, u"2шт. "_s, u"меч "_s}));
    EXPECT_EQ(inventory.rows()[0], (InventoryRow{u"1шт. меч "_s, 1}));
    EXPECT_EQ(loseAll(inventory, u" KEY "), (GameEvent{Kind::AllOfItemLost, {}, u" KEY "_s}));
    EXPECT_EQ(loseAll(inventory, u" "), (GameEvent{Kind::EverythingLost, {}, {}}));
    EXPECT_EQ(inventory.invMax(), -1);
    EXPECT_EQ(inventory.rows(), QList<InventoryRow>{InventoryRow{}});
}

TEST(InventoryRows, TheIndexFindsWhatReadingEveryRowFinds)
{
    // Random gains and losses of a few names in both cases, with count texts that move the
    // name part (a point in the count); after each, every search answers as a scan of the
    // rows from the first does.
    const QStringList names = {u"key "_s,  u"KEY "_s,  u"ключ "_s,     u"КЛЮЧ "_s,
                               u"lamp "_s, u"rope "_s, u"5шт. key "_s, u""_s};
    const QStringList counts = {QString(), u"2,"_s, u"-1,"_s, u"0,"_s, u"2. 5,"_s, u"7. 5,"_s};
    // The model answer: the first row from 0 whose count reaches atLeast and whose upper-cased
    // name part equals the key, or invMax + 1 if none does.
    const auto scan = [](const Inventory& inventory, const QString& key, qint32 atLeast) {
        for (int i = 0; i <= inventory.invMax(); ++i) {
            const InventoryRow& row = inventory.rows()[i];
            if (row.count >= atLeast && upperCase(namePart(row.text)) == key)
                return i;
        }
        return inventory.invMax() + 1;
    };
    // A fixed seed, so a failing step comes back the same on every run.
    std::mt19937 random(11);
    Inventory inventory;
    clearInventory(inventory);
    for (int step = 0; step < 3000; ++step) {
        const QString argument = counts[random() % counts.size()] + names[random() % names.size()];
        // Three of five steps gain and one loses. The fifth empties a name, or everything for the
        // blank name, only one time in eight, so the list mostly grows.
        switch (random() % 5) {
        case 0:
        case 1:
        case 2:
            gainItem(inventory, argument);
            break;
        case 3:
            loseItem(inventory, argument);
            break;
        default:
            if (random() % 8 == 0)
                loseAll(inventory, u" "_s + names[random() % names.size()]);
        }
        for (const QString& name : names) {
            for (const QString& key :
                 {u" "_s + upperCase(name), upperCase(name), u" 5ШТ. KEY "_s}) {
                // The least value of qint32 accepts any count, negative ones included. The first
                // mismatch stops the test and names its step, key and least count.
                for (qint32 atLeast : {std::numeric_limits<qint32>::min(), 1, 3}) {
                    ASSERT_EQ(inventory.findRow(key, atLeast), scan(inventory, key, atLeast))
                        << step << " " << key.toStdString() << " " << atLeast;
                }
            }
        }
    }
}
