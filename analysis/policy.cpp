/*
 * Replays the planning policy on the demand a player met, either once to compare with the player
 * or over a grid of settings to find the most profitable ones. playPolicy drives a private
 * QuietGame day by day. It copies the player's starting board, zeroes the orders, applies each
 * day's parameter set with any given settings on top, reseeds from the day's record, and runs the
 * suggestion and then the day step, handing each recorded day to a callback. policyOnSameDemand
 * keeps those days. compareWithPolicy turns both games into indicators and a profit share.
 * bestPolicyOnSameDemand splits the grid among threads and keeps only each game's last reported
 * profit.
 */
#include "analysis/policy.hpp"

#include <atomic>
#include <functional>
#include <thread>

#include "core/daystep.hpp"
#include "core/error.hpp"
#include "planning/game.hpp"
#include "planning/planning.hpp"

namespace fornaval {

namespace {

// Writes every text of the parameter set, then, when settings are given, overwrites the three
// policy fields; the override has to come after the loop or the set's own texts would replace it.
void setParameters(FastFields& f, const ParameterTexts& p, const PolicySettings* s) {
    for (std::size_t i = 0; i < kParamCount; ++i) f.setText(static_cast<ParamField>(i), p.text[i]);
    if (!s) return;
    f.setText(ParamField::ScortaSicurezza, s->safetyStock);
    f.setText(ParamField::riduzione, s->reduction);
    f.setText(ParamField::moltiplicatore, s->multiplier);
}

// Plays the policy on the player's demand, telling `heard` of each day as it ends;
// returns why it stopped before the player's last day, if it did.
std::string playPolicy(const GameLog& player, const PolicySettings* settings,
                       std::function<void(const DayRecord&)> heard) {
    // With an empty log nothing is played, so the caller gets no days and no failure, and
    // days().front() below is never reached.
    if (player.empty()) return {};
    QuietGame q;
    FastFields& store = q.fields;
    GameContext& game = q.game;
    for (std::size_t i = 0; i < kBoardCount; ++i) store.setText(static_cast<BoardField>(i), player.start().board[i]);
    // Every node's order starts at "0", so only what suggestOrders writes is ever ordered.
    for (Node n : kNodes) store.setText(info(n).order, "0");
    // Matches texts such as "0,25" in the settings grid.
    game.setDecimalMark(',');
    // The policy's days as they come; a log would also watch the parameters.
    const Subscription days = game.onDayRecorded(std::move(heard));
    // The set is applied once before the loop and again only when a day's index changes; days with
    // sets 0, 0, 1 apply set 0 first and set 1 on the third day.
    std::uint32_t parameters = player.days().front().parameters;
    setParameters(store, player.parameterSets()[parameters], settings);
    for (const DayRecord& d : player.days()) {
        if (d.parameters != parameters) {
            parameters = d.parameters;
            setParameters(store, player.parameterSets()[parameters], settings);
        }
        // A day the player's game lost to a failure still passed on its calendar.
        store.setQuantity(BoardField::giorno, d.day - 1);
        // Reseeding from every record, not once, keeps the draws in step with the player's even
        // though the policy orders differently.
        game.setSeed(d.seed);
        game.queueClockWord(d.seed);  // "casuali": the reseed gives the player's word
        try {
            suggestOrders(game, store);
            dayStep(game, store);
        } catch (const Error& e) {
            // The first day that throws ends the game; the days already reported stay with the
            // caller, and the text reads "giorno N: message".
            return "giorno " + std::to_string(d.day) + ": " + e.message();
        }
    }
    return {};
}

}  // namespace

// Reserves room for every player's day; fewer are kept if the policy stops early.
PolicyGame policyOnSameDemand(const GameLog& player, const PolicySettings* settings) {
    PolicyGame out;
    out.days.reserve(player.days().size());
    out.failure = playPolicy(player, settings, [&out](const DayRecord& d) { out.days.push_back(d); });
    return out;
}

PolicyComparison compareWithPolicy(const GameLog& player) {
    PolicyComparison c;
    c.player = indicators(player);
    // No settings, so the policy uses the player's own parameters each day.
    PolicyGame policy = policyOnSameDemand(player);
    c.policy = indicators(policy.days);
    c.failure = std::move(policy.failure);
    // A share only when the policy played every day; a player's 300 against the policy's 400 gives
    // 75.
    if (c.failure.empty()) c.share = profitShare(c.player.total.profit, c.policy.total.profit);
    c.policyDays = std::move(policy.days);
    return c;
}

std::optional<double> profitShare(Money profit, Money of) {
    // A zero or negative policy profit gives no share, which also avoids dividing by zero.
    if (of <= Money()) return std::nullopt;
    return 100.0 * countAsNumber(profit) / countAsNumber(of);
}

PolicyGrid defaultPolicyGrid() {
    PolicyGrid g;
    // 21 safety stocks (0, 2, …, 40) × 6 reductions × 6 multipliers give the 756 combinations.
    for (int s = 0; s <= 40; s += 2) g.safetyStock.push_back(std::to_string(s));
    g.reduction = {"0", "0,25", "0,5", "0,75", "0,875", "1"};
    for (int m = 1; m <= 6; ++m) g.multiplier.push_back(std::to_string(m));
    return g;
}

std::vector<PolicySettings> settingsOf(const PolicyGrid& grid) {
    std::vector<PolicySettings> all;
    for (const std::string& s : grid.safetyStock)
        for (const std::string& r : grid.reduction)
            for (const std::string& m : grid.multiplier) all.push_back({s, r, m});
    return all;
}

BestPolicy bestPolicyOnSameDemand(const GameLog& player, const PolicyGrid& grid, unsigned jobs) {
    const std::vector<PolicySettings> all = settingsOf(grid);
    struct Outcome {
        bool played = false;
        Money profit;
    };
    std::vector<Outcome> outcomes(all.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // Each pass takes the next index atomically, so every setting is played once and each
        // outcomes slot is written by a single thread without a lock.
        for (std::size_t i = next++; i < all.size(); i = next++) {
            // Only the last day's profit counts: the days are not kept.
            bool played = false;
            Money profit;
            // Overwritten each day, so after the call `profit` holds the last reported day's
            // profit.
            const std::string failure = playPolicy(player, &all[i], [&](const DayRecord& d) {
                played = true;
                profit = d.profit;
            });
            // A game that stopped early, or reported no day, is not a candidate.
            outcomes[i] = {failure.empty() && played, profit};
        }
    };
    std::vector<std::thread> threads;
    // A jobs value of 0 counts as 1; the calling thread works too, so jobs = 2 starts only one
    // extra thread.
    for (unsigned t = 1; t < std::max(1u, jobs); ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();

    BestPolicy best;
    best.tried = static_cast<int>(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Only a strictly higher profit replaces the best, and the scan runs in grid order after
        // every thread has joined, so ties go to the earliest setting.
        if (!outcomes[i].played || (best.found && outcomes[i].profit <= best.profit)) continue;
        best.found = true;
        best.settings = all[i];
        best.profit = outcomes[i].profit;
    }
    return best;
}

}  // namespace fornaval
