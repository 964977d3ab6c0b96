#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "analysis/lab.hpp"

// The lab over the processes (ranks) of an MPI job. Rank 0 hands out the lab's fixed
// units in order, plays some of them itself, sums every point up and alone prints and
// writes; the other ranks play the units they are given and send back their games. Only
// each process's main thread calls MPI; the games run on threads of their own.
namespace fornaval::mpi {

// Rank 0. `interrupted` is set by Ctrl-C (or the job's end) on this process.
class Coordinator {
public:
    Coordinator(const LabPlan& plan, unsigned jobs, int ranks, const std::atomic<bool>& interrupted);
    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;

    // Plays the whole lab over the ranks: the ranking, or stopped when Ctrl-C came here or
    // to any rank. Raises the first failing game's Error in the order of play, whichever
    // rank played it. progress is called with the games done so far.
    LabResult run(const std::function<void(std::uint64_t done, std::uint64_t total)>& progress);

    // Tells every other rank the exit status and waits for each to end its games: after
    // run(), or instead of it.
    void finish(int status);

private:
    const LabPlan& plan_;
    unsigned jobs_;
    int ranks_;
    const std::atomic<bool>& interrupted_;
};

// Any other rank: plays what rank 0 hands out until rank 0 tells it the exit status,
// which it returns.
int serve(const LabPlan& plan, unsigned jobs, const std::atomic<bool>& interrupted);

}  // namespace fornaval::mpi
