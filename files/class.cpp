/*
 * Gathers a class's saved games from files, folders and zip archives, replays them on several
 * threads, ranks them within each scenario, and writes the results as CSV or JSON with per-group
 * statistics, histograms and shared findings. findClassGames turns the given paths into
 * ClassSource entries, keeps paths that fail as entries carrying their message, and caps the total
 * at kMaxClassGames. readClass fills one ClassRow per source in parallel, each thread with its own
 * Reader, and then rankClass groups and orders the rows. When curves are asked for, Demands keeps
 * one game log per distinct demand key, so that classFrontiers computes one frontier per demand.
 * The writers only read the finished table.
 */
#include "files/class.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#ifdef FORNAVAL_HAVE_LIBZIP
#include <zip.h>
#endif

#include "analysis/indicator_table.hpp"
#include "core/error.hpp"
#include "core/shortest.hpp"
#include "core/value.hpp"
#include "files/session.hpp"
#include "files/text.hpp"

namespace fornaval {

namespace {

namespace fs = std::filesystem;

// Takes the label and meaning from the indicator table, so these columns describe themselves as
// the indicators do. Being constexpr, it needs indicatorNamed to be usable at compile time.
constexpr ClassColumnInfo ofIndicator(std::string_view column, std::string_view indicator) {
    const IndicatorInfo& i = indicatorNamed(indicator);
    return {column, i.label, i.meaning};
}

// clang-format off
constexpr ClassColumnInfo kColumns[] = {
    {"posizione", "Posizione",
     "il posto nella classifica dello scenario, 1 il migliore: per percentuale del profitto della politica, "
     "poi per profitto"},
    {"studente", "Studente", "il nome salvato nella partita; senza nome, quello del file"},
    {"file", "File", "il file della partita; in un archivio zip, il nome dell'archivio e quello al suo interno"},
    {"codice_scenario", "Codice dello scenario",
     "il codice dello scenario seguito: le partite con lo stesso codice sono partite dagli stessi parametri"},
    {"giorni", "Giorni giocati", "i giorni giocati; una partita più corta della sua durata è segnata"},
    ofIndicator("profitto", "profitto"),
    {"percentuale_politica", "Percentuale della politica",
     "il profitto come percentuale di quello della politica di pianificazione giocata sulla stessa domanda; "
     "vuota se la politica non ha fatto profitto"},
    ofIndicator("livello_servizio", "tasso_servizio"),
    ofIndicator("pezzi_persi", "perso"),
    ofIndicator("pezzi_persi_in_viaggio", "pezzi_persi_in_viaggio"),
    ofIndicator("costo_mantenimento", "costo_mantenimento"),
    ofIndicator("costo_ordine", "costo_ordine"),
    {"rapporto_variabilita", "Variabilità degli ordini",
     "la varianza degli ordini dei negozi divisa per quella della domanda dei clienti (effetto frusta): sopra 1 "
     "gli ordini oscillano più della domanda; vuota se la domanda non è mai variata"},
    {"stato", "Stato", "ok, oppure errore e il motivo per cui la partita non si è potuta leggere"},
};
// clang-format on
static_assert(std::size(kColumns) == static_cast<std::size_t>(ClassColumn::count));

// An ASCII case-insensitive check for the ".fvl" suffix; names shorter than four characters never
// match.
bool endsWithFvl(std::string_view name) {
    if (name.size() < 4) return false;
    std::string tail(name.substr(name.size() - 4));
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".fvl";
}

// The same case-insensitive suffix test, for ".zip" on a whole path.
bool isZipName(const std::string& path) {
    std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".zip";
}

// What other systems leave beside the files people put in: macOS's "._name" copies of a
// file's attributes and the "__MACOSX/" folder that holds them in its archives.
bool isSystemLeftover(std::string_view path) {
    // "._" is checked only on the last path component, while __MACOSX matches either at the start
    // or as any folder in the path.
    const std::size_t slash = path.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return base.starts_with("._") || path.starts_with("__MACOSX/") || path.find("/__MACOSX/") != std::string_view::npos;
}

// A source that carries its error: readClassSource and readClass throw this message instead of
// reading anything.
ClassSource failed(const std::string& path, const std::string& why) {
    ClassSource s;
    s.file = path;
    s.path = path;
    s.error = escaped(path) + ": " + why;
    return s;
}

// Thrown, and turned into an Error, once the paths hold more games than a class may.
struct TooMany {};

// Every source passes through here, failed ones included, so the cap counts all of them.
void take(std::vector<ClassSource>& into, ClassSource s) {
    if (into.size() >= kMaxClassGames) throw TooMany{};
    into.push_back(std::move(s));
}

#ifdef FORNAVAL_HAVE_LIBZIP

// Turns a libzip error code into its text, releasing the error record afterwards.
std::string zipMessage(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

// An archive open for reading; closed without writing anything back.
class ZipArchive {
public:
    // Opens the archive read-only; a failure throws an Error naming the path and the libzip
    // reason.
    explicit ZipArchive(const std::string& path) {
        int code = 0;
        zip_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
        if (!zip_) throw Error(escaped(path) + ": cannot read as a zip archive: " + zipMessage(code));
    }
    // zip_discard closes the archive without writing any change back.
    ~ZipArchive() { zip_discard(zip_); }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    zip_t* get() const { return zip_; }

    // The entry's bytes, at most `limit` of them: an entry that claims more, or that turns
    // out to hold more than it claimed, is refused before it fills memory.
    std::string read(std::uint64_t index, const std::string& shown, std::size_t limit) const {
        // The declared size is checked first, so an entry that claims too much is refused before
        // any byte is read.
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, index, 0, &st) != 0) throw Error(shown + ": cannot read: " + zip_strerror(zip_));
        // The declared size is trusted only when libzip marks it as valid; otherwise only the
        // running check below applies.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > limit)
            throw Error(shown + ": cannot read: larger than " + std::to_string(limit) + " bytes");
        zip_file_t* f = zip_fopen_index(zip_, index, 0);
        if (!f) throw Error(shown + ": cannot read: " + zip_strerror(zip_));
        std::string data;
        char buffer[1 << 16];
        while (true) {
            const zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
            if (n == 0) break;
            // The entry is closed before throwing, so a failed read does not leave it open.
            if (n < 0) {
                const std::string why = zip_file_strerror(f);
                zip_fclose(f);
                throw Error(shown + ": cannot read: " + why);
            }
            // The check runs before appending, so data never goes past limit, even when the entry
            // holds more than it declared.
            if (data.size() + static_cast<std::size_t>(n) > limit) {
                zip_fclose(f);
                throw Error(shown + ": cannot read: larger than " + std::to_string(limit) + " bytes");
            }
            data.append(buffer, static_cast<std::size_t>(n));
        }
        zip_fclose(f);
        return data;
    }

private:
    zip_t* zip_ = nullptr;
};

// An archive that cannot be opened throws Error, which findClassGames turns into a failed source
// for this path.
void findInArchive(std::vector<ClassSource>& into, const std::string& path) {
    const ZipArchive archive(path);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    std::vector<std::pair<std::string, std::uint64_t>> found;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.get(), static_cast<std::uint64_t>(i), ZIP_FL_ENC_GUESS);
        // Entries whose names libzip cannot give are skipped.
        if (!raw) continue;
        const std::string name = raw;
        // Folders (names ending in '/'), files that are not .fvl, and system leftovers are left
        // out.
        if (name.empty() || name.back() == '/' || !endsWithFvl(name) || isSystemLeftover(name)) continue;
        found.emplace_back(name, static_cast<std::uint64_t>(i));
    }
    // The order of the names, whatever the order in which the archive was made.
    std::stable_sort(found.begin(), found.end());
    // file shows the archive path joined to the entry name; path and entry are what Reader uses to
    // open the archive and pick the entry later.
    for (auto& [name, index] : found) {
        ClassSource s;
        s.file = path + "/" + name;
        s.path = path;
        s.entry = index;
        s.inArchive = true;
        take(into, std::move(s));
    }
}

#else

// Without libzip, each zip path becomes a failed source through the catch in findClassGames.
void findInArchive(std::vector<ClassSource>&, const std::string& path) {
    throw Error(escaped(path) + ": zip archives are not read by this build of Fornaval");
}

#endif

// The cap is checked during the walk, counting the sources already taken, so a huge folder stops
// early instead of being listed in full.
void findInFolder(std::vector<ClassSource>& into, const std::string& path) {
    std::vector<std::string> found;
    forEachFileUnder(path, [&](const std::string& p) {
        if (!endsWithFvl(p) || isSystemLeftover(p)) return;
        if (into.size() + found.size() >= kMaxClassGames) throw TooMany{};
        found.push_back(p);
    });
    // Sorting gives the same order however the walk visits the files.
    std::sort(found.begin(), found.end());
    for (std::string& p : found) {
        ClassSource s;
        s.file = p;
        s.path = std::move(p);
        take(into, std::move(s));
    }
}

// A game's text, read at most once per thread from each archive it opens.
class Reader {
public:
    // A plain file is read whole, up to kMaxGameFileBytes. An archive is opened the first time one
    // of its entries is asked for and stays open in open_ for later entries.
    std::string read(const ClassSource& s) {
        if (!s.inArchive) return readFile(s.path, kMaxGameFileBytes);
#ifdef FORNAVAL_HAVE_LIBZIP
        // operator[] inserts an empty pointer for a path not yet seen, which the next line fills.
        auto& archive = open_[s.path];
        if (!archive) archive = std::make_unique<ZipArchive>(s.path);
        return archive->read(s.entry, escaped(s.file), kMaxGameFileBytes);
#else
        throw Error(escaped(s.file) + ": zip archives are not read by this build of Fornaval");
#endif
    }

private:
#ifdef FORNAVAL_HAVE_LIBZIP
    // Keyed by archive path; each archive closes when the Reader is destroyed.
    std::map<std::string, std::unique_ptr<ZipArchive>> open_;
#endif
};

double euros(Money m) { return moneyAsNumber(m); }

// An absent value is written as JSON null.
std::string optionalJson(const std::optional<double>& x) { return x ? jsonNumber(*x) : std::string("null"); }

std::string statisticsJson(const ClassStatistics& s) {
    const auto n = [](double x) { return shortestText(x); };
    // A group with no values writes only its count of zero; the deviation is null when there is a
    // single value.
    if (s.count == 0) return "{\"partite\": 0}";
    return "{\"partite\": " + std::to_string(s.count) + ", \"media\": " + n(s.mean) + ", \"mediana\": " + n(s.median) +
           ", \"deviazione_standard\": " + (s.deviation ? n(*s.deviation) : std::string("null")) +
           ", \"minimo\": " + n(s.min) + ", \"massimo\": " + n(s.max) + "}";
}

}  // namespace

// Per-path failures become failed sources and the loop goes on. TooMany is caught outside the
// loop, so reaching the cap ends the whole search with one Error.
std::vector<ClassSource> findClassGames(const std::vector<std::string>& paths) {
    std::vector<ClassSource> out;
    try {
        for (const std::string& path : paths) {
            std::error_code ec;
            // The error_code form reports a missing or unreadable path instead of throwing.
            const fs::file_status st = fs::status(path, ec);
            try {
                if (ec) {
                    take(out,
                         failed(path, ec == std::errc::no_such_file_or_directory ? "no such file or folder"
                                                                                 : "cannot read: " + ec.message()));
                } else if (fs::is_directory(st)) {
                    findInFolder(out, path);
                } else if (isZipName(path) && fs::is_regular_file(st)) {
                    findInArchive(out, path);
                } else {
                    ClassSource s;
                    s.file = path;
                    s.path = path;
                    take(out, std::move(s));
                }
            } catch (const Error& e) {
                // The empty reason is replaced by the Error's own message, which already names the
                // path.
                ClassSource s = failed(path, "");
                s.error = e.message();
                take(out, std::move(s));
            }
        }
    } catch (const TooMany&) {
        throw Error("more than " + std::to_string(kMaxClassGames) + " saved games in all; give fewer at a time");
    }
    return out;
}

// Each call builds a new Reader, so an archive is opened again for every entry read this way.
std::string readClassSource(const ClassSource& source) {
    if (!source.error.empty()) throw Error(source.error);
    Reader reader;
    return reader.read(source);
}

const ClassColumnInfo& info(ClassColumn c) { return kColumns[static_cast<std::size_t>(c)]; }

std::span<const ClassColumnInfo> classColumns() { return kColumns; }

// Uses the saved name when there is one, otherwise the last path component without ".fvl":
// "a/b/Rossi.FVL" gives "Rossi".
std::string ClassRow::student() const {
    if (report && !report->saved.student.empty()) return report->saved.student;
    const std::size_t slash = file.find_last_of('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (endsWithFvl(name)) name.resize(name.size() - 4);
    return name;
}

std::string ClassRow::scenarioCode() const { return report ? report->saved.scenarioCode : std::string(); }

std::optional<double> ClassRow::share() const { return report ? report->comparison.share : std::nullopt; }

std::size_t ClassTable::read() const {
    return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const ClassRow& r) { return r.ok(); }));
}

// Takes the values by value so it can sort its own copy. For {1, 2, 3, 4} the median is 2.5 and
// the mean is 2.5, and the deviation, using n - 1, is sqrt(5 / 3), about 1.29. One value gives no
// deviation.
ClassStatistics classStatistics(std::vector<double> v) {
    ClassStatistics s;
    s.count = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.max = v.back();
    const std::size_t mid = v.size() / 2;
    s.median = v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2.0;
    double sum = 0.0;
    for (double x : v) sum += x;
    s.mean = sum / static_cast<double>(v.size());
    if (v.size() > 1) {
        double squares = 0.0;
        for (double x : v) squares += (x - s.mean) * (x - s.mean);
        s.deviation = std::sqrt(squares / static_cast<double>(v.size() - 1));
    }
    return s;
}

ClassTable rankClass(std::vector<ClassRow> rows) {
    // Groups by code, no scenario last; the files not read keep the order they were found in.
    std::map<std::pair<bool, std::string>, std::vector<std::size_t>> byCode;
    std::vector<std::size_t> broken;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].ok()) {
            broken.push_back(i);
            continue;
        }
        const std::string code = rows[i].scenarioCode();
        byCode[{code.empty(), code}].push_back(i);
    }
    ClassTable t;
    for (auto& [key, members] : byCode) {
        // Best share first; a game whose policy made no profit has no share and comes after,
        // by profit; ties go to the file found first.
        std::stable_sort(members.begin(), members.end(), [&rows](std::size_t a, std::size_t b) {
            const std::optional<double> sa = rows[a].share(), sb = rows[b].share();
            // A game with a share always ranks before one without.
            if (sa.has_value() != sb.has_value()) return sa.has_value();
            if (sa && *sa != *sb) return *sa > *sb;
            // Profit decides when both games lack a share or their shares are equal; stable_sort
            // leaves full ties in the order the files were found.
            return rows[a].report->indicators().total.profit > rows[b].report->indicators().total.profit;
        });
        ClassGroup g;
        g.code = key.second;
        std::vector<double> profits, shares;
        // Positions start again at 1 in each group.
        int position = 0;
        for (std::size_t i : members) {
            ClassRow& r = rows[i];
            r.position = ++position;
            // The title is taken from the first ranked game that has a non-empty one.
            if (g.title.empty()) g.title = r.report->saved.scenarioTitle;
            profits.push_back(euros(r.report->indicators().total.profit));
            if (r.share()) shares.push_back(*r.share());
            // g.rows holds indices into t.rows, valid once the row has been moved there.
            g.rows.push_back(t.rows.size());
            t.rows.push_back(std::move(r));
        }
        g.profit = classStatistics(std::move(profits));
        g.share = classStatistics(std::move(shares));
        t.groups.push_back(std::move(g));
    }
    // Failed rows go last and are never given a position.
    for (std::size_t i : broken) t.rows.push_back(std::move(rows[i]));
    return t;
}

namespace {

std::vector<ProfitPoint> profitsOf(std::span<const DayRecord> days) {
    std::vector<ProfitPoint> out;
    out.reserve(days.size());
    for (const DayRecord& d : days) out.push_back({d.day, d.profit});
    return out;
}

// The demands met, one log each, kept from the first source that met it whatever the
// order in which the threads come to them.
class Demands {
public:
    // The smallest source index wins whatever order the threads arrive in. The lock serialises
    // updates, and the log is copied into shared storage the first time and again whenever an
    // earlier source meets the same key.
    void met(std::string key, std::size_t source, const GameLog& log) {
        const std::lock_guard<std::mutex> guard(lock_);
        Demand& d = byKey_[std::move(key)];
        if (d.log && d.source < source) return;
        d.source = source;
        d.log = std::make_shared<const GameLog>(log);
    }
    // Numbers the demands in the order of their first sources, and tells each row its own.
    std::vector<std::shared_ptr<const GameLog>> number(std::vector<ClassRow>& rows,
                                                       const std::vector<std::string>& keys) {
        // Called once the threads are done. Sorting by first source numbers the demands in file
        // order, and each index is stored in its map entry for the rows to look up.
        std::vector<std::pair<std::size_t, Demand*>> order;
        for (auto& [key, d] : byKey_) order.emplace_back(d.source, &d);
        std::sort(order.begin(), order.end());
        std::vector<std::shared_ptr<const GameLog>> out;
        for (auto& [source, d] : order) {
            d->index = out.size();
            out.push_back(d->log);
        }
        for (ClassRow& r : rows)
            if (r.ok() && !keys[r.source].empty()) r.demand = byKey_.at(keys[r.source]).index;
        return out;
    }

private:
    struct Demand {
        std::size_t source = 0;
        std::shared_ptr<const GameLog> log;
        std::size_t index = 0;
    };
    std::mutex lock_;
    std::map<std::string, Demand> byKey_;
};

// Runs work(i, thread) for every i below n on `jobs` threads (fewer when threads cannot be
// had), each numbered from 0 to jobs - 1.
template <typename Work>
void shareOut(std::size_t n, unsigned jobs, const Work& work) {
    // One shared counter hands out each index exactly once across all threads.
    std::atomic<std::size_t> next{0};
    const auto loop = [&](std::size_t thread) {
        for (std::size_t i = next++; i < n; i = next++) work(i, thread);
    };
    std::vector<std::thread> threads;
    // jobs = 8 with n = 3 starts 2 helper threads besides the caller; jobs = 0 or n = 0 starts
    // none.
    const std::size_t helpers = std::min<std::size_t>(std::max(1u, jobs), std::max<std::size_t>(n, 1)) - 1;
    for (std::size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(loop, t + 1);
        } catch (const std::system_error&) {
            break;  // the threads there are share the work; the results are the same
        }
    }
    // The calling thread takes part as number 0, so thread numbers stay below max(1, jobs).
    loop(0);
    // Joining before returning keeps everything that work captured alive while it is in use.
    for (std::thread& t : threads) t.join();
}

}  // namespace

ClassTable readClass(const std::vector<ClassSource>& sources, unsigned jobs,
                     const std::function<void(std::size_t, std::size_t)>& progress) {
    return readClass(sources, ClassReading{jobs, progress});
}

// Returns one row per source, ranked. It is an empty table marked cancelled if the cancel flag was
// seen.
ClassTable readClass(const std::vector<ClassSource>& sources, const ClassReading& how) {
    std::vector<ClassRow> rows(sources.size());
    // keys is only sized when curves are asked for, and it is only written in that case.
    std::vector<std::string> keys(how.curves ? sources.size() : 0);
    Demands demands;
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stopped{false};
    // One reader a thread, so that each thread opens an archive once.
    std::vector<Reader> readers(std::max(1u, how.jobs));
    const auto work = [&](std::size_t i, std::size_t thread) {
        // The flag is checked before each game. Once it is seen, the remaining games are skipped
        // and the whole result is thrown away.
        if (how.cancel && how.cancel->load(std::memory_order_relaxed)) {
            stopped = true;
            return;
        }
        const ClassSource& s = sources[i];
        // Each index goes to a single thread, so writing rows[i] and keys[i] needs no lock.
        ClassRow& r = rows[i];
        r.file = s.file;
        r.source = i;
        try {
            if (!s.error.empty()) throw Error(s.error);
            const std::string text = readers[thread].read(s);
            // What a window draws besides the figures.
            const auto curves = [&](const GameLog& log, const GameReport& report) {
                r.profits = profitsOf(log.days());
                r.policyProfits = profitsOf(report.comparison.policyDays);
                if (!log.empty()) {
                    keys[i] = policyFrontierKey(log);
                    demands.met(keys[i], i, log);
                }
            };
            // The curves callback is passed only when curves are asked for; either way the replay
            // is limited to kMaxClassReplayTurns turns.
            r.report = how.curves ? savedGameReport(text, s.file, kMaxClassReplayTurns, curves)
                                  : savedGameReport(text, s.file, kMaxClassReplayTurns);
        } catch (const Error& e) {
            // Every message names the file, also one that comes from the figures.
            const std::string named = escaped(s.file) + ": ";
            r.error = e.message().starts_with(named) ? e.message() : named + e.message();
        } catch (const std::bad_alloc&) {
            // Running out of memory on one game fails only that row, not the whole class.
            r.error = escaped(s.file) + ": not enough memory to replay it";
        }
        // A failed row keeps only its file, source and error, whatever the replay had already
        // filled in.
        if (!r.error.empty()) {
            r.report.reset();
            r.profits.clear();
            r.policyProfits.clear();
        }
        // progress is called from the worker threads, possibly at the same time, and each value
        // from 1 to n is passed once.
        const std::size_t finished = ++done;
        if (how.progress) how.progress(finished, sources.size());
    };
    shareOut(sources.size(), how.jobs, work);
    if (stopped) {
        ClassTable t;
        t.cancelled = true;
        return t;
    }
    std::vector<std::shared_ptr<const GameLog>> met;
    // Demands must be numbered before rankClass moves the rows, because number looks up keys by
    // each row's source index.
    if (how.curves) met = demands.number(rows, keys);
    ClassTable t = rankClass(std::move(rows));
    t.demands = std::move(met);
    return t;
}

// Computes one policy frontier per distinct demand, in parallel. Each out[i] is written by a
// single thread, and cancel is passed on to each computation.
std::vector<PolicyFrontier> classFrontiers(const ClassTable& t, unsigned jobs,
                                           const std::function<void(std::size_t, std::size_t)>& progress,
                                           const std::atomic<bool>* cancel) {
    std::vector<PolicyFrontier> out(t.demands.size());
    std::atomic<std::size_t> done{0};
    shareOut(t.demands.size(), jobs, [&](std::size_t i, std::size_t) {
        try {
            out[i] = policyFrontier(*t.demands[i], defaultPolicyGrid(), cancel);
        } catch (const std::bad_alloc&) {
            // A frontier that runs out of memory is left empty, and the other frontiers still
            // proceed.
            out[i] = PolicyFrontier{};  // no point to draw
        }
        const std::size_t finished = ++done;
        if (progress) progress(finished, t.demands.size());
    });
    return out;
}

// The header comes from kColumns. Failed rows fill only student, file and status, keeping all
// fourteen columns.
std::string classCsv(const ClassTable& t, CsvDialect d) {
    CsvTable csv(d);
    std::vector<std::string> head;
    for (const ClassColumnInfo& c : kColumns) head.emplace_back(c.name);
    csv.row(head);
    // The decimal mark comes from the dialect, so money cells and number cells use the same mark.
    const char mark = csvDecimalMark(d);
    for (const ClassRow& r : t.rows) {
        if (!r.ok()) {
            csv.row({"", spreadsheetText(r.student()), spreadsheetText(r.file), "", "", "", "", "", "", "", "", "", "",
                     "errore: " + headerValue(r.error)});
            continue;
        }
        const Indicators& ind = r.report->indicators();
        const NodeIndicators& total = ind.total;
        // An absent value leaves its cell empty.
        const auto number = [d](const std::optional<double>& x) { return x ? csvNumber(*x, d) : std::string(); };
        csv.row({std::to_string(r.position), spreadsheetText(r.student()), spreadsheetText(r.file),
                 spreadsheetText(r.scenarioCode()), std::to_string(ind.days), moneyText(total.profit, mark),
                 number(r.share()), csvNumber(total.fillRate, d), std::to_string(total.lost),
                 std::to_string(total.wipedOut), moneyText(total.holding, mark), moneyText(total.orderCost, mark),
                 number(ind.shopStage.ratio), "ok"});
    }
    return csv.text();
}

// Builds the JSON by hand. Failed rows get a null position and only student, file and status; good
// rows also carry "completa", which has no CSV column.
std::string classJson(const ClassTable& t) {
    std::string out = "{\n  \"partite\": [";
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        const ClassRow& r = t.rows[i];
        out += i ? ",\n    " : "\n    ";
        out += "{\"posizione\": " + (r.ok() ? std::to_string(r.position) : std::string("null")) +
               ", \"studente\": " + jsonString(r.student()) + ", \"file\": " + jsonString(r.file);
        if (!r.ok()) {
            out += ", \"stato\": " + jsonString("errore: " + headerValue(r.error)) + "}";
            continue;
        }
        const GameReport& g = *r.report;
        const Indicators& ind = g.indicators();
        const NodeIndicators& total = ind.total;
        out += ", \"codice_scenario\": " + jsonString(r.scenarioCode()) + ", \"giorni\": " + std::to_string(ind.days) +
               ", \"completa\": " + (g.complete() ? "true" : "false") + ", \"profitto\": " + jsonMoney(total.profit) +
               ", \"percentuale_politica\": " + optionalJson(r.share()) +
               ", \"livello_servizio\": " + jsonNumber(total.fillRate) +
               ", \"pezzi_persi\": " + std::to_string(total.lost) +
               ", \"pezzi_persi_in_viaggio\": " + std::to_string(total.wipedOut) +
               ", \"costo_mantenimento\": " + jsonMoney(total.holding) +
               ", \"costo_ordine\": " + jsonMoney(total.orderCost) +
               ", \"rapporto_variabilita\": " + optionalJson(ind.shopStage.ratio) + ", \"stato\": \"ok\"}";
    }
    // An empty array closes on the same line, as "[]".
    out += t.rows.empty() ? "],\n" : "\n  ],\n";
    out += "  \"statistiche\": [";
    for (std::size_t i = 0; i < t.groups.size(); ++i) {
        const ClassGroup& g = t.groups[i];
        out += i ? ",\n    " : "\n    ";
        out += "{\"codice_scenario\": " + jsonString(g.code) + ", \"scenario\": " + jsonString(g.title) +
               ", \"profitto\": " + statisticsJson(g.profit) +
               ", \"percentuale_politica\": " + statisticsJson(g.share) + "}";
    }
    out += t.groups.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// Only games with a share are counted. The bin width is the first in the sequence whose count,
// floor(high / w) - floor(low / w) + 1, is at most kMaxHistogramBins: shares from 37 to 112 need
// 76 bins at width 1 and 16 at width 5.
ClassHistogram classHistogram(const ClassTable& t, const ClassGroup& g) {
    ClassHistogram h;
    std::optional<double> low, high;
    for (std::size_t i : g.rows) {
        const std::optional<double> x = t.rows[i].share();
        if (!x) continue;
        low = low ? std::min(*low, *x) : *x;
        high = high ? std::max(*high, *x) : *x;
    }
    if (!low) return h;
    // 1, 2, 5, 10, 20, 25, 50, 100, then 2, 5 and 10 times each power of ten.
    const auto bins = [&](double w) { return std::floor(*high / w) - std::floor(*low / w) + 1; };
    constexpr double kSmall[] = {1, 2, 5, 10, 20, 25, 50, 100};
    double width = 0;
    for (double w : kSmall) {
        if (bins(w) <= static_cast<double>(kMaxHistogramBins)) {
            width = w;
            break;
        }
    }
    // Past 100 the widths tried are 200, 500, 1000, then 2000, 5000, 10000, and so on.
    for (double ten = 100; width == 0; ten *= 10) {
        for (double w : {2 * ten, 5 * ten, 10 * ten}) {
            if (bins(w) <= static_cast<double>(kMaxHistogramBins)) {
                width = w;
                break;
            }
        }
    }
    h.width = width;
    // from is the lower edge of the first bin, a whole multiple of width.
    const double first = std::floor(*low / width);
    h.from = first * width;
    h.bins.resize(static_cast<std::size_t>(bins(width)));
    for (std::size_t i : g.rows) {
        const std::optional<double> x = t.rows[i].share();
        if (!x) continue;
        const auto bin = static_cast<std::size_t>(std::floor(*x / width) - first);
        // The index is clamped so that it never falls past the last bin.
        h.bins[std::min(bin, h.bins.size() - 1)].push_back(i);
    }
    return h;
}

// Skips games that have no report or whose analysis failed. Findings are grouped by kind and
// cause, and each group records the games it appears in, how many times it occurs and the euros
// involved.
std::vector<ClassFinding> classFindings(const ClassTable& t, const ClassGroup& g) {
    std::map<std::pair<FindingKind, LostSaleCause>, ClassFinding> byKind;
    for (std::size_t i : g.rows) {
        const ClassRow& r = t.rows[i];
        if (!r.report || !r.report->analysis.failure.empty()) continue;
        for (const Finding& f : r.report->analysis.findings) {
            ClassFinding& c = byKind[{f.kind, f.cause}];
            c.kind = f.kind;
            c.cause = f.cause;
            // A game's findings are handled together, so checking only the last entry lists each
            // game once per kind, however often the finding repeats.
            if (c.rows.empty() || c.rows.back() != i) c.rows.push_back(i);
            ++c.times;
            c.euro += f.euro;
        }
    }
    std::vector<ClassFinding> out;
    for (auto& [kind, c] : byKind) out.push_back(std::move(c));
    // Kinds found in more games come first, then the more frequent, then the costlier; full ties
    // keep map order.
    std::stable_sort(out.begin(), out.end(), [](const ClassFinding& a, const ClassFinding& b) {
        if (a.rows.size() != b.rows.size()) return a.rows.size() > b.rows.size();
        if (a.times != b.times) return a.times > b.times;
        return a.euro > b.euro;
    });
    return out;
}

}  // namespace fornaval
