#include <gtest/gtest.h>

#include <vector>

#include "analysis/indicators.hpp"
#include "board.hpp"
#include "core/daystep.hpp"
#include "planning/handlers.hpp"

using namespace fornaval;
using namespace fornaval::test;

namespace {

struct ShopDay {
    Quantity demand, sold, stock, ordered;
};

// A day as the tests below describe it: one line per shop, the warehouse's stock and
// order, the prices, and the running totals of the last day where they matter.
DayRecord day(Quantity number, std::array<ShopDay, 3> shops, Quantity warehouseStock, Quantity warehouseOrder,
              Money price = Money::units(100)) {
    DayRecord d;
    d.day = number;
    d.price = price;
    d.pieceCost = Money::units(70);
    for (std::size_t i = 0; i < 3; ++i) {
        NodeDay& r = d.node(kShops[i]);
        r.demand = shops[i].demand;
        r.sold = shops[i].sold;
        r.lost = shops[i].demand - shops[i].sold;
        r.stock = shops[i].stock;
        r.ordered = shops[i].ordered;
    }
    d.node(Node::M).stock = warehouseStock;
    d.node(Node::M).ordered = warehouseOrder;
    return d;
}

// Three days worked by hand. Shop 1 loses two pieces on day 3, when the price is 120;
// shop 3 never sees a customer.
std::vector<DayRecord> threeDays() {
    std::vector<DayRecord> days = {
        day(1, {{{3, 3, 5, 0}, {2, 2, 8, 0}, {0, 0, 4, 0}}}, 100, 0),
        day(2, {{{2, 2, 5, 6}, {2, 2, 6, 0}, {0, 0, 4, 0}}}, 90, 50),
        day(3, {{{4, 2, 0, 0}, {2, 2, 4, -3}, {0, 0, 4, 0}}}, 80, 0, Money::units(120)),
    };
    DayRecord& last = days.back();
    const auto count = [](std::int64_t c) { return Money::fromCount(c); };
    last.node(Node::N1).revenueTotal = count(5400000);
    last.node(Node::N1).purchaseTotal = count(3500000);
    last.node(Node::N1).orderCostTotal = count(25000);
    last.node(Node::N1).holdingTotal = count(12345);
    last.node(Node::M).orderCostTotal = count(1600000);
    last.node(Node::M).holdingTotal = count(150000);
    last.totals = {count(12600000), count(8400000), count(1625000), count(180000)};
    last.profit = count(12600000 - 8400000 - 1625000 - 180000);
    return days;
}

TEST(Indicators, PerShopWorkedByHand) {
    const std::vector<DayRecord> days = threeDays();
    const Indicators ind = indicators(days);
    EXPECT_EQ(ind.days, 3);

    struct Expected {
        Node node;
        std::int64_t demand, sold, lost;
        double fillRate;
        int stockoutDays;
        std::int64_t lostMargin;  // count
        double averageStock;
        int orders;
    };
    const Expected expected[] = {
        {Node::N1, 9, 7, 2, 7.0 / 9.0, 1, 2 * (120 - 70) * Money::kCountsPerUnit, 10.0 / 3.0, 1},
        {Node::N2, 6, 6, 0, 1.0, 0, 0, 6.0, 0},  // a negative order is no order
        {Node::N3, 0, 0, 0, 1.0, 0, 0, 4.0, 0},  // no demand: nobody turned away
        {Node::M, 0, 0, 0, 1.0, 0, 0, 90.0, 1},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(info(e.node).label);
        const NodeIndicators& n = ind.node(e.node);
        EXPECT_EQ(n.demand, e.demand);
        EXPECT_EQ(n.sold, e.sold);
        EXPECT_EQ(n.lost, e.lost);
        EXPECT_DOUBLE_EQ(n.fillRate, e.fillRate);
        EXPECT_EQ(n.stockoutDays, e.stockoutDays);
        EXPECT_EQ(n.lostMargin.count(), e.lostMargin);
        EXPECT_DOUBLE_EQ(n.averageStock, e.averageStock);
        EXPECT_EQ(n.ordersPlaced, e.orders);
    }
    const NodeIndicators& shop1 = ind.node(Node::N1);
    EXPECT_EQ(shop1.profit.count(), 5400000 - 3500000 - 25000 - 12345);
    EXPECT_EQ(ind.node(Node::M).profit.count(), -1600000 - 150000);
}

TEST(Indicators, TotalsAndOrderVariability) {
    const Indicators ind = indicators(threeDays());
    const NodeIndicators& t = ind.total;
    EXPECT_EQ(t.demand, 15);
    EXPECT_EQ(t.sold, 13);
    EXPECT_EQ(t.lost, 2);
    EXPECT_DOUBLE_EQ(t.fillRate, 13.0 / 15.0);
    EXPECT_EQ(t.stockoutDays, 1);
    EXPECT_EQ(t.ordersPlaced, 2);
    EXPECT_DOUBLE_EQ(t.averageStock, (117.0 + 105.0 + 88.0) / 3.0);
    EXPECT_EQ(t.revenue.count(), 12600000);
    EXPECT_EQ(t.profit.count(), 12600000 - 8400000 - 1625000 - 180000);

    // Shops: orders 0, 6, 0 (variance 8) against customer demand 5, 4, 6 (variance 2/3).
    EXPECT_DOUBLE_EQ(ind.shopStage.orderVariance, 8.0);
    EXPECT_DOUBLE_EQ(ind.shopStage.demandVariance, 2.0 / 3.0);
    ASSERT_TRUE(ind.shopStage.ratio);
    EXPECT_DOUBLE_EQ(*ind.shopStage.ratio, 12.0);
    // Warehouse: orders 0, 50, 0 against the shops' orders 0, 6, 0.
    EXPECT_DOUBLE_EQ(ind.warehouseStage.orderVariance, 5000.0 / 9.0);
    ASSERT_TRUE(ind.warehouseStage.ratio);
    EXPECT_DOUBLE_EQ(*ind.warehouseStage.ratio, 5000.0 / 72.0);
}

TEST(Indicators, EdgesOfTheDefinitions) {
    const Indicators none = indicators(std::vector<DayRecord>{});
    EXPECT_EQ(none.days, 0);
    EXPECT_EQ(none.total.demand, 0);
    EXPECT_DOUBLE_EQ(none.total.fillRate, 1.0);
    EXPECT_DOUBLE_EQ(none.node(Node::M).serviceLevel, 1.0);  // nothing asked, nothing refused
    EXPECT_FALSE(none.shopStage.ratio);

    // Demand that never varies leaves the ratio undefined rather than infinite.
    const std::vector<DayRecord> steady = {
        day(1, {{{2, 2, 5, 4}, {1, 1, 5, 0}, {0, 0, 5, 0}}}, 50, 0),
        day(2, {{{2, 2, 3, 0}, {1, 1, 4, 0}, {0, 0, 5, 0}}}, 46, 0),
    };
    const Indicators ind = indicators(steady);
    EXPECT_DOUBLE_EQ(ind.shopStage.demandVariance, 0.0);
    EXPECT_FALSE(ind.shopStage.ratio);
    ASSERT_TRUE(ind.warehouseStage.ratio);  // the shops' orders did vary; the warehouse's did not
    EXPECT_DOUBLE_EQ(*ind.warehouseStage.ratio, 0.0);
}

TEST(Indicators, AgreeWithThePlayedBoard) {
    Board b;
    b.set({{BoardField::Pos_N3, "2"}});
    Handlers(b.game).AutomaticoClick();
    const Indicators ind = indicators(b.game.log());
    EXPECT_EQ(ind.days, 200);
    EXPECT_EQ(profitText(ind.total.profit), b[BoardField::Profitto]);
    EXPECT_EQ(moneyText(ind.total.holding), b[BoardField::Mant_TN]);
    Money byNode;
    for (Node n : kNodes) byNode += ind.node(n).profit;
    EXPECT_EQ(byNode, ind.total.profit);
    EXPECT_EQ(ind.total.sold + ind.total.lost, ind.total.demand);
    EXPECT_GT(ind.node(Node::N3).stockoutDays, 0);
}

// One day worked by hand through the day step: the warehouse holds 10 pieces and each shop
// orders 6. Shop 1 is served whole, shop 2 gets the last 4, shop 3 nothing; the dispatches
// wipe out what was still on its way to shop 1 (2 pieces) and, with the empty warehouse's
// dispatch of nothing, to shop 3 (7), and the factory order replaces the warehouse's 30.
TEST(Indicators, OrdersShortOrUnfilledAndPiecesWipedOut) {
    Board b;
    b.set({{BoardField::Pos_M, "10"},
           {BoardField::ordine_N1, "6"},
           {BoardField::ordine_N2, "6"},
           {BoardField::ordine_N3, "6"},
           {BoardField::inv_N1, "2"},
           {BoardField::gg_N1, "4"},
           {BoardField::inv_N3, "7"},
           {BoardField::gg_N3, "3"},
           {BoardField::inv_M, "30"},
           {BoardField::gg_M, "5"},
           {BoardField::ordine_M, "50"}});
    dayStep(b.game);
    ASSERT_EQ(b.game.log().days().size(), 1u);
    const Indicators ind = indicators(b.game.log());

    struct Expected {
        Node node;
        std::int64_t placed, dispatched, partly, unfilled, unshipped, wipedOut;
        const char* orderCost;
    };
    const Expected expected[] = {
        {Node::N1, 1, 1, 0, 0, 0, 2, "2,5"},
        {Node::N2, 1, 1, 1, 0, 2, 0, "2,5"},
        {Node::N3, 1, 0, 0, 1, 6, 7, "0"},
        {Node::M, 1, 1, 0, 0, 0, 30, "160"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(info(e.node).label);
        const NodeIndicators& n = ind.node(e.node);
        EXPECT_EQ(n.ordersPlaced, e.placed);
        EXPECT_EQ(n.dispatches, e.dispatched);
        EXPECT_EQ(n.partlyFilled, e.partly);
        EXPECT_EQ(n.unfilled, e.unfilled);
        EXPECT_EQ(n.unshipped, e.unshipped);
        EXPECT_EQ(n.wipedOut, e.wipedOut);
        EXPECT_EQ(moneyText(n.orderCost), e.orderCost);
    }
    const NodeIndicators& m = ind.node(Node::M);
    EXPECT_EQ(m.requestedByShops, 18);
    EXPECT_EQ(m.shippedToShops, 10);
    EXPECT_DOUBLE_EQ(m.serviceLevel, 10.0 / 18.0);
    EXPECT_EQ(m.shortDays, 1);

    // The total adds the nodes up; the warehouse's own figures are its.
    const NodeIndicators& t = ind.total;
    EXPECT_EQ(t.ordersPlaced, 4);
    EXPECT_EQ(t.dispatches, 3);
    EXPECT_EQ(t.partlyFilled, 1);
    EXPECT_EQ(t.unfilled, 1);
    EXPECT_EQ(t.unshipped, 8);
    EXPECT_EQ(t.wipedOut, 39);
    EXPECT_EQ(t.requestedByShops, 18);
    EXPECT_DOUBLE_EQ(t.serviceLevel, 10.0 / 18.0);
}

// The case that showed the old count was wrong: shop 2 orders one piece a day for 32 days
// from a warehouse that holds 28. Every order counts, but only 28 shipments leave, for 28 x
// 2,5 = 70 euro; each dispatch replaces the piece still on its way from the day before,
// the empty warehouse's first dispatch of nothing included.
TEST(Indicators, OrdersThatAnEmptyWarehouseNeverShipped) {
    Board b;
    b.set({{BoardField::Pos_M, "28"}});
    for (int day = 0; day < 32; ++day) {
        b.set({{BoardField::ordine_N2, "1"}});
        dayStep(b.game);
    }
    ASSERT_EQ(b[BoardField::giorno], "32");
    const Indicators ind = indicators(b.game.log());
    const NodeIndicators& shop = ind.node(Node::N2);
    EXPECT_EQ(shop.ordersPlaced, 32);
    EXPECT_EQ(shop.dispatches, 28);
    EXPECT_EQ(moneyText(shop.orderCost), "70");
    EXPECT_EQ(b[BoardField::Ord_N2], "70");
    EXPECT_EQ(shop.partlyFilled, 0);
    EXPECT_EQ(shop.unfilled, 4);
    EXPECT_EQ(shop.unshipped, 4);
    EXPECT_EQ(shop.wipedOut, 28);
    const NodeIndicators& m = ind.node(Node::M);
    EXPECT_EQ(m.requestedByShops, 32);
    EXPECT_EQ(m.shippedToShops, 28);
    EXPECT_DOUBLE_EQ(m.serviceLevel, 28.0 / 32.0);
    EXPECT_EQ(m.shortDays, 4);
    EXPECT_EQ(ind.node(Node::N1).ordersPlaced, 0);
}

}  // namespace
