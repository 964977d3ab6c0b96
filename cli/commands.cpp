#include "cli/commands.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "analysis/indicators.hpp"
#include "cli/analysis_summary.hpp"
#include "cli/summary.hpp"
#include "core/error.hpp"
#include "core/value.hpp"
#include "files/csv.hpp"
#include "files/gamefile.hpp"
#include "files/recorder.hpp"
#include "files/report.hpp"
#include "files/session.hpp"
#include "files/text.hpp"
#include "planning/game.hpp"

namespace fornaval::cli {

namespace {

std::optional<std::uint32_t> seedOption(const std::string& text, bool given) {
    if (!given) return std::nullopt;
    const auto n = parseWord(text);
    if (!n) throw UsageError{"--seed takes a number from 0 to 4294967295, not '" + escaped(text) + "'"};
    return n;
}

// A name that a saved game's header keeps as it was given, but for blanks at either end.
void studentOption(const std::string& name) {
    const std::string kept = headerValue(name);
    const std::size_t first = name.find_first_not_of(' ');
    const std::string trimmed =
        first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (kept != trimmed)
        throw UsageError{"--studente takes a name on one line of UTF-8 text with no control characters, not '" +
                         escaped(name) + "'"};
    if (headerValue(name, kMaxStudentName) != kept)
        throw UsageError{"--studente takes a name of at most " + std::to_string(kMaxStudentName) + " characters"};
    try {
        checkStudentName(name);
    } catch (const Error& e) {
        throw UsageError{"--studente: " + e.message()};
    }
}

CsvDialect dialectOption(const std::string& name) {
    const auto d = csvDialectNamed(name);
    if (!d) throw UsageError{"--csv-dialect takes it or intl, not '" + escaped(name) + "'"};
    return *d;
}

// Writes standard output's last piece; a failure there is the run's failure.
int finish(Stdout& out, int status) {
    if (out.flush()) return status;
    complain("cannot write the output: " + out.failure());
    return status == 0 ? 1 : status;
}

// The longest line of a game's own that play prints: a message quotes what was typed.
constexpr std::size_t kGameLineBytes = 400;

// The game's own messages and errors, printed as the script driver prints them but for
// two things: a line said again and again is printed once with its count, and control
// characters are escaped and long lines cut (a scenario's texts come from a file). The
// first and the last error are kept, to say why the game could not be played.
class GameOutput final : public SessionOutput {
public:
    explicit GameOutput(Stdout& out) : out_(out) {}
    ~GameOutput() override { end(); }
    GameOutput(const GameOutput&) = delete;
    GameOutput& operator=(const GameOutput&) = delete;

    void line(std::string_view text) override { repeated(text, 1); }
    void repeated(std::string_view text, std::uint64_t times) override {
        if (times == 0) return;
        if (held_ > 0 && text == pending_) {
            held_ += times;
            return;
        }
        end();
        if (text.starts_with("error: ")) {
            lastError.assign(text.substr(7));
            if (!firstError) firstError = Said{lastError, days_ ? days_() : 0};
        }
        pending_.assign(text);
        held_ = times;
    }
    // Prints the line held back, to see whether it comes again.
    void end() {
        if (held_ == 0) return;
        std::string l = quotedText(pending_, kGameLineBytes);
        if (held_ > 1) l += " (" + std::to_string(held_) + " volte)";
        out_.line(l);
        held_ = 0;
    }
    // The days played so far, for the first error to tell when it came.
    void countDays(std::function<std::size_t()> days) { days_ = std::move(days); }

    struct Said {
        std::string text;
        std::size_t daysBefore;
    };
    std::string lastError;
    std::optional<Said> firstError;

private:
    Stdout& out_;
    std::string pending_;
    std::uint64_t held_ = 0;
    std::function<std::size_t()> days_;
};

// The saved game replayed, or nothing once the reason has been said.
std::unique_ptr<Session> replayFile(const std::string& file, SessionOutput& out, SavedGameHeader& header) {
    try {
        const SavedGame game = parseSavedGame(readGameFile(file), file);
        header = game.header;
        return replay(game, file, out, kMaxReplayTurns);
    } catch (const Error& e) {
        complain(e.message());
        return nullptr;
    }
}

// Writes a file the command was asked for; one that cannot be written ends the run with
// status 1, after what standard output had. What standard output holds goes out first:
// the file may be standard output itself ("-", /dev/stdout).
bool writeAsked(Stdout& out, const std::string& path, const std::string& contents) {
    if (path.empty()) return true;
    out.flush();
    try {
        writeFileAtomically(path, contents);
        return true;
    } catch (const Error& e) {
        finish(out, 1);
        complain(e.message());
        return false;
    }
}

}  // namespace

unsigned threadsToUse(bool given, unsigned jobs) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)given;
    (void)jobs;
    return 1;
#else
    return given ? jobs : std::max(1u, std::thread::hardware_concurrency());
#endif
}

int runScript(const ScriptOptions& o) {
    const std::optional<std::uint32_t> seed = seedOption(o.seed, o.seedGiven);
    // Read a line at a time: a script of any length takes the memory of its longest line.
    std::optional<LineReader> reader;
    try {
        reader.emplace(o.file);
    } catch (const Error& e) {
        complain(e.message());
        return 2;
    }
    Stdout out;
    Session session(out);
    if (seed) session.game().setSeed(*seed);
    while (true) {
        std::optional<std::string_view> text;
        try {
            text = reader->next();
        } catch (const Error& e) {
            finish(out, 2);
            complain(e.message());
            return 2;
        }
        if (!text) break;
        if (isSkipped(*text)) continue;
        ScriptLine line;
        try {
            line = parseLine(*text);
        } catch (const Error& e) {
            finish(out, 2);
            complain("line " + std::to_string(reader->number()) + ": " + e.message());
            return 2;
        }
        session.run(line);
    }
    return finish(out, 0);
}

int runPlay(const PlayOptions& o) {
    const std::optional<std::uint32_t> seed = seedOption(o.seed, o.seedGiven);
    const CsvDialect dialect = dialectOption(o.dialect);
    studentOption(o.student);
    if (o.policy != "pianificazione" && o.policy != "nessuna")
        throw UsageError{"--policy takes pianificazione or nessuna, not '" + escaped(o.policy) + "'"};
    std::vector<std::pair<ParamField, std::string>> sets;
    for (const std::string& s : o.sets) {
        try {
            sets.push_back(parseSetting(s));
        } catch (const Error& e) {
            throw UsageError{e.message()};
        }
    }
    std::optional<Scenario> scenario;
    try {
        if (!o.scenario.empty()) scenario = parseScenario(readGameFile(o.scenario), o.scenario);
    } catch (const Error& e) {
        complain(e.message());
        return 2;
    }

    Stdout out;
    GameOutput said(out);
    Session session(said);
    said.countDays([&session] { return session.game().log().days().size(); });
    Recorder recorder(session.game());
    // An explicit seed wins over the scenario's.
    if (seed) {
        session.game().setSeed(*seed);
    } else if (scenario && scenario->seed) {
        session.game().setSeed(*scenario->seed);
    }
    if (scenario) applyScenario(session.game(), *scenario, true);
    bool confirmed = false;
    try {
        confirmed = playGame(session.handlers(), sets, o.policy == "pianificazione" ? Orders::planning : Orders::none);
    } catch (const Error& e) {
        said.end();
        finish(out, 2);
        complain("durata: " + quotedText(e.message(), kGameLineBytes));
        return 2;
    }
    said.end();
    if (!confirmed) {
        finish(out, 2);
        complain("the parameters could not be confirmed: " + quotedText(said.lastError, kGameLineBytes));
        return 2;
    }
    // A game that met an error was not played as asked: its figures would be those of
    // another game, so none are given and no file is written.
    if (said.firstError) {
        finish(out, 2);
        complain("the game could not be played to its end: day " + std::to_string(said.firstError->daysBefore + 1) +
                 ": " + quotedText(said.firstError->text, kGameLineBytes));
        return 2;
    }

    out.text(indicatorTable(indicators(session.game().log())));
    std::string saved;
    if (!o.save.empty()) {
        SavedGameHeader header;
        if (scenario) {
            header.scenarioTitle = scenario->title;
            header.scenarioCode = scenario->code();
        }
        header.savedAt = utcNow();
        header.student = o.student;
        try {
            saved = savedGameText(header, recorder.lines());
        } catch (const Error& e) {  // a parameter text that no script line can hold
            finish(out, 2);
            complain(e.message());
            return 2;
        }
    }
    if (!writeAsked(out, o.csv, o.csv.empty() ? "" : dayLogCsv(session.game().log(), dialect))) return 1;
    if (!writeAsked(out, o.save, saved)) return 1;
    return finish(out, 0);
}

int runReplay(const ReplayOptions& o) {
    const CsvDialect dialect = dialectOption(o.dialect);
    QuietOutput quiet;
    SavedGameHeader header;
    const std::unique_ptr<Session> session = replayFile(o.file, quiet, header);
    if (!session) return 2;
    Stdout out;
    if (!header.scenarioTitle.empty())
        out.line("scenario: " + cellText(header.scenarioTitle) + " (codice " + cellText(header.scenarioCode) + ")");
    out.text(indicatorTable(indicators(session->game().log())));
    if (!writeAsked(out, o.csv, o.csv.empty() ? "" : dayLogCsv(session->game().log(), dialect))) return 1;
    return finish(out, 0);
}

int runReport(const ReportOptions& o) {
    QuietOutput quiet;
    SavedGameHeader header;
    const std::unique_ptr<Session> session = replayFile(o.file, quiet, header);
    if (!session) return 2;
    const GameLog& log = session->game().log();
    const GameReport report = gameReport(log, o.file, header);
    Stdout out;
    if (o.json) {
        out.text(gameReportJson(report));
        return finish(out, 0);
    }
    // Texts from the file, each shortened past a line's worth: a parameter may hold megabytes.
    out.line("partita: " + cellText(o.file));
    if (!header.student.empty()) out.line("studente: " + cellText(header.student));
    out.line("scenario: " + (header.scenarioTitle.empty()
                                 ? std::string("nessuno")
                                 : cellText(header.scenarioTitle) + " (codice " + cellText(header.scenarioCode) + ")"));
    if (!header.savedAt.empty()) out.line("salvata: " + cellText(header.savedAt));
    if (!log.empty()) {
        out.line("parametri all'inizio:");
        const ParameterTexts& p = log.parameterSets().front();
        for (std::size_t i = 0; i < kParamCount; ++i) {
            const auto f = static_cast<ParamField>(i);
            out.line("  " + std::string(info(f).name) + " = " + cellText(p[f]));
        }
    }
    out.line("");
    out.text(indicatorTable(report.indicators()));
    out.line("");
    out.line(policyLine(report.comparison));
    out.text(analysisSummary(report.analysis));
    return finish(out, 0);
}

}  // namespace fornaval::cli
