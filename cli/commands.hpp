#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/lab_front.hpp"
#include "console/output.hpp"
#include "core/fields.hpp"

namespace fornaval::cli {

// What fornaval-sim shares with fornaval-lab-mpi: the terminal and the lab's options.
using console::complain;
using console::decimal;
using console::LabOptions;
using console::parseSetting;
using console::Stdout;
using console::UsageError;

// The threads a command plays its games on: as many as asked, else the machine's cores.
// A WebAssembly build without threads plays on one; the results are the same.
unsigned threadsToUse(bool given, unsigned jobs);

struct ScriptOptions {
    std::string seed;
    bool seedGiven = false;
    std::string file;
};

struct PlayOptions {
    std::string scenario;
    std::string seed;
    bool seedGiven = false;
    std::vector<std::string> sets;
    std::string policy = "pianificazione";
    std::string csv;
    std::string dialect = "it";
    std::string save;
    std::string student;
};

struct ReplayOptions {
    std::string file;
    std::string csv;
    std::string dialect = "it";
};

struct ReportOptions {
    std::string file;
    bool json = false;
};

struct ClassOptions {
    std::vector<std::string> paths;
    std::string csv;
    std::string dialect = "it";
    bool json = false;
    unsigned jobs = 0;  // 0: the machine's cores
    bool jobsGiven = false;
};

// Each returns the exit status: 0 done, 1 output that could not be written, 2 input that
// is not right (a file, a line, a parameter).
int runScript(const ScriptOptions& o);
int runPlay(const PlayOptions& o);
int runReplay(const ReplayOptions& o);
int runReport(const ReportOptions& o);
// Also 130 when stopped by Ctrl-C.
int runLab(const LabOptions& o);
// 0 when at least one game was read, 2 when none was.
int runClass(const ClassOptions& o);

}  // namespace fornaval::cli
