/*
 * The console front end of the lab, shared by the commands that run it: it turns the lab's options
 * into a LabSetup, draws progress on standard error, turns SIGINT into an atomic flag, and prints
 * the ranked grid points with an optional CSV. The order of calls is: addLabOptions registers the
 * options with CLI11, prepareLab checks them and builds the LabRequest, the caller plays the games
 * while an InterruptGuard and a ProgressBar are alive, and then reportLab writes the outcome. The
 * only state shared across the process is gInterrupted, which links the guard alive to the signal
 * handler.
 */
#include "console/lab_front.hpp"

#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <array>
#include <new>

#include "analysis/indicator_table.hpp"
#include "console/output.hpp"
#include "core/error.hpp"
#include "files/gamefile.hpp"
#include "files/text.hpp"

namespace fornaval::console {

namespace {

// Where the signals of the one InterruptGuard alive go. A lock-free atomic is safe to
// touch from a signal handler.
std::atomic<std::atomic<bool>*> gInterrupted{nullptr};

// It only stores true; a signal that comes while no guard is alive finds a null pointer and does
// nothing.
extern "C" void onInterrupt(int) {
    if (std::atomic<bool>* flag = gInterrupted.load()) flag->store(true);
}

#ifdef __EMSCRIPTEN__
// Under node the C library takes every standard stream for a terminal; node knows better.
EM_JS(int, stderrIsTerminal, (), { return typeof process == "object" && process.stderr.isTTY ? 1 : 0; });
#else
int stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }
#endif

// The bounds are scaled, then printed between brackets: a fill rate from 0.91 to 0.95 with scale
// 100 gives the bounds 91 and 95 to two places.
std::string interval(const Summary& s, int places, double scale = 1.0) {
    return "[" + decimal(scale * s.low, places) + "; " + decimal(scale * s.high, places) + "]";
}

}  // namespace

// Clears the flag, points gInterrupted at it, and installs onInterrupt for each signal. The action
// each signal had before is kept in previous_ for the destructor to restore.
InterruptGuard::InterruptGuard(std::atomic<bool>& flag, std::initializer_list<int> signals) {
    flag.store(false);
    gInterrupted.store(&flag);
    for (int signal : signals) {
        struct sigaction sa {};
        sa.sa_handler = onInterrupt;
        sigemptyset(&sa.sa_mask);
        // The pair goes into the vector first, so sigaction writes the old action straight into
        // it.
        previous_.emplace_back(signal, sa);
        sigaction(signal, &sa, &previous_.back().second);
    }
}

InterruptGuard::~InterruptGuard() {
    // Restores each earlier action, and only then drops the flag, so a late signal finds either
    // the handler or the earlier action.
    for (const auto& [signal, previous] : previous_) sigaction(signal, &previous, nullptr);
    gInterrupted.store(nullptr);
}

// Shown only on a terminal, so standard error sent to a file gets no lines rewritten with \r.
ProgressBar::ProgressBar() : shown_(stderrIsTerminal() == 1) {}

// The mutex keeps callers from interleaving their lines. A redraw comes at most every 100 ms,
// except the last one (done equal to total), which is always drawn so the bar ends full.
void ProgressBar::update(std::uint64_t done, std::uint64_t total) {
    if (!shown_) return;
    std::lock_guard<std::mutex> guard(lock_);
    const auto now = std::chrono::steady_clock::now();
    if (done != total && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    constexpr int kWidth = 30;
    // For example, 250 done of 1000 fills 30*250/1000 = 7 cells and shows 25%; a total of zero
    // draws a full bar at 100%.
    const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
    std::string line = "\r[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] " +
                       std::to_string(total ? 100 * done / total : 100) + "%  " + std::to_string(done) + "/" +
                       std::to_string(total) + " partite";
    drawn_ = true;
    // Written straight to the descriptor, past stdio's buffer, so the bar shows at once; a failed
    // write is ignored.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
}

ProgressBar::~ProgressBar() {
    if (!drawn_) return;
    // Blanks 70 columns and returns the cursor to the start of the line, so later messages start
    // on a clean line.
    const std::string clear = "\r" + std::string(70, ' ') + "\r";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, clear.data(), clear.size());
}

// Splits at the first '=': "durata=30=x" types "30=x", and "durata=" types an empty text. A text
// with no '=' is refused, whatever its name.
std::pair<ParamField, std::string> parseSetting(std::string_view text) {
    const std::size_t eq = text.find('=');
    const auto field = paramFieldByName(text.substr(0, eq));
    if (eq == std::string_view::npos || !field)
        throw Error("--set takes NAME=TEXT with NAME a field of the parameter window, not '" + escaped(text) + "'");
    return {*field, std::string(text.substr(eq + 1))};
}

// An empty return means the name is accepted; only an empty name is refused.
CLI::Validator aFileName() {
    return CLI::Validator(
        [](std::string& name) { return name.empty() ? std::string("takes a file name, not an empty text") : ""; },
        "FILE");
}

void addLabOptions(CLI::App& command, LabOptions& o) {
    command.add_option("--scenario", o.scenario, "a scenario file")->check(aFileName());
    command.add_option("--set", o.sets, "NAME=TEXT: types TEXT into the parameter NAME");
    command.add_option("--seeds", o.seeds, "A..B: the seed words to play")->required();
    command.add_option("--grid", o.grids, "NAME=FROM:TO:STEP: a parameter's values")->required();
    // The callback runs whenever --jobs appears, so --jobs 0 counts as given and prepareLab can
    // refuse it.
    command.add_option("--jobs", o.jobs, "threads (default: the machine's cores)")->each([&o](const std::string&) {
        o.jobsGiven = true;
    });
    command.add_option("--csv", o.csv, "writes one row per grid point here")->check(aFileName());
    command.add_option("--csv-dialect", o.dialect, "it (the default) or intl");
}

int prepareLab(const LabOptions& o, const std::function<std::string(const std::string&)>& readScenario,
               LabRequest& out) {
    // Bad option values throw a UsageError, so the caller adds the usage. A bad file, setting,
    // seed range or grid is only complained about here, with status 2.
    const auto dialect = csvDialectNamed(o.dialect);
    if (!dialect) throw UsageError{"--csv-dialect takes it or intl, not '" + escaped(o.dialect) + "'"};
    if (o.jobsGiven && (o.jobs < 1 || o.jobs > 256)) throw UsageError{"--jobs takes a number from 1 to 256"};
    out.dialect = *dialect;
    LabSetup& setup = out.setup;
    try {
        if (!o.scenario.empty()) {
            const Scenario s = parseScenario(readScenario(o.scenario), o.scenario);
            // The scenario's parameters come first, then each --set in the order given.
            for (const auto& p : s.parameters) setup.parameters.push_back(p);
        }
        for (const std::string& text : o.sets) setup.parameters.push_back(parseSetting(text));
        std::tie(setup.firstSeed, setup.lastSeed) = parseSeedRange(o.seeds);
        for (const std::string& g : o.grids) setup.axes.push_back(parseLabAxis(g));
        // Called only for its check; the count it returns is not used here.
        setup.points();  // a grid beyond a million points is refused before anything runs
    } catch (const Error& e) {
        complain(escaped(e.message()));
        return 2;
    }
    return 0;
}

int reportNoMemory() {
    complain("the lab does not fit in this machine's memory: fewer seeds or points would");
    return 2;
}

// Status 130, as for a process stopped by Ctrl-C; nothing goes to standard output or to the CSV.
int reportStopped(const LabRequest& r, std::uint64_t played, std::string_view why) {
    complain("the lab was stopped (" + std::string(why) + ") after " + std::to_string(played) + " of " +
             std::to_string(r.setup.points() * r.setup.seeds()) + " games; nothing was written");
    return 130;
}

int reportLab(const LabOptions& o, const LabRequest& r, const LabResult& result) {
    const LabSetup& setup = r.setup;
    if (result.stopped) return reportStopped(r, result.played);
    const std::uint64_t games = setup.points() * setup.seeds();
    Stdout out;
    out.line("lab: " + std::to_string(setup.points()) + " punti x " + std::to_string(setup.seeds()) + " semi (da " +
             std::to_string(setup.firstSeed) + " a " + std::to_string(setup.lastSeed) + ") = " + std::to_string(games) +
             " partite");
    std::string head = "posto";
    for (const LabAxis& a : setup.axes) head += "  " + std::string(info(a.field).name);
    head += "  profitto medio (dev. std.) [IC 95%]  |  tasso di servizio %  |  pezzi persi";
    out.line(head);
    // Only the first 50 points are printed, in the result's order; the CSV holds every point.
    constexpr std::size_t kShown = 50;
    for (std::size_t i = 0; i < result.points.size() && i < kShown; ++i) {
        const LabPoint& p = result.points[i];
        std::string line = std::to_string(i + 1);
        for (const std::string& s : p.settings) line += "  " + s;
        // The fill rate's mean and interval are scaled to percent; profit and lost pieces are
        // printed as they are.
        line += "  " + decimal(p.profit.mean, 2) + " (" + decimal(p.profit.deviation, 2) + ") " +
                interval(p.profit, 2) + "  |  " + decimal(100 * p.fillRate.mean, 2) + " " +
                interval(p.fillRate, 2, 100) + "  |  " + decimal(p.lost.mean, 2) + " " + interval(p.lost, 2);
        out.line(line);
    }
    if (result.points.size() > kShown)
        out.line("... e altri " + std::to_string(result.points.size() - kShown) + " punti (tutti nel CSV)");

    if (!o.csv.empty()) {
        CsvTable table(r.dialect);
        std::vector<std::string> row = {"posto"};
        for (const LabAxis& a : setup.axes) row.emplace_back(info(a.field).name);
        // The figures as the indicators name them: profit, fill rate, lost pieces.
        static constexpr std::array<const IndicatorInfo*, 3> kFigures = {
            &indicatorNamed("profitto"), &indicatorNamed("tasso_servizio"), &indicatorNamed("perso")};
        for (const IndicatorInfo* figure : kFigures)
            for (const char* stat : {"_medio", "_dev", "_ic95_min", "_ic95_max"})
                row.push_back(std::string(figure->name) + stat);
        table.row(row);
        for (std::size_t i = 0; i < result.points.size(); ++i) {
            const LabPoint& p = result.points[i];
            row = {std::to_string(i + 1)};
            for (const std::string& s : p.settings) row.push_back(s);
            for (const Summary* s : {&p.profit, &p.fillRate, &p.lost})
                for (double v : {s->mean, s->deviation, s->low, s->high}) row.push_back(csvNumber(v, r.dialect));
            table.row(row);
        }
        try {
            writeFileAtomically(o.csv, table.text());
        } catch (const Error& e) {
            // Standard output is flushed first, so the ranking still shows before the error; the
            // status is 1.
            out.flush();
            complain(e.message());
            return 1;
        }
    }
    // The ranking that could not be written gives status 1.
    if (!out.flush()) {
        complain("cannot write the output: " + out.failure());
        return 1;
    }
    return 0;
}

}  // namespace fornaval::console
