// The program behind the browser page: the same handlers, planning and recorder as the
// desktop program, over fields in memory. Its event loop runs here, as Qt's does on the
// desktop: the page queues what the user does, and the loop takes it when it waits,
// between two days of an automatic run included, and in the nested loops of the modal
// parameter window and boxes. Waiting yields to the browser (Asyncify), which repaints
// the board from the state the loop publishes before each wait.

#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/fast_fields.hpp"
#include "core/guard.hpp"
#include "files/csv.hpp"
#include "files/file_name.hpp"
#include "files/gamefile.hpp"
#include "files/recorder.hpp"
#include "files/report.hpp"
#include "files/session.hpp"
#include "planning/handlers.hpp"
#include "web/state.hpp"

// The page's side (web/engine.js): wait for an event or a time, take the next event,
// show the state. The bodies are JavaScript, which the C++ formatter would mangle.
// clang-format off
EM_ASYNC_JS(void, pageWait, (double milliseconds), { await Module.page.wait(milliseconds); });
EM_JS(char*, pageTake, (), {
    const e = Module.page.take();
    if (e === null) return 0;
    const size = lengthBytesUTF8(e) + 1;
    const p = _malloc(size);
    stringToUTF8(e, p, size);
    return p;
});
EM_JS(void, pagePublish, (const char* json), { Module.page.publish(UTF8ToString(json)); });
EM_JS(double, pageNow, (), { return performance.now(); });
// clang-format on

namespace fornaval::web {

namespace {

// The turns of automatic runs an opened game may make, as on the desktop.
constexpr std::uint64_t kMaxReplayTurns = 1'000'000;

class Page;

class PageServices final : public Services {
public:
    explicit PageServices(Page& p) : page_(p) {}
    void showMessage(std::string_view text) override;
    void showError(std::string_view text) override;
    void showParameters() override;
    void closeParameters() override { shown_ = false; }
    bool parametersShown() const override { return shown_; }
    bool processEvents() override;

private:
    Page& page_;
    bool shown_ = false;
};

class Page final {
public:
    Page() : services_(*this) {
        game_ = std::make_unique<GameContext>(fields_, services_);
        game_->reseedFromClock();
        handlers_ = std::make_unique<Handlers>(*game_);
        recorder_ = std::make_unique<Recorder>(*game_);
        // What the page shows of the actions: whether the game is unsaved, whether a run
        // is going on; and a new game starts the charts again.
        listening_.push_back(game_->onActionStarted([this](UserAction, char32_t) {
            dirty_ = true;
            runs_.push_back(false);
        }));
        listening_.push_back(game_->onActionEnded([this] {
            if (!runs_.empty()) runs_.pop_back();
        }));
        listening_.push_back(game_->onTurn([this](TurnStep step) {
            if (step != TurnStep::started) return;
            dirty_ = true;
            if (!runs_.empty()) runs_.back() = true;
        }));
        listening_.push_back(game_->onNewGame([this](const GameLog&) { sentDays_ = 0; }));
    }

    void run() {
        handlers_->FormActivate();
        for (;;) wait(-1);
    }

    // Waits for events, or for the time given (a negative time: for events only), and
    // handles every event that has come.
    void wait(double milliseconds) {
        publish();
        pageWait(milliseconds);
        while (char* e = pageTake()) {
            const std::string event(e);
            free(e);
            handle(event);
            publish();
        }
    }

    // The nested loop of a modal box.
    void box(std::string_view kind, std::string_view text) {
        const std::uint64_t mine = ++boxes_;
        box_ = "{\"kind\": \"" + std::string(kind) + "\", \"serial\": " + std::to_string(mine) +
               ", \"text\": " + jsonString(text) + "}";
        while (boxes_ == mine && !box_.empty()) wait(-1);
    }

    void parametersShown() {
        if (scenario_ && fields_.visible(Flag::conferma)) {
            // Typed in as a person would, once the window is up: the recorder writes
            // "click Nuova", the parameters, then the seed.
            applyScenario(*game_, *scenario_);
        }
        scenario_.reset();
        while (services_.parametersShown()) wait(-1);
    }

    // Between two days of an automatic run: the pace's wait, or a pause, with events let
    // through; at "Massimo" only a yield to the browser.
    bool betweenTurns() {
        if (paceMs_ <= 0 && !paused_) {
            wait(0);
            return true;
        }
        const double until = pageNow() + paceMs_;
        for (;;) {
            if (paused_) {
                stepped_ = false;
                while (paused_ && !stepped_) wait(-1);
                return true;
            }
            const double left = until - pageNow();
            if (left <= 0) return true;
            wait(left);
        }
    }

private:
    bool running() const {
        for (bool r : runs_)
            if (r) return true;
        return false;
    }

    void reply(const std::string& id, const std::string& json) { replies_.push_back("[" + id + ", " + json + "]"); }

    void publish() {
        std::string s = "{\"fields\": " + fieldsJson(fields_);
        s += ", \"shown\": " + std::string(services_.parametersShown() ? "true" : "false");
        s += ", \"box\": " + (box_.empty() ? std::string("null") : box_);
        s += ", \"running\": " + std::string(running() ? "true" : "false");
        s += ", \"paused\": " + std::string(paused_ ? "true" : "false");
        s += ", \"unsaved\": " + std::string(dirty_ && !game_->log().empty() ? "true" : "false");
        s += ", \"scenario\": " + jsonString(info_.scenarioTitle);
        s += ", \"student\": " + jsonString(info_.student);
        const std::size_t total = game_->log().days().size();
        if (sentDays_ > total) sentDays_ = 0;
        s += ", \"from\": " + std::to_string(sentDays_) + ", \"days\": " + daysJson(game_->log(), sentDays_);
        sentDays_ = total;
        s += ", \"replies\": [";
        for (std::size_t i = 0; i < replies_.size(); ++i) s += (i ? ", " : "") + replies_[i];
        replies_.clear();
        s += "]}";
        pagePublish(s.c_str());
    }

    // One event: "ID WORD REST", WORD a script line's first word or a command of the page.
    void handle(const std::string& event) {
        const std::size_t space = event.find(' ');
        const std::string id = event.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : event.substr(space + 1);
        const std::size_t nl = rest.find('\n');
        const std::string command = rest.substr(0, nl);
        const std::string body = nl == std::string::npos ? "" : rest.substr(nl + 1);
        try {
            if (command == "!dismiss") {
                box_.clear();
                reply(id, "true");
            } else if (command == "!pace" || command.starts_with("!pace ")) {
                paceMs_ = command.size() > 6 ? std::stod(command.substr(6)) : 0;
                reply(id, "true");
            } else if (command == "!pause") {
                paused_ = true;
                reply(id, "true");
            } else if (command == "!resume") {
                paused_ = false;
                reply(id, "true");
            } else if (command == "!step") {
                stepped_ = true;
                reply(id, "true");
            } else if (command == "!save") {
                const SavedGameHeader header{info_.scenarioTitle, info_.scenarioCode, utcNow(), info_.student};
                const std::string text = savedGameText(header, recorder_->lines());
                dirty_ = false;
                reply(id, "{\"text\": " + jsonString(text) +
                              ", \"name\": " + jsonString(suggestedFileName("partita", info_.student, "fvl")) + "}");
            } else if (command == "!student" || command.starts_with("!student ")) {
                // Pagella's name field: the saved game keeps it in its header. A name
                // that would not read as written is refused, and the last one stays.
                const std::string name = command.size() > 9 ? command.substr(9) : "";
                if (const auto c = hiddenCharacter(name)) throw Error(hiddenCharacterNotice(*c));
                info_.student = name;
                reply(id, "true");
            } else if (command == "!csv") {
                reply(id, "{\"text\": " + jsonString(dayLogCsv(game_->log(), CsvDialect::it)) +
                              ", \"name\": " + jsonString(suggestedFileName("giornale", info_.student, "csv")) + "}");
            } else if (command == "!report") {
                reply(id, reportJson(game_->log(), info_));
            } else if (command == "!fields") {
                reply(id, fieldsJson(fields_));
            } else if (command.starts_with("!open ")) {
                openGame(id, command.substr(6), body);
            } else if (command.starts_with("!scenario ")) {
                openScenario(id, command.substr(10), body);
            } else {
                action(id, parseLine(command));
            }
        } catch (const Error& e) {
            reply(id, "{\"error\": " + jsonString(e.message()) + "}");
        } catch (const std::exception& e) {
            reply(id, "{\"error\": " + jsonString(e.what()) + "}");
        }
    }

    void refuse(const std::string& id, std::string_view reason) {
        reply(id, "{\"refused\": " + jsonString(reason) + "}");
    }

    // A line of the script format, refused where a person at the windows could not do it.
    void action(const std::string& id, const ScriptLine& l) {
        if (!box_.empty() && l.kind != ScriptLine::Kind::Dump) return refuse(id, "a box is shown");
        const bool shown = services_.parametersShown();
        const auto board = [&] { return !shown; };
        switch (l.kind) {
            case ScriptLine::Kind::Type:
                if (l.onBoard) {
                    if (!board()) return refuse(id, "the board is disabled while the parameter window is shown");
                    if (!info(l.boardField).editable) return refuse(id, "read-only");
                    fields_.setText(l.boardField, l.text);
                } else {
                    if (!shown) return refuse(id, "the parameter window is not shown");
                    fields_.setText(l.paramField, l.text);
                }
                break;
            case ScriptLine::Kind::Click:
            case ScriptLine::Kind::Key: {
                const bool onParameters = l.control == Control::conferma || l.control == Control::close;
                if (onParameters && !shown) return refuse(id, "the parameter window is not shown");
                if (!onParameters && !board())
                    return refuse(id, "the board is disabled while the parameter window is shown");
                if (l.control == Control::conferma && !fields_.visible(Flag::conferma))
                    return refuse(id, "\"conferma dati\" is hidden in view mode");
                // Acknowledged before the handler runs: a handler may wait for more events.
                reply(id, "true");
                publish();
                if (l.kind == ScriptLine::Kind::Key) {
                    if (l.control == Control::calcolo) handlers_->calcoloKeyPress(l.key);
                    if (l.control == Control::conferma) handlers_->confermaKeyPress(l.key);
                    return;
                }
                switch (l.control) {
                    case Control::calcolo: handlers_->calcoloClick(); break;
                    case Control::Nuova:
                        // The same student plays on: only the scenario goes.
                        info_ = {"", "", "", info_.student};
                        handlers_->NuovaClick();
                        break;
                    case Control::VediDati: handlers_->VediDatiClick(); break;
                    case Control::conferma: handlers_->confermaClick(); break;
                    case Control::close: handlers_->parametersCloseClick(); break;
                }
                return;
            }
            case ScriptLine::Kind::Seed: game_->setSeed(l.number); break;
            case ScriptLine::Kind::Clock: game_->queueClockWord(l.number); break;
            case ScriptLine::Kind::Dump: break;
        }
        reply(id, "true");
    }

    void openGame(const std::string& id, const std::string& name, const std::string& text) {
        if (!runs_.empty())
            throw Error("Una partita si pu\u00F2 aprire solo quando la simulazione automatica \u00E8 finita.");
        if (services_.parametersShown()) throw Error("Una partita si pu\u00F2 aprire solo dal tabellone.");
        // Replayed in full apart from the board first: a file that does not replay leaves the
        // board as it was.
        QuietOutput quiet;
        const SavedGame saved = parseSavedGame(text, name);
        const std::unique_ptr<Session> session = replay(saved, name, quiet, kMaxReplayTurns);
        std::vector<std::string> lines = saved.linesToGoOn();
        recorder_.reset();
        copyFields(session->fields(), fields_);
        game_->takeOver(session->game());
        recorder_ = std::make_unique<Recorder>(*game_, std::move(lines));
        info_ = {saved.header.scenarioTitle, saved.header.scenarioCode, "", saved.header.student};
        dirty_ = false;
        sentDays_ = 0;
        reply(id, "true");
        // Saved with the parameter window up: it comes back up, in its mode.
        if (session->parametersShown()) services_.showParameters();
    }

    void openScenario(const std::string& id, const std::string& name, const std::string& text) {
        if (!runs_.empty())
            throw Error("Uno scenario si pu\u00F2 aprire solo quando la simulazione automatica \u00E8 finita.");
        if (services_.parametersShown()) throw Error("Uno scenario si pu\u00F2 aprire solo dal tabellone.");
        Scenario s = parseScenario(text, name);
        info_ = {s.title, s.code(), "", {}};
        scenario_ = std::move(s);
        reply(id, "{\"title\": " + jsonString(info_.scenarioTitle) +
                      ", \"description\": " + jsonString(scenario_->description) + "}");
        publish();
        handlers_->NuovaClick();
    }

    FastFields fields_;
    PageServices services_;
    std::unique_ptr<GameContext> game_;
    std::unique_ptr<Handlers> handlers_;
    std::unique_ptr<Recorder> recorder_;
    SavedGameHeader info_;
    std::optional<Scenario> scenario_;
    std::vector<bool> runs_;  // for each action under way, whether it is an automatic run
    std::vector<Subscription> listening_;
    std::vector<std::string> replies_;
    std::string box_;
    std::uint64_t boxes_ = 0;
    std::size_t sentDays_ = 0;
    double paceMs_ = 0;
    bool paused_ = false;
    bool stepped_ = false;
    bool dirty_ = false;
};

void PageServices::showMessage(std::string_view text) { page_.box("message", text); }
void PageServices::showError(std::string_view text) { page_.box("error", text); }

void PageServices::showParameters() {
    if (shown_) return;
    shown_ = true;
    page_.parametersShown();
}

bool PageServices::processEvents() { return page_.betweenTurns(); }

}  // namespace

}  // namespace fornaval::web

// The page starts the program; node and the tests use the headless bindings instead.
int main() {
    static fornaval::web::Page page;  // lives as long as the page
    page.run();
}
