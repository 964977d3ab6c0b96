#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "analysis/findings.hpp"
#include "analysis/policy.hpp"
#include "core/context.hpp"
#include "core/daystep.hpp"
#include "core/fields.hpp"
#include "planning/handlers.hpp"

using namespace fornaval;

namespace {

// A 200-day game with the default parameters, confirmed as at the windows, played by a
// careless player: now and then an order of any size for any stock point, so that every
// kind of finding turns up (about a hundred of them).
struct CarelessGame {
    CarelessGame() {
        Handlers h(game);
        h.FormActivate();
        h.confermaClick();
        std::mt19937 random(17);
        const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        for (int d = 0; d < kLastDay; ++d) {
            for (Node n : kNodes)
                if (pick(0, 99) < (n == Node::M ? 4 : 15))
                    fields.setText(info(n).order, std::to_string(n == Node::M ? pick(100, 400) : pick(5, 30)));
            dayStep(game);
        }
    }
    MemoryFields fields;
    NoWindow services;
    GameContext game{fields, services};
};

// The analysis alone, given the policy's days on the same demand (a window that already
// draws them passes them in).
void BM_GameAnalysis(benchmark::State& state) {
    const CarelessGame g;
    const PolicyGame policy = policyOnSameDemand(g.game.log());
    std::size_t findings = 0;
    for (auto _ : state) {
        const GameAnalysis a = analyseGame(g.game.log(), policy.days, policy.failure);
        findings = a.findings.size();
        benchmark::DoNotOptimize(a.findings.data());
    }
    state.SetLabel(std::to_string(g.game.log().days().size()) + " days, " + std::to_string(findings) + " findings");
}
BENCHMARK(BM_GameAnalysis)->Unit(benchmark::kMicrosecond);

// The same, playing the policy on the same demand first, as fornaval-sim report does.
void BM_GameAnalysisWithPolicy(benchmark::State& state) {
    const CarelessGame g;
    for (auto _ : state) {
        const GameAnalysis a = analyseGame(g.game.log());
        benchmark::DoNotOptimize(a.findings.data());
    }
    state.SetLabel(std::to_string(g.game.log().days().size()) + " days");
}
BENCHMARK(BM_GameAnalysisWithPolicy)->Unit(benchmark::kMicrosecond);

// The best settings on the same demand, as Pagella searches them: the default grid's 756
// policy games on two threads.
void BM_BestPolicy(benchmark::State& state) {
    const CarelessGame g;
    int tried = 0;
    for (auto _ : state) {
        const BestPolicy best = bestPolicyOnSameDemand(g.game.log(), defaultPolicyGrid(), 2);
        tried = best.tried;
        benchmark::DoNotOptimize(best.profit);
    }
    state.SetLabel(std::to_string(tried) + " games, 2 threads");
}
BENCHMARK(BM_BestPolicy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
