// The engine's API for JavaScript (embind): a headless session as fornaval-sim script
// plays it, for node, tests and outside checks. Results are JSON texts; nothing is
// computed here that the engine does not compute itself.

#include <emscripten/bind.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/findings.hpp"
#include "analysis/policy.hpp"
#include "core/error.hpp"
#include "files/document.hpp"
#include "files/findings_json.hpp"
#include "files/gamefile.hpp"
#include "files/report.hpp"
#include "files/session.hpp"
#include "web/state.hpp"

namespace fornaval::web {

namespace {

class Collected final : public SessionOutput {
public:
    void line(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

std::string linesJson(const std::vector<std::string>& lines) {
    std::string out = "[";
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? ", " : "") + jsonString(lines[i]);
    return out + "]";
}

}  // namespace

// A game with no window: starts as fornaval-sim script does (the parameter window up in
// entry mode), one game document written down for saving.
class HeadlessGame {
public:
    explicit HeadlessGame(double seed) : session_(out_, nullptr, true) {
        if (seed >= 0 && seed <= 4294967295.0) session_.game().setSeed(static_cast<std::uint32_t>(seed));
    }

    // One script line. {"output": [...]} with what the windows would have shown (messages,
    // errors, refusals, dumps), {"output": [...], "refused": REASON}, or {"error": WHY} for a
    // line that is not of the script's forms (nothing is done).
    std::string run(const std::string& text) {
        ScriptLine line;
        try {
            line = parseLine(text);
        } catch (const Error& e) {
            return "{\"error\": " + jsonString(e.message()) + "}";
        }
        out_.lines.clear();
        const bool done = session_.run(line);
        std::string json = "{\"output\": " + linesJson(out_.lines);
        if (!done) json += ", \"refused\": " + jsonString(session_.lastRefusal());
        return json + "}";
    }

    std::string fields() const { return fieldsJson(session_.fields()); }
    bool parametersShown() const { return session_.parametersShown(); }
    std::string days() const { return daysJson(session_.game().log(), 0); }
    std::string report() const { return reportJson(session_.game().log(), session_.document().fileHeader()); }
    std::string policy() const {
        const PolicyComparison c = compareWithPolicy(session_.game().log());
        return "{\"profitto\": " + jsonMoney(c.policy.total.profit) +
               ", \"percentuale\": " + (c.share ? jsonNumber(*c.share) : std::string("null")) +
               ", \"fallimento\": " + jsonString(c.failure) + "}";
    }
    // The findings of the game, largest cost first, as report --json lists them.
    std::string findings() const { return findingsJson(analyseGame(session_.game().log())); }
    // Whether the game has days not saved since it was saved or opened.
    bool unsaved() const { return session_.document().unsaved(); }

    // The saved game's text, or {"error": WHY} as JSON when it cannot be saved. The game is
    // saved from then on.
    std::string save() {
        try {
            std::string text = session_.document().savedText();
            session_.document().markSaved(session_.document().path());
            return text;
        } catch (const Error& e) {
            return "{\"error\": " + jsonString(e.message()) + "}";
        }
    }

    // Takes over a saved game's text: "" when done, else why not (the game so far stays).
    std::string open(const std::string& text, const std::string& name) {
        try {
            GameDocument& d = session_.document();
            d.takeOver(d.replayApart(text, name), name);
            return "";
        } catch (const Error& e) {
            return e.message();
        }
    }

    // Types a scenario's parameters (and sets its seed) into the parameter window, as
    // fornaval-sim play does: "" when done, else why not.
    std::string openScenario(const std::string& text, const std::string& name) {
        try {
            GameDocument& d = session_.document();
            return d.typeScenario(d.readScenario(text, name)).value_or("");
        } catch (const Error& e) {
            return e.message();
        }
    }

private:
    Collected out_;
    Session session_;
};

// fornaval-sim report --json of a saved game's text: its JSON, or {"error": WHY}.
std::string reportOf(const std::string& text, const std::string& name) {
    try {
        return gameReportJson(savedGameReport(text, name, kMaxReplayTurns));
    } catch (const Error& e) {
        return "{\"error\": " + jsonString(e.message()) + "}";
    }
}

}  // namespace fornaval::web

EMSCRIPTEN_BINDINGS(fornaval) {
    using namespace emscripten;
    using fornaval::web::HeadlessGame;
    class_<HeadlessGame>("HeadlessGame")
        .constructor<double>()
        .function("run", &HeadlessGame::run)
        .function("fields", &HeadlessGame::fields)
        .function("parametersShown", &HeadlessGame::parametersShown)
        .function("days", &HeadlessGame::days)
        .function("report", &HeadlessGame::report)
        .function("policy", &HeadlessGame::policy)
        .function("findings", &HeadlessGame::findings)
        .function("unsaved", &HeadlessGame::unsaved)
        .function("save", &HeadlessGame::save)
        .function("open", &HeadlessGame::open)
        .function("openScenario", &HeadlessGame::openScenario);
    function("reportOf", &fornaval::web::reportOf);
    function("layout", &fornaval::web::layoutJson);
}
