// fornaval-lab-mpi: `fornaval-sim lab` over the processes of an MPI job, on one machine
// or on many. The same arguments, and the same table and CSV to the byte, printed and
// written by rank 0 alone.

#include <mpi.h>

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "console/lab_front.hpp"
#include "console/output.hpp"
#include "core/error.hpp"
#include "files/gamefile.hpp"
#include "files/text.hpp"
#include "mpi/ranks.hpp"

using namespace fornaval;
using namespace fornaval::console;

namespace {

constexpr std::string_view kUsage =
    "usage: mpirun [-np N] fornaval-lab-mpi [--scenario FILE] [--set NAME=TEXT]...\n"
    "                      --seeds A..B --grid NAME=FROM:TO:STEP [--grid ...] [--jobs N]\n"
    "                      [--csv FILE] [--csv-dialect it|intl]\n"
    "\n"
    "The lab of fornaval-sim (see fornaval-sim --help) over the processes of an MPI job:\n"
    "the same games, table and CSV as fornaval-sim lab, whatever the number of processes.\n"
    "Rank 0 reads the scenario, prints and writes; every process plays, on --jobs N\n"
    "threads (default 1: one process a core). Ctrl-C, or a game that fails, ends every\n"
    "process, each with the exit status of fornaval-sim lab; mpirun may report its own\n"
    "(Open MPI's: 1 when Ctrl-C or the end of the job interrupts mpirun itself).\n";

void usage(int rank) {
    if (rank == 0) std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
}

// A rank that cannot go on has no way to tell rank 0 why: it says so and ends the job.
[[noreturn]] void abortJob(int rank, std::string_view why) {
    std::fprintf(stderr, "fornaval-lab-mpi: rank %d: %.*s\n", rank, static_cast<int>(why.size()), why.data());
    MPI_Abort(MPI_COMM_WORLD, 2);
    std::_Exit(2);
}

// Every rank reads the same arguments; rank 0 alone reads the scenario's file, and the
// others take its text from it. Returns the exit status when the lab cannot start.
int prepare(const LabOptions& o, int rank, LabRequest& r) {
    int status = 0;
    std::string scenario;
    if (rank == 0) {
        try {
            status = prepareLab(
                o,
                [&scenario](const std::string& path) {
                    scenario = readGameFile(path);
                    return scenario;
                },
                r);
        } catch (const UsageError& e) {
            complain(e.what);
            usage(rank);
            status = 2;
        } catch (const std::bad_alloc&) {
            status = reportNoMemory();
        }
    }
    MPI_Bcast(&status, 1, MPI_INT, 0, MPI_COMM_WORLD);
    if (status != 0) return status;
    unsigned long long size = scenario.size();
    MPI_Bcast(&size, 1, MPI_UNSIGNED_LONG_LONG, 0, MPI_COMM_WORLD);
    scenario.resize(size);
    MPI_Bcast(scenario.data(), static_cast<int>(size), MPI_CHAR, 0, MPI_COMM_WORLD);
    if (rank != 0) {
        try {
            if (prepareLab(
                    o, [&scenario](const std::string&) { return scenario; }, r) != 0)
                abortJob(rank, "the arguments read otherwise here than on rank 0");
        } catch (const UsageError& e) {
            abortJob(rank, e.what);
        } catch (const std::exception& e) {
            abortJob(rank, e.what());
        }
    }
    return 0;
}

int runRank(int argc, char** argv, int rank, int ranks) {
    // From the start: mpirun ends a job with SIGTERM, Ctrl-C at a terminal gives SIGINT.
    std::atomic<bool> interrupted{false};
    InterruptGuard guard(interrupted, {SIGINT, SIGTERM});

    CLI::App app("fornaval-sim lab over the processes of an MPI job", "fornaval-lab-mpi");
    app.set_help_flag("--help");
    LabOptions o;
    addLabOptions(app, o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        if (rank == 0) {
            Stdout out;
            out.text(kUsage);
            if (!out.flush()) return 1;
        }
        return 0;
    } catch (const CLI::ParseError& e) {
        if (rank == 0) complain(e.what());
        usage(rank);
        return 2;
    }

    LabRequest r;
    if (const int status = prepare(o, rank, r)) return status;
    const unsigned jobs = o.jobsGiven ? o.jobs : 1;
    const LabPlan plan(r.setup);

    if (rank != 0) {
        try {
            return mpi::serve(plan, jobs, interrupted);
        } catch (const Error& e) {
            abortJob(rank, escaped(e.message()));
        } catch (const std::exception& e) {
            abortJob(rank, e.what());
        }
    }

    mpi::Coordinator coordinator(plan, jobs, ranks, interrupted);
    int status = 2;
    try {
        LabResult result;
        {
            ProgressBar bar;
            result = coordinator.run([&bar](std::uint64_t done, std::uint64_t total) { bar.update(done, total); });
        }
        // mpirun ends a job with SIGTERM, on Ctrl-C as when a rank has died.
        status =
            result.stopped ? reportStopped(r, result.played, "Ctrl-C, or the end of the job") : reportLab(o, r, result);
    } catch (const Error& e) {
        complain(escaped(e.message()));
        status = 2;
    } catch (const std::bad_alloc&) {
        status = reportNoMemory();
    } catch (const std::exception& e) {
        complain(e.what());  // a thread the system would not start, say
        status = 2;
    }
    try {
        coordinator.finish(status);
    } catch (const std::exception& e) {
        abortJob(rank, e.what());
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    int provided = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
    int rank = 0, ranks = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);
    // The games run on threads of their own, which never call MPI.
    if (provided < MPI_THREAD_FUNNELED) abortJob(rank, "this MPI does not let a process run threads beside it");
    const int status = runRank(argc, argv, rank, ranks);
    MPI_Finalize();
    return status;
}
