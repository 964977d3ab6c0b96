#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/fields.hpp"

// What happened on each day of a game, in typed form, as the day step computed it.
namespace fornaval {

// One stock point on one day. Stocks and shipments are as the day left them; money is
// in counts of ten-thousandths, today's amount beside the running total that the board
// shows.
struct NodeDay {
    Quantity stock = 0;        // at the end of the day
    Quantity onTheWay = 0;     // pieces travelling to the node at the end of the day
    Quantity daysLeft = 0;     // until they arrive
    Quantity ordered = 0;      // the order placed today, 0 if none
    Quantity shipped = 0;      // what left for the node today: less than ordered when the warehouse ran short
    std::int64_t arrived = 0;  // what joined the stock today
    bool tripStarted = false;
    Quantity wipedOut = 0;  // pieces still on their way that today's dispatch replaced: they never arrive

    // Shops only.
    Quantity demand = 0;  // drawn
    Quantity sold = 0;
    std::int64_t lost = 0;  // demand - sold

    Money revenue, purchase, orderCost, holding;
    Money revenueTotal, purchaseTotal, orderCostTotal, holdingTotal;
};

// Totals over the chain, as the board's "Totali" row shows them.
struct ChainTotals {
    Money revenue;    // the three shops
    Money purchase;   // the three shops
    Money orderCost;  // warehouse and shops
    Money holding;    // warehouse and shops
};

// Who placed the orders that a day read.
enum class DayPlay : std::uint8_t {
    hand,        // the player typed them, or placed none
    suggestion,  // 'S' wrote them, and they went into the day as it left them
    automatic,   // a turn of the automatic run
};

struct DayRecord {
    Quantity day = 0;
    DayPlay play = DayPlay::hand;
    std::uint32_t seed = 0;  // the seed word just before the day's three draws
    std::array<NodeDay, kNodeCount> nodes{};
    std::int64_t unshipped = 0;  // asked of the warehouse by the shops and not shipped for want of stock
    Money price;                 // R_pezzo as the day read it
    Money pieceCost;             // C_pezzo_N as the day read it
    ChainTotals totals;
    Money profit;
    std::uint32_t parameters = 0;  // index of the day's parameter texts in its log

    const NodeDay& node(Node n) const { return nodes[idx(n)]; }
    NodeDay& node(Node n) { return nodes[idx(n)]; }
};

// The texts of the parameter window, the way a game read them.
struct ParameterTexts {
    std::array<std::string, kParamCount> text;

    const std::string& operator[](ParamField f) const { return text[idx(f)]; }
    std::string& operator[](ParamField f) { return text[idx(f)]; }
    bool operator==(const ParameterTexts&) const = default;

    static ParameterTexts of(const Fields& fields);
};

// The board as a game found it before its first day.
struct GameStart {
    std::array<std::string, kBoardCount> board;
    std::uint32_t seed = 0;  // the seed word before the first day
};

// The days of the current simulation, from the board's reset for a new simulation on,
// with the board and parameters they started from. The parameters may change while a
// game runs (through "Vedi Dati"); each day names the set it read.
class GameLog {
public:
    bool empty() const { return days_.empty(); }
    const std::vector<DayRecord>& days() const { return days_; }
    const GameStart& start() const { return start_; }
    const std::vector<ParameterTexts>& parameterSets() const { return parameters_; }
    const ParameterTexts& parametersOf(const DayRecord& d) const { return parameters_[d.parameters]; }

    void clear();
    // Before a day step runs: the board and parameters as the day finds them. Returns the
    // index of the day's parameter set.
    std::uint32_t beginDay(const Fields& fields, std::uint32_t seed);
    DayRecord& add(const DayRecord& day) { return days_.emplace_back(day); }

private:
    GameStart start_;
    std::vector<ParameterTexts> parameters_;
    std::vector<DayRecord> days_;
};

}  // namespace fornaval
