#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "analysis/lab.hpp"
#include "core/context.hpp"
#include "core/daystep.hpp"
#include "core/fast_fields.hpp"
#include "core/fields.hpp"
#include "files/csv.hpp"
#include "planning/handlers.hpp"
#include "planning/planning.hpp"

using namespace fornaval;

namespace {

MemoryFields confirmedBoard() {
    MemoryFields f;
    NoWindow s;
    GameContext game(f, s);
    Handlers h(game);
    h.FormActivate();
    h.confermaKeyPress(U'P');
    h.confermaClick();
    return f;
}

// One day with three shop orders and a warehouse order to dispatch, on the plain store
// or the fast one, with the rules compiled for Rules: Fields (any store, one call per
// field, as the windows and the driver run them) or the store's own type. With the log
// on, the day's record is kept as the windows keep it; with the log off, it is only
// handed to the observers.
template <class Store, class Rules>
void BM_DayStep(benchmark::State& state) {
    const Store start(confirmedBoard());
    Store f = start;
    Rules& rules = f;
    NoWindow s;
    GameContext game(f, s);
    game.setDecimalMark(',');
    game.setLogging(state.range(0) != 0);
    for (auto _ : state) {
        for (BoardField order : {BoardField::ordine_N1, BoardField::ordine_N2, BoardField::ordine_N3})
            f.setText(order, "5");
        f.setText(BoardField::ordine_M, "50");
        dayStep(game, rules);
        if (f.textIs(BoardField::giorno, "199")) {
            f = start;
            game.startNewGame();
        }
    }
}
BENCHMARK(BM_DayStep<MemoryFields, Fields>)->ArgName("log")->Arg(0)->Arg(1);
BENCHMARK(BM_DayStep<FastFields, Fields>)->ArgName("log")->Arg(0)->Arg(1);
BENCHMARK(BM_DayStep<FastFields, FastFields>)->ArgName("log")->Arg(0)->Arg(1);

// A whole default game of 200 days played by the planning mode.
template <class Store, class Rules>
void BM_PlanningGame(benchmark::State& state) {
    const Store start(confirmedBoard());
    NoWindow s;
    for (auto _ : state) {
        Store f = start;
        Rules& rules = f;
        GameContext game(f, s);
        game.setDecimalMark(',');
        game.setLogging(state.range(0) != 0);
        automaticRun(game, rules);
        benchmark::DoNotOptimize(f.text(BoardField::Profitto));
    }
    state.SetLabel("200 days");
}
BENCHMARK(BM_PlanningGame<MemoryFields, Fields>)->ArgName("log")->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanningGame<FastFields, Fields>)->ArgName("log")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanningGame<FastFields, FastFields>)->ArgName("log")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One game of the lab: a quiet game set up, confirmed and played by the planning mode,
// its days tallied; a new seed word each time.
void BM_LabGame(benchmark::State& state) {
    std::uint32_t seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(playLabGame({{ParamField::ScortaSicurezza, "18"}}, seed++).profit);
    state.SetLabel("200 days");
}
BENCHMARK(BM_LabGame)->Unit(benchmark::kMicrosecond);

// Runs fornaval-sim with these arguments, its output thrown away, once per iteration.
void runSim(benchmark::State& state, std::vector<std::string> args) {
    std::string sim = FORNAVAL_SIM;
    args.insert(args.begin(), sim);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawn(&pid, sim.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start fornaval-sim");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("fornaval-sim failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

// The default planning game as a whole fornaval-sim process reading a script file.
void BM_SimProcess(benchmark::State& state) { runSim(state, {"script", GAME_SCRIPT}); }
BENCHMARK(BM_SimProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same game through "play", which also computes and prints its indicators.
void BM_PlayProcess(benchmark::State& state) { runSim(state, {"play", "--seed", "0"}); }
BENCHMARK(BM_PlayProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The policy lab over 100 seeds and 21 settings of the safety stock, on two threads.
void BM_LabProcess(benchmark::State& state) {
    runSim(state, {"lab", "--seeds", "1..100", "--grid", "ScortaSicurezza=8:28:1", "--jobs", "2"});
}
BENCHMARK(BM_LabProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same over 1000 seeds: 21,000 games of 200 days.
void BM_LabProcess1000(benchmark::State& state) {
    runSim(state, {"lab", "--seeds", "1..1000", "--grid", "ScortaSicurezza=8:28:1", "--jobs", "2"});
    state.SetLabel("21000 games, 2 threads");
}
BENCHMARK(BM_LabProcess1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The day log of a 200-day game as CSV; the time is per day.
void BM_DayLogCsv(benchmark::State& state) {
    const MemoryFields start = confirmedBoard();
    NoWindow s;
    MemoryFields f = start;
    GameContext game(f, s);
    game.setDecimalMark(',');
    automaticRun(game);
    const CsvDialect dialect = state.range(0) ? CsvDialect::intl : CsvDialect::it;
    for (auto _ : state) benchmark::DoNotOptimize(dayLogCsv(game.log(), dialect));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(game.log().days().size()));
}
BENCHMARK(BM_DayLogCsv)->ArgName("intl")->Arg(0)->Arg(1);

}  // namespace
