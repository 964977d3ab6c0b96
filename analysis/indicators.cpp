/*
 * Turns a game's day records into its indicators in two steps. One loop over the days counts each
 * node's demand, sales, losses, order outcomes and end-of-day stock. It also builds three
 * day-by-day series: the shops' customer demand, the shops' summed orders and the warehouse's
 * order. Afterwards, money is read from the last record's running totals, averages and rates are
 * derived, and the nodes are added into the chain total. The series are then paired into the two
 * stage variability figures.
 */
#include "analysis/indicators.hpp"

#include <vector>

#include "core/arith.hpp"

namespace fornaval {

namespace {

// Mean and population variance in two passes, which keeps the variance of large, nearly
// equal numbers from cancelling to nonsense.
StageVariability variability(const std::vector<double>& orders, const std::vector<double>& demand) {
    // Divides by n, not n - 1; an empty series gives 0.
    const auto variance = [](const std::vector<double>& xs) {
        if (xs.empty()) return 0.0;
        double mean = 0.0;
        for (double x : xs) mean += x;
        mean /= static_cast<double>(xs.size());
        double sum = 0.0;
        for (double x : xs) sum += (x - mean) * (x - mean);
        return sum / static_cast<double>(xs.size());
    };
    StageVariability v;
    v.orderVariance = variance(orders);
    v.demandVariance = variance(demand);
    // A demand that never varied leaves ratio empty instead of dividing by zero; orders 0 and 4
    // (variance 4) against demand 1 and 3 (variance 1) give 4.
    if (v.demandVariance > 0.0) v.ratio = v.orderVariance / v.demandVariance;
    return v;
}

}  // namespace

Money lostMargin(std::int64_t lost, const DayRecord& d) {
    // The product is formed in 128 bits so it cannot wrap before the range check; 3 lost pieces at
    // a price count of 500 and a piece cost count of 300 give 600.
    const __int128 margin =
        static_cast<__int128>(lost) * (static_cast<__int128>(d.price.count()) - d.pieceCost.count());
    if (margin > INT64_MAX || margin < INT64_MIN) fail(kArithmeticOverflow);
    return Money::fromCount(static_cast<std::int64_t>(margin));
}

Indicators indicators(std::span<const DayRecord> days) {
    Indicators out;
    out.days = static_cast<int>(days.size());
    // With no days every figure keeps its default, so rates stay at 1 and nothing is divided by a
    // zero day count.
    if (days.empty()) return out;

    std::array<double, kNodeCount> stockSum{};
    double chainStockSum = 0.0;
    std::vector<double> customerDemand, shopOrders, warehouseOrders;
    customerDemand.reserve(days.size());
    shopOrders.reserve(days.size());
    warehouseOrders.reserve(days.size());

    NodeIndicators& warehouse = out.nodes[idx(Node::M)];
    for (const DayRecord& d : days) {
        switch (d.play) {
            case DayPlay::hand: ++out.daysByHand; break;
            case DayPlay::suggestion: ++out.daysBySuggestion; break;
            case DayPlay::automatic: ++out.daysAutomatic; break;
        }
        if (d.unshipped > 0) ++warehouse.shortDays;
        std::int64_t lostToday = 0, demandToday = 0, shopOrdersToday = 0;
        for (Node n : kNodes) {
            const NodeDay& r = d.node(n);
            NodeIndicators& ni = out.nodes[idx(n)];
            stockSum[idx(n)] += r.stock;
            chainStockSum += r.stock;
            ni.wipedOut += r.wipedOut;
            // Only positive orders count as placed. A placed order either started a trip (a
            // dispatch, partly filled if fewer pieces left than were asked) or did not (unfilled),
            // and its missing pieces add to unshipped either way.
            if (r.ordered > 0) {
                ++ni.ordersPlaced;
                if (r.tripStarted) ++ni.dispatches;
                if (r.tripStarted && r.shipped < r.ordered) ++ni.partlyFilled;
                if (!r.tripStarted) ++ni.unfilled;
                ni.unshipped += static_cast<std::int64_t>(r.ordered) - r.shipped;
            }
            // What follows is shop business only; a shop's order is also a request to the
            // warehouse, so those sums land on the warehouse's indicators.
            if (!info(n).isShop) continue;
            if (r.ordered > 0) {
                warehouse.requestedByShops += r.ordered;
                warehouse.shippedToShops += r.shipped;
            }
            ni.demand += r.demand;
            ni.sold += r.sold;
            ni.lost += r.lost;
            if (r.lost > 0) ++ni.stockoutDays;
            ni.lostMargin += lostMargin(r.lost, d);
            lostToday += r.lost;
            demandToday += r.demand;
            shopOrdersToday += r.ordered > 0 ? r.ordered : 0;
        }
        // Counted per day rather than summed from the shops, so a day on which two shops lost
        // demand counts once.
        if (lostToday > 0) ++out.total.stockoutDays;
        customerDemand.push_back(static_cast<double>(demandToday));
        shopOrders.push_back(static_cast<double>(shopOrdersToday));
        const Quantity warehouseOrder = d.node(Node::M).ordered;
        warehouseOrders.push_back(warehouseOrder > 0 ? warehouseOrder : 0.0);
    }

    // Money as the board shows it after the last day: the running totals.
    const DayRecord& last = days.back();
    const double count = static_cast<double>(days.size());
    for (Node n : kNodes) {
        const NodeDay& r = last.node(n);
        NodeIndicators& ni = out.nodes[idx(n)];
        ni.averageStock = stockSum[idx(n)] / count;
        ni.revenue = r.revenueTotal;
        ni.purchase = r.purchaseTotal;
        ni.orderCost = r.orderCostTotal;
        ni.holding = r.holdingTotal;
        ni.profit = ni.revenue - ni.purchase - ni.orderCost - ni.holding;
        if (ni.demand > 0) ni.fillRate = static_cast<double>(ni.sold) / static_cast<double>(ni.demand);

        // Only counts and pieces are added here; the total's money, average stock and supplier
        // figures are set after the loop.
        NodeIndicators& t = out.total;
        t.demand += ni.demand;
        t.sold += ni.sold;
        t.lost += ni.lost;
        t.lostMargin += ni.lostMargin;
        t.ordersPlaced += ni.ordersPlaced;
        t.dispatches += ni.dispatches;
        t.partlyFilled += ni.partlyFilled;
        t.unfilled += ni.unfilled;
        t.unshipped += ni.unshipped;
        t.wipedOut += ni.wipedOut;
    }
    if (warehouse.requestedByShops > 0)
        warehouse.serviceLevel =
            static_cast<double>(warehouse.shippedToShops) / static_cast<double>(warehouse.requestedByShops);
    NodeIndicators& t = out.total;
    if (t.demand > 0) t.fillRate = static_cast<double>(t.sold) / static_cast<double>(t.demand);
    t.averageStock = chainStockSum / count;
    t.revenue = last.totals.revenue;
    t.purchase = last.totals.purchase;
    t.orderCost = last.totals.orderCost;
    t.holding = last.totals.holding;
    t.profit = last.profit;
    t.requestedByShops = warehouse.requestedByShops;
    t.shippedToShops = warehouse.shippedToShops;
    t.serviceLevel = warehouse.serviceLevel;
    t.shortDays = warehouse.shortDays;

    // The shops' summed orders serve twice: as the shop stage's orders and as the demand the
    // warehouse stage faced.
    out.shopStage = variability(shopOrders, customerDemand);
    out.warehouseStage = variability(warehouseOrders, shopOrders);
    return out;
}

}  // namespace fornaval
