#pragma once

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/lab.hpp"
#include "core/fields.hpp"
#include "files/csv.hpp"

// The lab's front end, which `fornaval-sim lab` and fornaval-lab-mpi share: the same
// arguments and checks, the same progress bar and Ctrl-C, the same table and CSV.
namespace fornaval::console {

struct LabOptions {
    std::string scenario;
    std::vector<std::string> sets;
    std::string seeds;
    std::vector<std::string> grids;
    unsigned jobs = 0;  // 0: the machine's cores
    bool jobsGiven = false;
    std::string csv;
    std::string dialect = "it";
};

// "NAME=TEXT", the argument of --set: a field of the parameter window and the text typed
// into it. Raises an Error that says what --set takes.
std::pair<ParamField, std::string> parseSetting(std::string_view text);

// An option's file name: an empty one would be taken for no file at all (nothing written,
// or no scenario read, with nothing said), so it is refused.
CLI::Validator aFileName();

// The options of lab, on fornaval-sim's command or on fornaval-lab-mpi itself.
void addLabOptions(CLI::App& command, LabOptions& o);

// A lab as the options ask for it.
struct LabRequest {
    LabSetup setup;
    CsvDialect dialect = CsvDialect::it;
};

// Reads the options (the scenario's text through readScenario); on input that is not
// right it says why and returns 2, else 0. Raises a UsageError for options that do not fit.
int prepareLab(const LabOptions& o, const std::function<std::string(const std::string&)>& readScenario,
               LabRequest& out);

// What the lab ends with: the ranking on standard output and in the CSV, or why there is
// none. Returns the exit status.
int reportLab(const LabOptions& o, const LabRequest& r, const LabResult& result);
int reportStopped(const LabRequest& r, std::uint64_t played, std::string_view why = "Ctrl-C");
int reportNoMemory();

// The signals given set *flag instead of ending the process, for as long as this lives;
// one at a time in a process.
class InterruptGuard {
public:
    InterruptGuard(std::atomic<bool>& flag, std::initializer_list<int> signals);
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    std::vector<std::pair<int, struct sigaction>> previous_;
};

// A bar on standard error, a few times a second, when a person is watching.
class ProgressBar {
public:
    ProgressBar();
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    void update(std::uint64_t done, std::uint64_t total);

private:
    bool shown_;
    bool drawn_ = false;
    std::mutex lock_;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace fornaval::console
