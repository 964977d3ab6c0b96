#include "cli/commands.hpp"

#include <memory>
#include <optional>

#include "analysis/indicators.hpp"
#include "cli/analysis_summary.hpp"
#include "cli/output.hpp"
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

// The game's own messages and errors, printed as the script driver prints them; the last
// error is kept to explain a confirmation that did not go through.
class GameOutput final : public SessionOutput {
public:
    explicit GameOutput(Stdout& out) : out_(out) {}
    void line(std::string_view text) override {
        if (text.starts_with("error: ")) lastError.assign(text.substr(7));
        out_.line(text);
    }
    std::string lastError;

private:
    Stdout& out_;
};

// The saved game replayed, or nothing once the reason has been said.
std::unique_ptr<Session> replayFile(const std::string& file, SessionOutput& out, SavedGameHeader& header) {
    try {
        const SavedGame game = parseSavedGame(readFile(file), file);
        header = game.header;
        return replay(game, file, out);
    } catch (const Error& e) {
        complain(e.message());
        return nullptr;
    }
}

// Writes a file the command was asked for; one that cannot be written ends the run with
// status 1, after what standard output had.
bool writeAsked(Stdout& out, const std::string& path, const std::string& contents) {
    if (path.empty()) return true;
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

std::pair<ParamField, std::string> parseSetting(std::string_view text) {
    const std::size_t eq = text.find('=');
    const auto field = paramFieldByName(text.substr(0, eq));
    if (eq == std::string_view::npos || !field)
        throw Error("--set takes NAME=TEXT with NAME a field of the parameter window, not '" + escaped(text) + "'");
    return {*field, std::string(text.substr(eq + 1))};
}

int runScript(const ScriptOptions& o) {
    const std::optional<std::uint32_t> seed = seedOption(o.seed, o.seedGiven);
    std::string text;
    try {
        text = readFile(o.file);
    } catch (const Error& e) {
        complain(e.message());
        return 2;
    }
    Stdout out;
    Session session(out);
    if (seed) session.game().setSeed(*seed);
    const std::vector<std::string_view> lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (isSkipped(lines[i])) continue;
        ScriptLine line;
        try {
            line = parseLine(lines[i]);
        } catch (const Error& e) {
            finish(out, 2);
            complain("line " + std::to_string(i + 1) + ": " + e.message());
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
        if (!o.scenario.empty()) scenario = parseScenario(readFile(o.scenario), o.scenario);
    } catch (const Error& e) {
        complain(e.message());
        return 2;
    }

    Stdout out;
    GameOutput said(out);
    Session session(said);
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
        finish(out, 2);
        complain("durata: " + e.message());
        return 2;
    }
    if (!confirmed) {
        finish(out, 2);
        complain("the parameters could not be confirmed: " + said.lastError);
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
        out.line("scenario: " + header.scenarioTitle + " (codice " + header.scenarioCode + ")");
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
    out.line("partita: " + escaped(o.file));
    if (!header.student.empty()) out.line("studente: " + escaped(header.student));
    out.line("scenario: " + (header.scenarioTitle.empty()
                                 ? std::string("nessuno")
                                 : header.scenarioTitle + " (codice " + header.scenarioCode + ")"));
    if (!header.savedAt.empty()) out.line("salvata: " + header.savedAt);
    if (!log.empty()) {
        out.line("parametri all'inizio:");
        const ParameterTexts& p = log.parameterSets().front();
        for (std::size_t i = 0; i < kParamCount; ++i) {
            const auto f = static_cast<ParamField>(i);
            out.line("  " + std::string(info(f).name) + " = " + escaped(p[f]));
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
