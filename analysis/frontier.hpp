#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/policy.hpp"

// The trade-off the game teaches, as the planning policy can strike it on one player's
// demand: every setting of the grid played on that demand, with its fill rate and its
// holding cost, and the settings no other setting beats on both (the frontier).
namespace fornaval {

struct FrontierPoint {
    PolicySettings settings;
    double fillRate = 1.0;  // of the chain's customers
    Money holding;          // of the whole chain
    Money profit;
    // No other setting has a fill rate at least as high and a holding cost at least as low,
    // one of them strictly.
    bool efficient = false;
};

struct PolicyFrontier {
    std::vector<FrontierPoint> points;  // the settings that played every day, in the grid's order
    // The most profitable of them, ties to the first in the grid's order: the setting that
    // bestPolicyOnSameDemand finds (unless that one's figures overflow).
    std::optional<std::size_t> best;
    int tried = 0;
    bool cancelled = false;  // stopped before every setting was played; the rest is partial

    // The efficient points by rising holding cost: the frontier as a line.
    std::vector<std::size_t> line() const;
};

// Plays the grid on the player's demand, as bestPolicyOnSameDemand does. A setting whose
// game stops early, or whose figures overflow, is left out. With `cancel`, it stops as soon
// as the flag is set.
PolicyFrontier policyFrontier(const GameLog& player, const PolicyGrid& grid = defaultPolicyGrid(),
                              const std::atomic<bool>* cancel = nullptr);

// What the policy's games with replaced settings read of the player's game, as a text:
// the starting board, the days' numbers and seed words, and each day's parameters but the
// three settings the grid replaces. Two games with the same key have the same frontier,
// whatever orders their players placed and whatever settings they typed.
std::string policyFrontierKey(const GameLog& player);

}  // namespace fornaval
