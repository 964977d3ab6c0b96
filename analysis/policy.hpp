#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/indicators.hpp"
#include "core/record.hpp"

// The planning policy played on the demand a player met, as a benchmark for the
// player's own result.
namespace fornaval {

// The policy's three settings, as texts typed into their fields.
struct PolicySettings {
    std::string safetyStock;  // ScortaSicurezza
    std::string reduction;    // riduzione
    std::string multiplier;   // moltiplicatore
};

struct PolicyGame {
    std::vector<DayRecord> days;
    std::string failure;  // why the policy stopped before the player's last day, if it did
};

// Plays the suggestion, then the day step, for every day the player played, on a store
// of its own that starts from the player's board (without the player's orders). Each day
// it has the parameters the player had that day and, before the day's draws, the seed
// word the player's day had, so every shop meets the player's demand day by day. With
// settings, those three parameters are replaced on every day.
PolicyGame policyOnSameDemand(const GameLog& player, const PolicySettings* settings = nullptr);

struct PolicyComparison {
    Indicators player;
    Indicators policy;
    // The player's profit as a percentage of the policy's; empty unless the policy made
    // a profit.
    std::optional<double> share;
    std::string failure;
    std::vector<DayRecord> policyDays;  // the policy's game, for whatever else compares with it
};

PolicyComparison compareWithPolicy(const GameLog& player);

// A profit as a percentage of another; empty unless the other is a profit (above zero).
std::optional<double> profitShare(Money profit, Money of);

// The settings to try: every combination of these texts.
struct PolicyGrid {
    std::vector<std::string> safetyStock, reduction, multiplier;
};
PolicyGrid defaultPolicyGrid();
// Every setting of the grid, safety stock outermost and multiplier innermost.
std::vector<PolicySettings> settingsOf(const PolicyGrid& grid);

struct BestPolicy {
    bool found = false;  // some setting played every day
    PolicySettings settings;
    Money profit;
    int tried = 0;
};

// What the search for the best settings found, with the indicators of the policy played
// with them, or why it could not be made.
struct BestPolicyOutcome {
    BestPolicy best;
    Indicators indicators;
    std::string failure;
};

// The most profitable settings of the grid on the player's demand; ties go to the first
// in the grid's order, whatever the number of threads.
BestPolicy bestPolicyOnSameDemand(const GameLog& player, const PolicyGrid& grid = defaultPolicyGrid(),
                                  unsigned jobs = 1);

}  // namespace fornaval
