/*
 * Runs the class command. It finds the saved games under the given paths and reads them on threads
 * while a terminal bar tracks progress. It then prints a table grouped by scenario, or JSON, and
 * can write a CSV file. It returns 0 when any game was read, 2 when none was read or the search
 * failed, and 1 when the CSV or the output could not be written.
 */
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <mutex>

#include "cli/commands.hpp"
#include "cli/summary.hpp"
#include "core/error.hpp"
#include "files/class.hpp"
#include "files/text.hpp"

namespace fornaval::cli {

namespace {

#ifdef __EMSCRIPTEN__
// Under node the C library takes every standard stream for a terminal; node knows better.
EM_JS(int, stdoutIsTerminal, (), { return typeof process == "object" && process.stdout.isTTY ? 1 : 0; });
#else
int stdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }
#endif

// A bar on the terminal while the games replay, a few times a second, wiped before the
// table is printed; none when standard output goes to a file or a pipe.
class ClassProgress {
public:
    // Decided once: no bar when standard output is a file or a pipe.
    ClassProgress() : shown_(stdoutIsTerminal() == 1) {}
    ClassProgress(const ClassProgress&) = delete;
    ClassProgress& operator=(const ClassProgress&) = delete;
    // Blanks 60 columns and returns to the line start, only if a bar was ever drawn.
    ~ClassProgress() {
        if (!drawn_) return;
        put("\r" + std::string(60, ' ') + "\r");
    }
    // Called from the reading threads, hence the lock; shown_ is read unlocked because it never
    // changes after construction.
    void update(std::size_t done, std::size_t total) {
        if (!shown_) return;
        std::lock_guard<std::mutex> guard(lock_);
        const auto now = std::chrono::steady_clock::now();
        // At most one redraw every 100 ms, except the final call, which is always drawn so the bar
        // ends full.
        if (done != total && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        constexpr std::size_t kWidth = 30;
        // For example 150 of 300 games fills 15 of 30 cells; a total of 0 draws a full bar.
        const std::size_t filled = total ? kWidth * done / total : kWidth;
        put("\r[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] " + std::to_string(done) + "/" +
            std::to_string(total) + " partite");
        drawn_ = true;
    }

private:
    static void put(const std::string& s) {
        // Writes straight to the descriptor; a failed write is ignored.
        [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, s.data(), s.size());
    }
    bool shown_;
    bool drawn_ = false;
    std::mutex lock_;
    std::chrono::steady_clock::time_point last_{};
};

// Width in characters, not bytes: names hold accented letters.
std::size_t shownWidth(const std::string& s) {
    std::size_t n = 0;
    // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), so "è", two bytes, counts as
    // one.
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
std::string padLeft(const std::string& s, std::size_t width) {
    const std::size_t n = shownWidth(s);
    // A text already as wide as `width`, or wider, is returned uncut.
    return n >= width ? s : std::string(width - n, ' ') + s;
}
// Cut to the width, or filled up to it: the columns after it stay in place.
std::string column(const std::string& s, std::size_t width) {
    std::string out;
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
        // At the first character past the width, steps back over continuation bytes and drops the
        // whole last kept character; "abcdef" at width 4 becomes "abc…".
        if (starts && ++n > width) {
            // The last character makes room for a mark that something was cut.
            std::size_t back = out.size();
            while (back > 0 && (static_cast<unsigned char>(out[back - 1]) & 0xC0) == 0x80) --back;
            out.resize(back > 0 ? back - 1 : 0);
            return out + "\u2026";
        }
        out += s[i];
    }
    // Reached only when n ≤ width, so the padding count cannot wrap.
    return out + std::string(width - n, ' ');
}

std::string money(Money m) { return decimal(moneyAsNumber(m), 2); }

void printTable(Stdout& out, const ClassTable& t) {
    const std::size_t notRead = t.rows.size() - t.read();
    out.line("classe: " + std::to_string(t.read()) + (t.read() == 1 ? " partita letta" : " partite lette") +
             (notRead ? ", " + std::to_string(notRead) + " non " + (notRead == 1 ? "letta" : "lette") : std::string()));
    bool someShort = false;
    for (const ClassGroup& g : t.groups) {
        out.line("");
        out.line("scenario: " +
                 (g.code.empty() ? std::string("nessuno")
                                 : (g.title.empty() ? std::string() : escaped(g.title) + " ") + "(codice " +
                                       escaped(g.code) + ")") +
                 ", " + std::to_string(g.rows.size()) + (g.rows.size() == 1 ? " partita" : " partite"));
        out.line("  pos  " + column("studente", 24) + padLeft("giorni", 7) + padLeft("profitto (€)", 14) +
                 padLeft("% politica", 12) + padLeft("servizio", 10) + padLeft("vendite perse", 15) +
                 padLeft("persi in viaggio", 18) + "  file");
        // A group holds indexes into t.rows, not copies.
        for (std::size_t i : g.rows) {
            const ClassRow& r = t.rows[i];
            const GameReport& rep = *r.report;
            const NodeIndicators& total = rep.indicators().total;
            // Short games get a "*" before their days and the note at the end.
            const bool isShort = !rep.complete();
            someShort = someShort || isShort;
            out.line(padLeft(std::to_string(r.position), 5) + "  " + column(escaped(r.student()), 24) +
                     padLeft((isShort ? "*" : "") + std::to_string(rep.indicators().days), 7) +
                     padLeft(money(total.profit), 14) +
                     padLeft(r.share() ? decimal(*r.share(), 1) : std::string("-"), 12) +
                     padLeft(decimal(100.0 * total.fillRate, 1) + " %", 10) + padLeft(std::to_string(total.lost), 15) +
                     padLeft(std::to_string(total.wipedOut), 18) + "  " + escaped(r.file));
        }
        // An empty statistic prints "-"; a missing deviation prints "-" in its place.
        const auto stats = [](const ClassStatistics& s, auto show) {
            if (s.count == 0) return std::string("-");
            return "media " + show(s.mean) + ", mediana " + show(s.median) + ", dev. std. " +
                   (s.deviation ? show(*s.deviation) : std::string("-")) + ", min " + show(s.min) + ", max " +
                   show(s.max);
        };
        out.line("  profitto (€): " + stats(g.profit, [](double x) { return decimal(x, 2); }));
        // When some games have no share, says how many of the group's games the statistic covers.
        out.line("  % della politica: " + stats(g.share, [](double x) { return decimal(x, 1); }) +
                 (g.share.count < g.rows.size()
                      ? " (" + std::to_string(g.share.count) + " partite su " + std::to_string(g.rows.size()) + ")"
                      : std::string()));
    }
    if (someShort) {
        out.line("");
        out.line("* partita più corta della sua durata");
    }
    if (notRead) {
        out.line("");
        out.line("non lette:");
        for (const ClassRow& r : t.rows)
            if (!r.ok()) out.line("  errore: " + headerValue(r.error));
    }
}

}  // namespace

int runClass(const ClassOptions& o) {
    const auto dialect = csvDialectNamed(o.dialect);
    // The dialect is checked before any file is read, so a bad option fails fast.
    if (!dialect) throw UsageError{"--csv-dialect takes it or intl, not '" + escaped(o.dialect) + "'"};
    // The range is checked only when --jobs was given.
    if (o.jobsGiven && (o.jobs < 1 || o.jobs > 256)) throw UsageError{"--jobs takes a number from 1 to 256"};
    const unsigned jobs = threadsToUse(o.jobsGiven, o.jobs);
    ClassTable table;
    try {
        const std::vector<ClassSource> sources = findClassGames(o.paths);
        ClassProgress bar;
        // The bar is destroyed at the end of this block, which wipes its line before the table is
        // printed.
        table = readClass(sources, jobs, [&bar](std::size_t done, std::size_t total) { bar.update(done, total); });
    } catch (const Error& e) {
        complain(e.message());
        // A failed search or read ends with status 2 and prints nothing else.
        return 2;
    }

    Stdout out;
    if (o.json) {
        out.text(classJson(table));
    } else {
        printTable(out, table);
    }
    if (!o.csv.empty()) {
        // Flushed before the CSV is written so the table comes out ahead of any complaint; flushed
        // again below before complaining.
        out.flush();
        try {
            writeFileAtomically(o.csv, classCsv(table, *dialect));
        } catch (const Error& e) {
            out.flush();
            complain(e.message());
            return 1;
        }
    }
    // Set before the final flush so that a write failure can override it with 1.
    const int status = table.read() > 0 ? 0 : 2;
    if (!out.flush()) {
        complain("cannot write the output: " + out.failure());
        return 1;
    }
    // Complains after the output is flushed: naming the path when a single path held no games,
    // otherwise saying none could be read.
    if (status == 2)
        complain(o.paths.size() == 1 && table.rows.empty() ? "no saved game found in " + escaped(o.paths.front())
                                                           : "no saved game could be read");
    return status;
}

}  // namespace fornaval::cli
