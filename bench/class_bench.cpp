#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/gamefile.hpp"
#include "files/recorder.hpp"
#include "files/session.hpp"

using namespace fornaval;

namespace {

// A saved game as a student plays it at the windows: every day at the board, orders typed
// now and then, the suggestion asked for on some days, each student a little differently.
std::string handPlayedGame(int student) {
    QuietOutput quiet;
    Session s(quiet);
    Recorder r(s.game());
    s.run(seedLine(static_cast<std::uint32_t>(1000 + student)));
    s.run(typeLine(ParamField::ScortaSicurezza, std::to_string(10 + student % 20)));
    s.run(keyLine(Control::conferma, U'P'));
    s.run(clickLine(Control::conferma));
    for (int day = 1; day <= 200; ++day) {
        if ((day + student) % 7 == 0) {
            s.run(keyLine(Control::calcolo, U'S'));
        } else {
            const BoardField shops[] = {BoardField::ordine_N1, BoardField::ordine_N2, BoardField::ordine_N3};
            for (int shop = 0; shop < 3; ++shop)
                if ((day + shop + student) % 5 == 0)
                    s.run(typeLine(shops[shop], std::to_string(8 + (student + day) % 9)));
            if ((day + student) % 17 == 0) s.run(typeLine(BoardField::ordine_M, std::to_string(150 + student % 80)));
        }
        s.run(clickLine(Control::calcolo));
    }
    return savedGameText({"", "", "2026-12-15T10:00:00Z", "Studente " + std::to_string(student)}, r.lines());
}

// A folder of a class's saved games, made once and removed at the end.
struct ClassFolder {
    explicit ClassFolder(int games) {
        path = std::filesystem::temp_directory_path() / ("fornaval-class-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        for (int i = 0; i < games; ++i)
            std::ofstream(path / ("studente" + std::to_string(i) + ".fvl"), std::ios::binary) << handPlayedGame(i);
    }
    ~ClassFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// fornaval-sim with these arguments, its output thrown away, once per iteration.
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

// The debrief of a class of 300 hand-played games, each replayed and played again by the
// planning policy on its demand, on two threads, with the CSV written.
void BM_ClassProcess(benchmark::State& state) {
    const ClassFolder folder(300);
    const std::string csv = (folder.path / "classe.csv").string();
    runSim(state, {"classe", folder.path.string(), "--jobs", "2", "--csv", csv});
    state.SetLabel("300 games");
}
BENCHMARK(BM_ClassProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
