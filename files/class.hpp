#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/frontier.hpp"
#include "files/csv.hpp"
#include "files/report.hpp"

// A class's saved games, read from files, folders and zip archives, each replayed and
// compared with the planning policy on its own demand, and ranked. Qt-free: the command
// line prints it, a window can show it.
namespace fornaval {

// The most saved games one class may gather, from every path together: far beyond any
// class, and a bound on the work a folder or an archive can ask for.
inline constexpr std::size_t kMaxClassGames = 100'000;

// The most automatic-run days one saved game may replay, as the windows allow.
inline constexpr std::uint64_t kMaxClassReplayTurns = kMaxReplayTurns;

// One saved game found, not yet read.
struct ClassSource {
    std::string file;     // as shown: the path on disk, or ARCHIVE/ENTRY for an entry of a zip
    std::string path;     // on disk: the file itself, or the zip that holds it
    std::uint64_t entry;  // its index in the zip
    bool inArchive = false;
    std::string error;  // a path that could not be looked into: the row says why
};

// Every saved game under the paths, in a fixed order: a path that names a folder gives its
// .fvl files (subfolders included, links to folders not followed), a .zip its .fvl
// entries, read in place and never unpacked; any other path is taken as a saved game.
// Hidden files of other systems ("._x.fvl", "__MACOSX/") are passed over. A path that
// cannot be looked into gives one source with its error. Raises an Error when the paths
// hold more than kMaxClassGames saved games.
std::vector<ClassSource> findClassGames(const std::vector<std::string>& paths);

// The game's text, as readClass reads it. Raises an Error naming the file when it cannot.
std::string readClassSource(const ClassSource& source);

// A game's profit since its first day, at the end of one day.
struct ProfitPoint {
    Quantity day = 0;
    Money profit;
    bool operator==(const ProfitPoint&) const = default;
};

// One game of the class.
struct ClassRow {
    std::string file;
    std::string error;                 // empty when the game was read and replayed
    std::optional<GameReport> report;  // when it was
    int position = 0;                  // in its scenario's ranking, 1 the best; 0 for a file not read
    std::size_t source = 0;            // its index in the sources read

    // Read with ClassReading::curves: the profit day by day of the game and of the policy
    // on its demand, and the index in ClassTable::demands of the demand it met.
    std::vector<ProfitPoint> profits, policyProfits;
    std::optional<std::size_t> demand;

    bool ok() const { return error.empty(); }
    // The name in the saved game's header, else the file's name without its folder and .fvl.
    std::string student() const;
    std::string scenarioCode() const;
    std::optional<double> share() const;  // profit as a percentage of the policy's
};

// count, mean, median, standard deviation (of a sample: empty with fewer than two), min, max.
struct ClassStatistics {
    std::size_t count = 0;
    double mean = 0.0, median = 0.0;
    std::optional<double> deviation;
    double min = 0.0, max = 0.0;
};
ClassStatistics classStatistics(std::vector<double> values);

// The games read of one scenario code (empty: games that followed no scenario).
struct ClassGroup {
    std::string code;
    std::string title;              // of its first game that names one
    std::vector<std::size_t> rows;  // in ClassTable::rows, best first
    ClassStatistics profit;         // euro
    ClassStatistics share;          // of the games whose policy made a profit
};

struct ClassTable {
    // Group by group in the order of their codes (no scenario last), each ranked by the
    // share of the policy's profit (games with none after the others), then by profit; then
    // the files that could not be read, in the order found.
    std::vector<ClassRow> rows;
    std::vector<ClassGroup> groups;
    // With ClassReading::curves: one game log for each demand the policy's settings can be
    // tried on (policyFrontierKey), in the order of the first source that met it.
    std::vector<std::shared_ptr<const GameLog>> demands;
    bool cancelled = false;    // the reading was stopped: rows are missing
    std::size_t read() const;  // games read and replayed
};

// Reads, replays and ranks every game, on `jobs` threads (at least one): the same table
// whatever their number. progress(done, total) is called after each game, from any thread.
ClassTable readClass(const std::vector<ClassSource>& sources, unsigned jobs,
                     const std::function<void(std::size_t, std::size_t)>& progress = {});

// The same, for a window that draws the class and may be closed while it reads.
struct ClassReading {
    unsigned jobs = 1;
    std::function<void(std::size_t, std::size_t)> progress = {};
    // Keeps the profit curves and the demands of the rows (see ClassRow).
    bool curves = false;
    // Set from any thread, it stops the reading after the games under way.
    const std::atomic<bool>* cancel = nullptr;
};
ClassTable readClass(const std::vector<ClassSource>& sources, const ClassReading& how);

// The policy's frontier on each of the table's demands (by index), on `jobs` threads: the
// same whatever their number. progress(done, total) after each demand, from any thread.
std::vector<PolicyFrontier> classFrontiers(const ClassTable& t, unsigned jobs,
                                           const std::function<void(std::size_t, std::size_t)>& progress = {},
                                           const std::atomic<bool>* cancel = nullptr);

// The columns of the class table, in the order of its CSV.
enum class ClassColumn : std::uint8_t {
    posizione,
    studente,
    file,
    codice_scenario,
    giorni,
    profitto,
    percentuale_politica,
    livello_servizio,
    pezzi_persi,
    pezzi_persi_in_viaggio,
    costo_mantenimento,
    costo_ordine,
    rapporto_variabilita,
    stato,
    count
};
// How the CSV heads a column, and for people a heading and what it holds; the columns
// that are indicators take both from the indicators' table.
struct ClassColumnInfo {
    std::string_view name;
    std::string_view label;
    std::string_view meaning;
};
const ClassColumnInfo& info(ClassColumn c);
std::span<const ClassColumnInfo> classColumns();

// The group's shares of the policy's profit counted in bins of a round width (1, 2, 5, 10,
// 20, 25, 50, 100, then 200, 500, 1000 and so on), the narrowest that needs at most
// kMaxHistogramBins; each bin holds from its start, included, to the next one's.
inline constexpr std::size_t kMaxHistogramBins = 12;
struct ClassHistogram {
    double from = 0.0;                           // the first bin's start
    double width = 0.0;                          // 0 when no game of the group has a share
    std::vector<std::vector<std::size_t>> bins;  // rows of ClassTable::rows, best first
};
ClassHistogram classHistogram(const ClassTable& t, const ClassGroup& g);

// How often a kind of finding (lost sales by their cause) came up in a group's games.
struct ClassFinding {
    FindingKind kind = FindingKind::lostSales;
    LostSaleCause cause = LostSaleCause::none;
    std::vector<std::size_t> rows;  // the games that had it, best first
    std::size_t times = 0;          // in all of them
    Money euro;                     // their estimated cost, added up
};
// The most frequent first: by the games that had it, then by the times, then by the euro.
// The games whose analysis failed count for none. Raises "Arithmetic overflow" when the
// euro add up beyond the money range.
std::vector<ClassFinding> classFindings(const ClassTable& t, const ClassGroup& g);

// Ranks rows already read (each with its report or its error), as readClass does.
ClassTable rankClass(std::vector<ClassRow> rows);

// The class as a spreadsheet: posizione, studente, file, codice_scenario, giorni, profitto,
// percentuale_politica, livello_servizio, pezzi_persi, pezzi_persi_in_viaggio,
// costo_mantenimento, costo_ordine, rapporto_variabilita, stato ("ok", or "errore: " and
// the one-line message). Figures as report --json gives them, with the dialect's mark.
std::string classCsv(const ClassTable& t, CsvDialect d);

// The same rows (and whether each game is complete) and each scenario's statistics, as JSON.
std::string classJson(const ClassTable& t);

}  // namespace fornaval
