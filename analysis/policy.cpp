#include "analysis/policy.hpp"

#include <atomic>
#include <thread>

#include "core/daystep.hpp"
#include "core/error.hpp"
#include "planning/game.hpp"
#include "planning/planning.hpp"

namespace fornaval {

namespace {

void setParameters(Fields& f, const ParameterTexts& p, const PolicySettings* s) {
    for (std::size_t i = 0; i < kParamCount; ++i) f.setText(static_cast<ParamField>(i), p.text[i]);
    if (!s) return;
    f.setText(ParamField::ScortaSicurezza, s->safetyStock);
    f.setText(ParamField::riduzione, s->reduction);
    f.setText(ParamField::moltiplicatore, s->multiplier);
}

}  // namespace

PolicyGame policyOnSameDemand(const GameLog& player, const PolicySettings* settings) {
    PolicyGame out;
    if (player.empty()) return out;
    QuietGame q;
    FastFields& store = q.fields;
    GameContext& game = q.game;
    for (std::size_t i = 0; i < kBoardCount; ++i) store.setText(static_cast<BoardField>(i), player.start().board[i]);
    for (Node n : kNodes) store.setText(info(n).order, "0");
    game.setDecimalMark(',');
    // The policy's days as they come; a log would also watch the parameters.
    out.days.reserve(kLastDay);
    const Subscription days = game.onDayRecorded([&out](const DayRecord& d) { out.days.push_back(d); });
    std::uint32_t parameters = player.days().front().parameters;
    setParameters(store, player.parameterSets()[parameters], settings);
    for (const DayRecord& d : player.days()) {
        if (d.parameters != parameters) {
            parameters = d.parameters;
            setParameters(store, player.parameterSets()[parameters], settings);
        }
        // A day the player's game lost to a failure still passed on its calendar.
        store.setQuantity(BoardField::giorno, d.day - 1);
        game.setSeed(d.seed);
        game.queueClockWord(d.seed);  // "casuali": the reseed gives the player's word
        try {
            suggestOrders(game, store);
            dayStep(game, store);
        } catch (const Error& e) {
            out.failure = "giorno " + std::to_string(d.day) + ": " + e.message();
            break;
        }
    }
    return out;
}

PolicyComparison compareWithPolicy(const GameLog& player) {
    PolicyComparison c;
    c.player = indicators(player);
    PolicyGame policy = policyOnSameDemand(player);
    c.policy = indicators(policy.days);
    c.failure = std::move(policy.failure);
    if (c.failure.empty()) c.share = profitShare(c.player.total.profit, c.policy.total.profit);
    c.policyDays = std::move(policy.days);
    return c;
}

std::optional<double> profitShare(Money profit, Money of) {
    if (of <= Money()) return std::nullopt;
    return 100.0 * countAsNumber(profit) / countAsNumber(of);
}

PolicyGrid defaultPolicyGrid() {
    PolicyGrid g;
    for (int s = 0; s <= 40; s += 2) g.safetyStock.push_back(std::to_string(s));
    g.reduction = {"0", "0,25", "0,5", "0,75", "0,875", "1"};
    for (int m = 1; m <= 6; ++m) g.multiplier.push_back(std::to_string(m));
    return g;
}

BestPolicy bestPolicyOnSameDemand(const GameLog& player, const PolicyGrid& grid, unsigned jobs) {
    std::vector<PolicySettings> all;
    for (const std::string& s : grid.safetyStock)
        for (const std::string& r : grid.reduction)
            for (const std::string& m : grid.multiplier) all.push_back({s, r, m});
    struct Outcome {
        bool played = false;
        Money profit;
    };
    std::vector<Outcome> outcomes(all.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < all.size(); i = next++) {
            const PolicyGame g = policyOnSameDemand(player, &all[i]);
            outcomes[i] = {g.failure.empty() && !g.days.empty(), g.days.empty() ? Money() : g.days.back().profit};
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < std::max(1u, jobs); ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();

    BestPolicy best;
    best.tried = static_cast<int>(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!outcomes[i].played || (best.found && outcomes[i].profit <= best.profit)) continue;
        best.found = true;
        best.settings = all[i];
        best.profit = outcomes[i].profit;
    }
    return best;
}

}  // namespace fornaval
