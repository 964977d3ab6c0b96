/*
 * Checks what a game publishes as it plays. Each day step sends a DayRecord to onDayRecorded, and
 * the GameLog keeps the start board and each parameter set. Seeds, reseeds and new games are
 * announced, subscriptions end when let go, and games on two threads stay apart. Listener
 * subscribes to four events and holds their Subscription handles, so its callbacks fire only while
 * it lives. Days are played through dayStep directly or through Handlers.
 * expectBoardShowsTheRecord ties each record to the board formatted after the same day. The
 * random-game test checks stock and money balances day by day.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "board.hpp"
#include "core/daystep.hpp"
#include "planning/handlers.hpp"
#include "planning/planning.hpp"

using namespace fornaval;
using namespace fornaval::test;
using enum BoardField;

namespace {

// Keeps what a game announces.
struct Listener {
    // Each callback captures this, and it stays registered only while its handle in heard lives.
    explicit Listener(GameContext& game) {
        heard.push_back(game.onNewGame([this](const GameLog& log) {
            ++games;
            // Records whether the log passed with a new-game announcement was already empty.
            logWasEmpty = log.empty();
        }));
        heard.push_back(game.onDayRecorded([this](const DayRecord& d) { days.push_back(d); }));
        heard.push_back(game.onReseeded([this](std::uint32_t word) { reseeds.push_back(word); }));
        heard.push_back(game.onSeedSet([this](std::uint32_t word) { seedsSet.push_back(word); }));
    }

    int games = 0;
    bool logWasEmpty = false;
    std::vector<DayRecord> days;
    std::vector<std::uint32_t> reseeds, seedsSet;
    std::vector<Subscription> heard;
};

// Base classes are built before members, so game exists when listener subscribes to it.
struct ListenedBoard : DistinctBoard {
    Listener listener{game};
};

TEST(DayRecord, HoldsWhatTheDayDidAtEveryNode) {
    ListenedBoard b;
    // The expected shop demands below, 2, 4 and 4, match the first argument given to seedGiving.
    const std::uint32_t seed = b.seedGiving({2, 4, 4}, 5);
    dayStep(b.game);
    ASSERT_EQ(b.listener.days.size(), 1u);
    const DayRecord& d = b.listener.days[0];
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(d.seed, seed);
    EXPECT_EQ(d.price, Money::units(100));
    EXPECT_EQ(d.pieceCost, Money::units(70));

    struct Expected {
        Node node;
        Quantity stock, onTheWay, daysLeft, ordered, shipped, wipedOut;
        std::int64_t arrived;
        bool trip;
        Quantity demand, sold;
        std::int64_t lost;
        std::int64_t revenue, purchase, orderCost, holding;  // counts
    };
    // Worked by hand. Shop 2's shipment arrives before the sales; shop 3 runs out and
    // loses one piece; the warehouse's new order replaces the 30 pieces on their way.
    // Holding: (on the way + stock) x rate x value / 365, rounded to the ten-thousandth.
    const Expected expected[] = {
        {Node::M, 110, 50, 13, 50, 50, 30, 0, true, 0, 0, 0, 0, 0, 1600000, 55233},
        {Node::N1, 19, 6, 4, 6, 6, 0, 0, true, 2, 2, 0, 2000000, 1400000, 25000, 11986},
        {Node::N2, 23, 0, 0, 0, 0, 0, 5, false, 4, 4, 0, 4000000, 2800000, 0, 11027},
        {Node::N3, 0, 8, 4, 8, 8, 0, 0, true, 4, 3, 1, 3000000, 2100000, 25000, 3836},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(info(e.node).label);
        const NodeDay& r = d.node(e.node);
        EXPECT_EQ(r.stock, e.stock);
        EXPECT_EQ(r.onTheWay, e.onTheWay);
        EXPECT_EQ(r.daysLeft, e.daysLeft);
        EXPECT_EQ(r.ordered, e.ordered);
        EXPECT_EQ(r.shipped, e.shipped);
        EXPECT_EQ(r.wipedOut, e.wipedOut);
        EXPECT_EQ(r.arrived, e.arrived);
        EXPECT_EQ(r.tripStarted, e.trip);
        EXPECT_EQ(r.demand, e.demand);
        EXPECT_EQ(r.sold, e.sold);
        EXPECT_EQ(r.lost, e.lost);
        EXPECT_EQ(r.revenue.count(), e.revenue);
        EXPECT_EQ(r.purchase.count(), e.purchase);
        EXPECT_EQ(r.orderCost.count(), e.orderCost);
        EXPECT_EQ(r.holding.count(), e.holding);
        // The first day's totals are the day's own amounts.
        EXPECT_EQ(r.revenueTotal.count(), e.revenue);
        EXPECT_EQ(r.orderCostTotal.count(), e.orderCost);
        EXPECT_EQ(r.holdingTotal.count(), e.holding);
    }
    EXPECT_EQ(d.unshipped, 0);
    // Traced: 9 pieces sold at 100 gives 9000000, and bought at 70 gives 6300000. Order costs are
    // 1600000 + 25000 + 25000 = 1650000, holding sums to 82082, and the profit is 9000000 -
    // 6300000 - 1650000 - 82082 = 967918.
    EXPECT_EQ(d.totals.revenue.count(), 9000000);
    EXPECT_EQ(d.totals.purchase.count(), 6300000);
    EXPECT_EQ(d.totals.orderCost.count(), 1650000);
    EXPECT_EQ(d.totals.holding.count(), 82082);
    EXPECT_EQ(d.profit.count(), 967918);
    EXPECT_EQ(b[Profitto], "96,79");  // the board rounds the same profit to the hundredth
}

TEST(DayRecord, ShortageRuleAndWhatItDidNotShip) {
    Board b;
    Listener l(b.game);
    // With venditemax 0, the outcome of the day turns on the warehouse's 10 pieces and the three
    // orders of 6.
    b.set({{ParamField::venditemax, "0"}});
    b.set({{Pos_M, "10"}, {ordine_N1, "6"}, {ordine_N2, "6"}, {ordine_N3, "6"}});
    dayStep(b.game);
    ASSERT_EQ(l.days.size(), 1u);
    const DayRecord& d = l.days[0];
    // Shops are served in order. N1 gets its 6, N2 gets the remaining 4, and N3 gets nothing and
    // starts no trip, so it pays no order cost. The unshipped 8 is N2's missing 2 plus N3's 6.
    const std::pair<Quantity, bool> shipped[] = {{6, true}, {4, true}, {0, false}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(d.node(kShops[i]).ordered, 6) << i;
        EXPECT_EQ(d.node(kShops[i]).shipped, shipped[i].first) << i;
        EXPECT_EQ(d.node(kShops[i]).tripStarted, shipped[i].second) << i;
    }
    EXPECT_EQ(d.unshipped, 8);
    EXPECT_EQ(d.node(Node::N3).orderCost, Money());
    EXPECT_EQ(d.node(Node::M).stock, 0);
}

// The pieces a dispatch wipes out: those still travelling to the node, whatever the
// dispatch ships (nothing, when the warehouse is empty); none once they have arrived.
TEST(DayRecord, PiecesADispatchWipesOutOnTheirWay) {
    struct Case {
        const char* what;
        std::vector<std::pair<BoardField, const char*>> board;
        Node node;
        Quantity wipedOut, shipped;
    };
    const Case cases[] = {
        {"a shop order over a shipment 3 days out", {{inv_N1, "9"}, {gg_N1, "3"}, {ordine_N1, "14"}}, Node::N1, 9, 14},
        {"a shop order on the day its shipment arrives",
         {{inv_N2, "9"}, {gg_N2, "1"}, {ordine_N2, "14"}},
         Node::N2,
         0,
         14},
        {"the empty warehouse's zero dispatch",
         {{Pos_M, "0"}, {inv_N3, "7"}, {gg_N3, "2"}, {ordine_N3, "5"}},
         Node::N3,
         7,
         0},
        {"a factory order over one on its way", {{inv_M, "40"}, {gg_M, "2"}, {ordine_M, "218"}}, Node::M, 40, 218},
        {"no order, nothing replaced", {{inv_N1, "9"}, {gg_N1, "3"}}, Node::N1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board b;
        Listener l(b.game);
        b.set({{ParamField::venditemax, "0"}});
        for (const auto& [field, text] : c.board) b.fields.setText(field, text);
        dayStep(b.game);
        ASSERT_EQ(l.days.size(), 1u);
        // Only the node named by the case may lose pieces; every other node must report none wiped
        // out.
        EXPECT_EQ(l.days[0].node(c.node).wipedOut, c.wipedOut);
        EXPECT_EQ(l.days[0].node(c.node).shipped, c.shipped);
        for (Node other : kNodes) {
            if (other != c.node) {
                EXPECT_EQ(l.days[0].node(other).wipedOut, 0) << info(other).label;
            }
        }
    }
}

TEST(DayRecord, NoneForARefusedOrFailedDay) {
    // Each case must stop calcoloClick before any record. Day 200 is already the default durata,
    // then there is an unreadable order, anno 0, and a trip time that is not an integer. Exactly
    // one error or message is shown.
    const std::vector<std::pair<std::string, std::function<void(Board&)>>> cases = {
        {"day 200",
         [](Board& b) {
             b.set({{giorno, "200"}});
         }},
        {"bad order",
         [](Board& b) {
             b.set({{ordine_N2, "abc"}});
         }},
        {"anno 0",
         [](Board& b) {
             b.set({{ParamField::anno, "0"}});
         }},
        {"bad trip time",
         [](Board& b) {
             b.set({{viaggio_N, "5,0"}});
         }},
    };
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        Board b;
        Listener l(b.game);
        prepare(b);
        // Going through the handler puts the refusal or error into services, where the last check
        // counts it.
        Handlers(b.game).calcoloClick();
        EXPECT_TRUE(l.days.empty());
        EXPECT_TRUE(b.game.log().empty());
        EXPECT_EQ(b.services.errors.size() + b.services.messages.size(), 1u);
    }
}

// A listener hears for as long as it holds its subscription. One let go while an event
// is being told hears no more of it, one that joins then hears from the next event on,
// and a handle may outlive its game.
TEST(GameEvents, AListenerHearsForAsLongAsItHoldsItsSubscription) {
    std::vector<std::string> heard;
    const auto listener = [&heard](std::string name) {
        return [&heard, name](std::uint32_t word) { heard.push_back(name + " " + std::to_string(word)); };
    };
    Subscription outliving;
    {
        Board b;
        Subscription a = b.game.onSeedSet(listener("a"));
        Subscription c, d;
        bool joined = false;
        // Listeners are told in the order they subscribed. During seed 1 this listener drops c,
        // registered after it, so c hears nothing. d, which joins during seed 1, first hears seed
        // 2.
        const Subscription second = b.game.onSeedSet([&](std::uint32_t word) {
            heard.push_back("b " + std::to_string(word));
            c.reset();
            if (!joined) d = b.game.onSeedSet(listener("d"));
            joined = true;
        });
        c = b.game.onSeedSet(listener("c"));
        b.game.setSeed(1);
        Subscription moved = std::move(a);
        b.game.setSeed(2);
        moved.reset();
        b.game.setSeed(3);
        // d is moved into a handle that outlives the Board, and resetting it after the game is
        // gone must do nothing.
        outliving = std::move(d);
    }
    outliving.reset();
    EXPECT_EQ(heard, (std::vector<std::string>{"a 1", "b 1", "a 2", "b 2", "d 2", "b 3", "d 3"}));
}

// A queued clock word (a replay's clock line) is taken by the next reseed only: a
// "casuali" game that kept it would reseed to it every day, and draw day 1's demand
// again and again (the fault this pins).
TEST(DayRecord, SeedIsTheWordBeforeTheDrawsAfterAnyReseed) {
    // The clock gives 777, 888, 999 and 1111 to successive reseeds. Day 1 is fisse and keeps seed
    // 5. Days 2 and 3 take 777 and 888. Day 4 takes the queued 4242. Days 5 and 6 go back to the
    // clock at 999 and 1111. Only the explicit setSeed counts as a seed set.
    Board b(std::make_unique<ListClock>(std::vector<std::uint32_t>{777, 888, 999, 1111}));
    Listener l(b.game);
    b.game.setSeed(5);
    dayStep(b.game);  // fisse: no reseed
    b.set({{ParamField::TipoVendite, "casuali"}});
    dayStep(b.game);
    dayStep(b.game);
    b.game.queueClockWord(4242);
    for (int day = 4; day <= 6; ++day) dayStep(b.game);
    std::vector<std::uint32_t> seeds;
    for (const DayRecord& d : l.days) seeds.push_back(d.seed);
    EXPECT_EQ(seeds, (std::vector<std::uint32_t>{5, 777, 888, 4242, 999, 1111}));
    EXPECT_EQ(l.reseeds, (std::vector<std::uint32_t>{777, 888, 4242, 999, 1111}));
    EXPECT_EQ(l.seedsSet, (std::vector<std::uint32_t>{5}));
}

TEST(GameLog, KeepsTheStartAndTheParametersOfEachDay) {
    ListenedBoard b;
    Handlers h(b.game);
    // The log's start keeps this seed and the board as it stood before the first day.
    b.game.setSeed(99);
    const std::string startStock = b[Pos_N1];
    h.calcoloClick();
    b.set({{ParamField::R_pezzo, "120"}});  // changed through "Vedi Dati"
    h.calcoloClick();
    h.calcoloClick();

    const GameLog& log = b.game.log();
    ASSERT_EQ(log.days().size(), 3u);
    EXPECT_EQ(log.start().seed, 99u);
    EXPECT_EQ(log.start().board[idx(Pos_N1)], startStock);
    EXPECT_EQ(log.start().board[idx(ordine_M)], "50");
    // A parameter set is stored only when the parameters change, so three days share two sets. Day
    // 3 points to set 1, and day 2's price already reflects R_pezzo 120.
    ASSERT_EQ(log.parameterSets().size(), 2u);
    EXPECT_EQ(log.parametersOf(log.days()[0])[ParamField::R_pezzo], "100");
    EXPECT_EQ(log.parametersOf(log.days()[1])[ParamField::R_pezzo], "120");
    EXPECT_EQ(log.days()[2].parameters, 1u);
    EXPECT_EQ(log.days()[1].price, Money::units(120));

    // A new simulation empties it and tells the observers.
    h.NuovaClick();
    EXPECT_TRUE(b.game.log().empty());
    EXPECT_EQ(b.listener.games, 1);
    EXPECT_TRUE(b.listener.logWasEmpty);
}

// The automatic run records days 1 to 200 in order, and the final Profitto is formatted from the
// last record's profit.
TEST(GameLog, TheAutomaticRunRecordsEveryDay) {
    Board b;
    Listener l(b.game);
    Handlers(b.game).AutomaticoClick();
    ASSERT_EQ(l.days.size(), 200u);
    EXPECT_EQ(b.game.log().days().size(), 200u);
    for (std::size_t i = 0; i < l.days.size(); ++i) ASSERT_EQ(l.days[i].day, static_cast<Quantity>(i + 1));
    EXPECT_EQ(b[Profitto], profitText(l.days.back().profit));
}

// The board after a day, formatted from the record alone.
void expectBoardShowsTheRecord(const Board& b, const DayRecord& d) {
    EXPECT_EQ(b[giorno], quantityText(d.day));
    EXPECT_EQ(b[Profitto], profitText(d.profit));
    Quantity shopStock = 0;
    std::int64_t soldToday = 0;
    for (Node n : kNodes) {
        const NodeInfo& node = info(n);
        const NodeDay& r = d.node(n);
        SCOPED_TRACE(node.label);
        EXPECT_EQ(b[node.stock], quantityText(r.stock));
        EXPECT_EQ(b[node.onTheWay], quantityText(r.onTheWay));
        EXPECT_EQ(b[node.daysLeft], quantityText(r.daysLeft));
        EXPECT_EQ(b[node.orderCost], moneyText(r.orderCostTotal));
        EXPECT_EQ(b[node.holdingCost], moneyText(r.holdingTotal));
        if (!node.isShop) continue;
        EXPECT_EQ(b[node.demand], quantityText(r.demand));
        EXPECT_EQ(b[node.revenue], moneyText(r.revenueTotal));
        EXPECT_EQ(b[node.purchase], moneyText(r.purchaseTotal));
        shopStock += r.stock;
        soldToday += r.sold;
    }
    EXPECT_EQ(b[Pos_TN], quantityText(shopStock));
    EXPECT_EQ(b[Ven_TN], std::to_string(soldToday));
    EXPECT_EQ(b[Ric_TN], moneyText(d.totals.revenue));
    EXPECT_EQ(b[Acq_TN], moneyText(d.totals.purchase));
    EXPECT_EQ(b[Ord_TN], moneyText(d.totals.orderCost));
    EXPECT_EQ(b[Mant_TN], moneyText(d.totals.holding));
}

// Random games with random orders, trip times and prices: the records agree with the
// board and with themselves after every day.
TEST(DayRecord, InvariantsOnRandomGames) {
    // A fixed-seed linear congruential generator makes every run the same. The shift keeps the
    // higher bits, whose period is longer than the low ones'.
    std::uint32_t rng = 12345;
    const auto next = [&rng](std::uint32_t below) {
        rng = rng * 1664525u + 1013904223u;
        return (rng >> 8) % below;
    };
    for (int game = 0; game < 25; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        Board b;
        b.game.setSeed(static_cast<std::uint32_t>(game) * 7919u);
        b.set({{Pos_M, std::to_string(next(300)).c_str()},
               {Pos_N1, std::to_string(next(30)).c_str()},
               {Pos_N2, std::to_string(next(30)).c_str()},
               {Pos_N3, std::to_string(next(30)).c_str()},
               {Viaggio_M, std::to_string(next(16)).c_str()},
               {viaggio_N, std::to_string(next(7)).c_str()}});
        b.set({{ParamField::venditemax, std::to_string(next(9)).c_str()},
               {ParamField::R_pezzo, next(2) ? "99,99" : "100"},
               {ParamField::C_pezzo_M, "61,5"}});
        // Each day's balances are checked against the board texts as they stood before that day,
        // parsed by was and wasMoney.
        std::array<std::string, kBoardCount> before;
        for (std::size_t i = 0; i < kBoardCount; ++i) before[i] = b.fields.text(static_cast<BoardField>(i));
        const auto was = [&](BoardField f) { return toQuantity(before[idx(f)]); };
        const auto wasMoney = [&](BoardField f) { return toMoney(before[idx(f)]); };

        for (int day = 1; day <= 200; ++day) {
            SCOPED_TRACE("day " + std::to_string(day));
            for (Node n : kNodes)
                if (next(3) == 0) b.fields.setText(info(n).order, std::to_string(next(n == Node::M ? 250 : 20)));
            dayStep(b.game);
            const DayRecord& d = b.game.log().days().back();
            ASSERT_EQ(d.day, day);
            expectBoardShowsTheRecord(b, d);

            std::int64_t shippedToShops = 0;
            for (Node n : kShops) shippedToShops += d.node(n).shipped;
            for (Node n : kNodes) {
                const NodeInfo& node = info(n);
                const NodeDay& r = d.node(n);
                // Every demanded piece is either sold or lost.
                EXPECT_EQ(r.sold + r.lost, r.demand);
                // A shop's stock goes down by what it sold, and the warehouse's by all it shipped
                // to the shops. Arrivals add to both, and every running total is the board's
                // previous value plus the day's amount.
                const std::int64_t out = node.isShop ? r.sold : shippedToShops;
                EXPECT_EQ(was(node.stock) + r.arrived - out, r.stock) << node.label;
                EXPECT_EQ(wasMoney(node.orderCost) + r.orderCost, r.orderCostTotal);
                EXPECT_EQ(wasMoney(node.holdingCost) + r.holding, r.holdingTotal);
                if (node.isShop) {
                    EXPECT_EQ(wasMoney(node.revenue) + r.revenue, r.revenueTotal);
                    EXPECT_EQ(wasMoney(node.purchase) + r.purchase, r.purchaseTotal);
                }
            }
            // The profit is the totals' revenue less purchase, order and holding costs.
            EXPECT_EQ(d.totals.revenue - d.totals.purchase - d.totals.orderCost - d.totals.holding, d.profit);
            // The snapshot is refreshed so that the next day is measured from this one.
            for (std::size_t i = 0; i < kBoardCount; ++i) before[i] = b.fields.text(static_cast<BoardField>(i));
        }
        EXPECT_EQ(b.game.log().days().size(), 200u);
    }
}

// A whole session at the windows, headless: start-up, parameters, typed orders, the
// planning keys, a new simulation. Returns every field and every day's profit.
std::vector<std::string> playSession(const char* venditemax, const char* kind, std::uint32_t seed) {
    // Reseeds draw their words from seed, so two calls with the same arguments must give the same
    // session.
    Board b(std::make_unique<ListClock>(std::vector<std::uint32_t>{seed ^ 1u, seed ^ 2u, seed ^ 3u}));
    MemoryFields blank;
    b.fields = blank;
    b.game.reseedFromClock();
    Handlers h(b.game);
    h.FormActivate();
    b.set({{ParamField::venditemax, venditemax}, {ParamField::TipoVendite, kind}});
    // 'P' switches on the planning keys before confirming. After 40 manual days with varying N2
    // orders, 'A' runs the rest.
    h.confermaKeyPress(U'P');
    h.confermaClick();
    std::vector<std::string> seen;
    for (int day = 0; day < 40; ++day) {
        b.fields.setText(ordine_N2, std::to_string(day % 7));
        h.calcoloClick();
    }
    h.calcoloKeyPress(U'A');
    for (const DayRecord& d : b.game.log().days()) seen.push_back(std::to_string(d.profit.count()));
    h.NuovaClick();
    // The new simulation hides the marker, so 'P' is pressed again before 'a' can start the second
    // run.
    h.confermaKeyPress(U'P');
    h.confermaClick();
    h.calcoloKeyPress(U'a');
    const std::vector<std::string> board = b.snapshot();
    seen.insert(seen.end(), board.begin(), board.end());
    seen.push_back(std::to_string(b.game.seed()));
    return seen;
}

TEST(GameContext, GamesOnTwoThreadsPlayAsTheyDoOneAfterTheOther) {
    const auto first = [] { return playSession("4", "fisse", 11); };
    const auto second = [] { return playSession("9", "casuali", 29); };
    const std::vector<std::string> alone1 = first();
    const std::vector<std::string> alone2 = second();
    // The two sessions must differ, so that any mix-up between the threads would show.
    ASSERT_NE(alone1, alone2);
    // Each session builds its own Board and clock. Four rounds of running both at once must give
    // exactly the results of running them one after the other, so any state shared between games
    // would show as a mismatch.
    for (int round = 0; round < 4; ++round) {
        std::vector<std::string> together1, together2;
        std::thread t1([&] { together1 = first(); });
        std::thread t2([&] { together2 = second(); });
        t1.join();
        t2.join();
        EXPECT_EQ(together1, alone1);
        EXPECT_EQ(together2, alone2);
    }
}

}  // namespace
