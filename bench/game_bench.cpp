#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "core/daystep.hpp"
#include "core/fields.hpp"
#include "planning/handlers.hpp"
#include "planning/planning.hpp"
#include "core/context.hpp"

using namespace fornaval;

namespace {

class QuietServices final : public Services {
public:
    void showMessage(std::string_view) override {}
    void showError(std::string_view) override {}
    void showParameters() override {}
    void closeParameters() override {}
    bool processEvents() override { return true; }
};

MemoryFields confirmedBoard() {
    MemoryFields f;
    QuietServices s;
    GameContext game(f, s);
    Handlers h(game);
    h.FormActivate();
    h.confermaKeyPress(U'P');
    h.confermaClick();
    return f;
}

// One day with three shop orders and a warehouse order to dispatch. With the log on,
// the day's record is kept as the windows keep it; with the log off, it is only handed
// to the observers.
void BM_DayStep(benchmark::State& state) {
    const MemoryFields start = confirmedBoard();
    MemoryFields f = start;
    QuietServices s;
    GameContext game(f, s);
    game.setDecimalMark(',');
    game.setLogging(state.range(0) != 0);
    for (auto _ : state) {
        for (BoardField order : {BoardField::ordine_N1, BoardField::ordine_N2, BoardField::ordine_N3})
            f.setText(order, "5");
        f.setText(BoardField::ordine_M, "50");
        dayStep(game);
        if (f.textIs(BoardField::giorno, "199")) {
            f = start;
            game.startNewGame();
        }
    }
}
BENCHMARK(BM_DayStep)->ArgName("log")->Arg(0)->Arg(1);

// A whole default game of 200 days played by the planning mode.
void BM_PlanningGame(benchmark::State& state) {
    const MemoryFields start = confirmedBoard();
    QuietServices s;
    for (auto _ : state) {
        MemoryFields f = start;
        GameContext game(f, s);
        game.setDecimalMark(',');
        automaticRun(game);
        benchmark::DoNotOptimize(f.text(BoardField::Profitto));
    }
    state.SetLabel("200 days");
}
BENCHMARK(BM_PlanningGame)->Unit(benchmark::kMillisecond);

// The same game as a whole fornaval-sim process reading a script file.
void BM_SimProcess(benchmark::State& state) {
    char sim[] = FORNAVAL_SIM;
    char script[] = "script";
    char file[] = GAME_SCRIPT;
    char* argv[] = {sim, script, file, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawn(&pid, sim, &actions, nullptr, argv, environ) != 0) {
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
BENCHMARK(BM_SimProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
