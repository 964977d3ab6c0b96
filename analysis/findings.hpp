#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/record.hpp"

// The game explained: the costly moments of a game (findings), each with its days, its
// stock point, what it cost and why, and the days on which the player fell furthest
// behind the planning policy played on the same demand. Computed from the game log and
// the policy's days alone; every text is written here, so a window only presents.
namespace fornaval {

enum class FindingKind : std::uint8_t {
    replacedShipment,   // a dispatch wiped out pieces still on their way
    partlyFilledOrder,  // the warehouse shipped only part of a shop's order
    unfilledOrder,      // the warehouse shipped nothing of a shop's order
    lostSales,          // a stretch of days with lost sales at a shop
    excessStock,        // a stretch of stock far beyond what was used before the next delivery
    variableOrders,     // orders swinging far more than the demand they answer (bullwhip)
    count
};

// Why a shop lost sales. Each lost day has exactly one cause, tried in this order (the
// rules in full are in findings.cpp, beside the code):
enum class LostSaleCause : std::uint8_t {
    none,              // not a lost-sale finding
    replacedShipment,  // pieces that would still have been there that day were wiped out on their way
    emptyWarehouse,    // pieces the shop ordered in time, and that would still have been there, were not shipped
    smallOrder,        // what arrived, or what was ordered in time, could not last until the next possible arrival
    lateOrder,         // the order left after the last useful day, when stock plus pieces on the way
                       // had already fallen below the demand expected before an arrival
    noOrder,           // no order that could have arrived in time: none at all, or a late one placed
                       // while stock plus pieces on the way still covered the expected demand
    count
};

struct FindingKindInfo {
    std::string_view name;     // for programs: "spedizione_sostituita"
    std::string_view label;    // for people: "Spedizione sostituita"
    std::string_view meaning;  // one line, for a legend or a guide
};
struct LostSaleCauseInfo {
    std::string_view name;  // "nessun_ordine"; empty for none
    std::string_view label;
    std::string_view meaning;
};

namespace finding_tables {
// clang-format off
inline constexpr FindingKindInfo kKinds[] = {
    {"spedizione_sostituita", "Spedizione sostituita",
     "un ordine è partito mentre la spedizione precedente era ancora in viaggio: quei pezzi non arrivano più"},
    {"ordine_evaso_in_parte", "Ordine evaso in parte",
     "il magazzino non aveva abbastanza pezzi e ha spedito solo una parte dell'ordine di un negozio"},
    {"ordine_non_evaso", "Ordine non evaso",
     "il magazzino era vuoto e dell'ordine di un negozio non è partito nulla"},
    {"vendite_perse", "Vendite perse",
     "giorni in cui un negozio non ha potuto servire tutti i clienti, con la causa"},
    {"scorta_eccessiva", "Scorta eccessiva",
     "giorni in cui si sono tenuti molti più pezzi di quanti ne sono serviti prima dell'arrivo successivo"},
    {"ordini_variabili", "Ordini variabili",
     "gli ordini sono variati molto più della domanda a cui rispondevano (effetto frusta)"},
};
inline constexpr LostSaleCauseInfo kCauses[] = {
    {"", "", ""},
    {"spedizione_sostituita", "spedizione sostituita",
     "i pezzi che avrebbero coperto la domanda erano in viaggio e un nuovo ordine li ha cancellati"},
    {"magazzino_vuoto", "magazzino vuoto",
     "l'ordine che avrebbe coperto la domanda non è partito: il magazzino non aveva i pezzi"},
    {"ordine_scarso", "ordine scarso",
     "la merce arrivata, o ordinata in tempo, era troppo poca per durare fino al prossimo arrivo possibile"},
    {"ordine_tardivo", "ordine tardivo",
     "l'ordine è partito troppo tardi: scorta e merce in viaggio erano già sotto la domanda attesa prima "
     "dell'arrivo"},
    {"nessun_ordine", "nessun ordine in tempo",
     "nessun ordine è partito in tempo per arrivare prima che il negozio restasse senza merce"},
};
// clang-format on
static_assert(std::size(kKinds) == static_cast<std::size_t>(FindingKind::count));
static_assert(std::size(kCauses) == static_cast<std::size_t>(LostSaleCause::count));
}  // namespace finding_tables

constexpr const FindingKindInfo& info(FindingKind k) { return finding_tables::kKinds[static_cast<std::size_t>(k)]; }
constexpr const LostSaleCauseInfo& info(LostSaleCause c) {
    return finding_tables::kCauses[static_cast<std::size_t>(c)];
}

// The thresholds of the rules that judge rather than count, each defined here once.
namespace finding_thresholds {
// Stock still unused when the next delivery arrives is excessive beyond the demand
// expected over this many trips: one trip's worth is what a safety stock is for.
inline constexpr double kExcessTrips = 2.0;
// Orders vary too much when the variance of a stock point's orders, over that of the
// demand it answers, is this many times the policy's on the same demand: lots of the
// policy's own size already swing; twice as much is a habit of its own.
inline constexpr double kVariabilityOverPolicy = 2.0;
// ... and above this ratio at all: below 1 the orders are steadier than the demand.
inline constexpr double kVariabilityAtLeast = 1.0;
}  // namespace finding_thresholds

// What the planning policy, played on the same demand, did at the finding's stock point
// on the finding's first day.
struct PolicyAction {
    bool known = false;  // the policy played that day
    Quantity ordered = 0;
    Quantity shipped = 0;  // shops: what the warehouse shipped of it
    Quantity stock = 0;    // at the end of the day
    Quantity onTheWay = 0;
    std::int64_t lost = 0;  // shops: sales lost over the finding's days
    std::string text;       // one sentence saying all of the above
};

struct Finding {
    FindingKind kind = FindingKind::lostSales;
    Quantity day = 0;      // the first day
    Quantity lastDay = 0;  // the last day; equal to day when it is one day
    Node node = Node::M;
    // Lost or wiped-out pieces, pieces not shipped or ordered, the largest unused stock,
    // the largest order, as the kind says.
    std::int64_t pieces = 0;
    // The estimated cost. Lost sales: exactly their lost margin. A wiped-out shipment:
    // the trip that carried it, its holding while it travelled, and the margin of the
    // sales it would have saved; an order not (fully) shipped: the margin of the sales
    // it would have saved. Those sales are also findings of their own: amounts of
    // different kinds do not add up.
    Money euro;
    LostSaleCause cause = LostSaleCause::none;
    // Lost sales: the day of the decision behind them (the wiping or the unfilled order,
    // the arrival or the order that was too small, the late order); 0 when there is none.
    Quantity causeDay = 0;
    std::optional<double> ratio;        // variable orders: the player's variance ratio
    std::optional<double> policyRatio;  // ... and the policy's on the same demand
    std::string text;                   // one plain Italian sentence, numbers filled in
    PolicyAction policy;
};

// A day on which the gap between the policy's profit and the player's grew, split into
// its parts: (policy - player) of the sales' margin, (player - policy) of order and of
// holding costs.
struct GapDay {
    Quantity day = 0;
    Money growth;  // sales + orders + holding
    Money sales, orders, holding;
    std::array<Quantity, kNodeCount> playerOrders{};  // by Node
    std::array<Quantity, kNodeCount> policyOrders{};
    std::string text;
};

struct GameAnalysis {
    std::vector<Finding> findings;  // largest euro first
    std::vector<GapDay> gapDays;    // largest growth first
    std::string policyFailure;      // why the policy stopped before the player's last day, if it did
    std::string failure;            // why there is no analysis (an amount beyond the money range)
};

// An amount as the findings' sentences write it: whole euro when it is whole, otherwise to
// the cent ("2,50"), rounded half away from zero; the finding's `euro` keeps it exact.
std::string sentenceEuro(Money m);

// A finding's heading without its cost, the same wherever findings are listed:
// "Vendite perse (ordine tardivo) · Negozio 3 · giorni 55–58".
std::string findingHeading(const Finding& f);

// The findings and the gap days of a player's game, with the policy's days on the same
// demand (policyOnSameDemand). Never throws: a failure is reported in `failure`.
GameAnalysis analyseGame(const GameLog& log, std::span<const DayRecord> policy, std::string_view policyFailure = {},
                         std::size_t gapDays = 5);
// The same, playing the policy itself.
GameAnalysis analyseGame(const GameLog& log, std::size_t gapDays = 5);

}  // namespace fornaval
