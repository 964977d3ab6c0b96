#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/record.hpp"

// What a game's days add up to, computed from its records alone: the figures of every
// chart, report and comparison outside the board. How each is named and written is in
// analysis/indicator_table.hpp.
namespace fornaval {

// One stock point, or the chain as a whole.
struct NodeIndicators {
    // Customer demand: shops only (in total, the three shops together).
    std::int64_t demand = 0;
    std::int64_t sold = 0;
    std::int64_t lost = 0;
    // sold / demand. With no demand at all nobody was turned away, so it is 1.
    double fillRate = 1.0;
    std::int64_t stockoutDays = 0;  // days on which some demand was lost
    // What the lost pieces would have earned: lost x (R_pezzo - C_pezzo_N), each day at
    // that day's prices.
    Money lostMargin;

    double averageStock = 0.0;  // mean of the stock at the end of each day

    // The node's orders to its supplier: the warehouse for a shop, the factory for the
    // warehouse (which always ships in full).
    std::int64_t ordersPlaced = 0;  // positive orders the day step processed
    std::int64_t dispatches = 0;    // shipments that left for the node, each at the cost of an order
    std::int64_t partlyFilled = 0;  // orders shipped short: the warehouse had too little
    std::int64_t unfilled = 0;      // orders of which nothing was shipped: the warehouse was empty
    std::int64_t unshipped = 0;     // pieces ordered and not shipped
    // Pieces still on their way that a new dispatch to the node replaced: they never
    // arrived. The empty warehouse's dispatch of nothing replaces them too.
    std::int64_t wipedOut = 0;

    // The warehouse as the shops' supplier (in total, the same figures).
    std::int64_t requestedByShops = 0;  // pieces the shops ordered
    std::int64_t shippedToShops = 0;
    double serviceLevel = 1.0;   // shipped / requested; 1 when nothing was requested
    std::int64_t shortDays = 0;  // days it could not ship all the shops asked for

    Money revenue;
    Money purchase;
    Money orderCost;
    Money holding;
    Money profit;  // revenue less the three costs
};

// Order variability of one stage of the chain (the bullwhip effect): the variance of the
// orders the stage placed day by day, divided by the variance of the demand it faced day
// by day (population variances over the days of the game). For the shops the demand is
// the customers' and the orders are the three shops' orders added up each day; for the
// warehouse the demand is what the shops ordered from it and the orders are its own to
// the factory. Above 1 the stage amplifies the swings it receives. Empty when the demand
// it faced never varied.
struct StageVariability {
    double orderVariance = 0.0;
    double demandVariance = 0.0;
    std::optional<double> ratio;
};

struct Indicators {
    int days = 0;
    // How the days' orders were placed (see DayPlay).
    int daysByHand = 0;
    int daysBySuggestion = 0;
    int daysAutomatic = 0;
    std::array<NodeIndicators, kNodeCount> nodes{};  // by Node: the warehouse, then the shops
    NodeIndicators total;  // demand and sales of the shops; stock, orders and money of all four
    StageVariability warehouseStage;
    StageVariability shopStage;

    const NodeIndicators& node(Node n) const { return nodes[idx(n)]; }
};

// What `lost` pieces lost on day d would have earned: lost x (R_pezzo - C_pezzo_N) at the
// day's prices. Raises "Arithmetic overflow" beyond the money range.
Money lostMargin(std::int64_t lost, const DayRecord& d);

// Raises "Arithmetic overflow" only for sums beyond the money range.
Indicators indicators(std::span<const DayRecord> days);
inline Indicators indicators(const GameLog& log) { return indicators(std::span<const DayRecord>(log.days())); }

}  // namespace fornaval
