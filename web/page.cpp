// The program behind the browser page: one game document, as the desktop program's, over
// fields in memory. Its event loop runs here, as Qt's does on the desktop: the page queues
// what the user does, and the loop takes it when it waits, between two days of an
// automatic run included, and in the nested loops of the modal parameter window and boxes.
// Waiting yields to the browser (Asyncify), which repaints the board from the state the
// loop publishes before each wait.

#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/fast_fields.hpp"
#include "core/value.hpp"
#include "files/csv.hpp"
#include "files/document.hpp"
#include "files/file_name.hpp"
#include "files/report.hpp"
#include "files/text.hpp"
#include "view/layout.hpp"
#include "web/state.hpp"

// The page's side (web/engine.js): wait for an event or a time, take the next event,
// show the state, keep the game in the browser's storage. The bodies are JavaScript,
// which the C++ formatter would mangle.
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
EM_JS(void, pageKeep, (const char* text, const char* name, int unsaved), {
    Module.page.keep(text ? UTF8ToString(text) : null, UTF8ToString(name), unsaved !== 0);
});
// clang-format on

namespace fornaval::web {

namespace {

// The most of a saved game's text the browser's storage keeps for the next visit: hundreds
// of long games, well within what a browser gives a site. A longer game is not kept.
constexpr std::size_t kMaxKeptBytes = std::size_t(1) << 20;

// How often the game is kept while an automatic run goes on, in milliseconds.
constexpr double kKeepInterval = 1000;

class Page;

class PageServices final : public Services {
public:
    explicit PageServices(Page& p) : page_(p) {}
    void showMessage(std::string_view text) override;
    void showError(std::string_view text) override;
    void showParameters() override;
    void closeParameters() override { shown_ = false; }
    bool parametersShown() const override { return shown_; }
    bool boxShown() const override;
    bool processEvents() override;

private:
    Page& page_;
    bool shown_ = false;
};

// One event from the page: "ID COMMAND", then a line feed and a body for the commands
// that carry a text.
struct Event {
    std::string id;
    std::string command;
    std::string body;

    static Event of(const std::string& event) {
        const std::size_t space = event.find(' ');
        const std::string rest = space == std::string::npos ? "" : event.substr(space + 1);
        const std::size_t nl = rest.find('\n');
        return {event.substr(0, space), rest.substr(0, nl), nl == std::string::npos ? "" : rest.substr(nl + 1)};
    }
};

class Page final {
public:
    Page()
        : services_(*this),
          document_(fields_, services_, nullptr, GameDocument::Options{.recorded = true, .textLimit = kBoxTextLimit}) {
        GameContext& game = document_.game();
        // A new game, or one taken over, starts the charts again. What the browser keeps
        // follows the game, also while a handler waits in a modal loop.
        listening_.push_back(game.onNewGame([this](const GameLog&) {
            sentDays_ = 0;
            keepDue_ = true;
        }));
        listening_.push_back(game.onDayRecorded([this](const DayRecord&) { keepDue_ = true; }));
        listening_.push_back(game.onActionEnded([this] { keepDue_ = true; }));
    }

    void run() {
        start();
        showNotice();
        for (;;) wait(-1);
    }

    // Waits for events, or for the time given (a negative time: for events only), and
    // handles every event that has come.
    void wait(double milliseconds) {
        publish();
        pageWait(milliseconds);
        while (const std::optional<std::string> e = take()) {
            handle(*e);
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
    bool boxShown() const { return !box_.empty(); }

    // The nested loop of the modal parameter window.
    void parametersShown() {
        showNotice();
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
    static std::optional<std::string> take() {
        char* e = pageTake();
        if (!e) return std::nullopt;
        std::string event(e);
        std::free(e);
        return event;
    }

    // Before the first activation, the page says what it found: a game kept in the browser's
    // storage, which comes back instead of a new game, and a seed word in the page's
    // address, for a new game.
    void start() {
        std::optional<Event> kept;
        std::optional<std::string> seed;
        while (const std::optional<std::string> e = take()) {
            Event ev = Event::of(*e);
            if (ev.command.starts_with("!restore ")) {
                reply(ev.id, "true");
                kept = std::move(ev);
            } else if (ev.command == "!seed") {
                reply(ev.id, "true");
                seed = std::move(ev.body);
            } else {
                handle(*e);
            }
        }
        if (kept && restore(*kept)) return;
        if (seed) {
            const std::optional<std::uint32_t> word = parseWord(*seed);
            if (word) {
                document_.game().setSeed(*word);
            } else {
                say("Il seme indicato nell'indirizzo della pagina (seed=" + quotedText(*seed, 60) +
                    ") non \u00E8 valido: va da 0 a 4294967295, in cifre. La partita parte dal seme "
                    "dell'orologio.");
            }
        }
        document_.activate();
    }

    // "!restore UNSAVED NAME", the kept game's text as the body: whether it came back.
    bool restore(const Event& ev) {
        const std::string rest = ev.command.substr(9);
        const bool unsaved = rest.starts_with('1');
        const std::string name = rest.size() > 2 ? rest.substr(2) : "";
        try {
            document_.takeOver(document_.replayApart(ev.body, name.empty() ? "partita.fvl" : name), name, !unsaved);
        } catch (const Error& e) {
            keepDue_ = true;  // it will not come back better next time
            say(std::string(failureHeading(FileTask::restore)) + "\n" + e.message());
            return false;
        }
        std::string said = "La partita lasciata in questo browser \u00E8 stata ripresa, al giorno " +
                           fields_.text(BoardField::giorno) + ".";
        if (document_.unsaved())
            said += "\nNon \u00E8 ancora salvata in un file: per consegnarla, Partita \u2192 Salva partita\u2026";
        say(said);
        return true;
    }

    // A message the page shows once it stands: over the parameter window, or the board.
    void say(std::string text) {
        if (!notice_.empty()) notice_ += "\n\n";
        notice_ += text;
    }
    void showNotice() {
        if (notice_.empty()) return;
        box("message", std::exchange(notice_, {}));
    }

    void reply(const std::string& id, const std::string& json) { replies_.push_back("[" + id + ", " + json + "]"); }

    static std::string failed(FileTask task, std::string_view why) {
        return "{\"error\": " + jsonString(why) + ", \"heading\": " + jsonString(failureHeading(task)) + "}";
    }

    void publish() {
        const GameHeader& header = document_.header();
        std::string s = "{\"fields\": " + fieldsJson(fields_);
        s += ", \"shown\": " + std::string(services_.parametersShown() ? "true" : "false");
        s += ", \"box\": " + (box_.empty() ? std::string("null") : box_);
        s += ", \"running\": " + std::string(document_.running() ? "true" : "false");
        s += ", \"paused\": " + std::string(paused_ ? "true" : "false");
        s += ", \"unsaved\": " + std::string(document_.unsaved() ? "true" : "false");
        s += ", \"title\": " + jsonString(document_.title(layout::kBoardCaption));
        s += ", \"tab\": " + jsonString(document_.title("Fornaval"));
        s += ", \"scenario\": " + jsonString(header.scenarioTitle);
        s += ", \"student\": " + jsonString(header.student);
        const std::size_t total = document_.game().log().days().size();
        if (sentDays_ > total) sentDays_ = 0;
        s += ", \"from\": " + std::to_string(sentDays_) + ", \"days\": " + daysJson(document_.game().log(), sentDays_);
        sentDays_ = total;
        s += ", \"replies\": [";
        for (std::size_t i = 0; i < replies_.size(); ++i) s += (i ? ", " : "") + replies_[i];
        replies_.clear();
        s += "]}";
        pagePublish(s.c_str());
        keep();
    }

    // The game as the browser's storage keeps it for the next visit: the saved game's text,
    // while it has days; during an automatic run, once in a while.
    void keep() {
        if (!keepDue_) return;
        const double now = pageNow();
        if (document_.running() && now - keptAt_ < kKeepInterval) return;
        keepDue_ = false;
        keptAt_ = now;
        std::string text;
        if (!document_.game().log().empty()) {
            try {
                text = document_.savedText();
            } catch (const Error&) {
                text.clear();  // a text the game cannot save: nothing to keep
            }
        }
        if (text.empty() || text.size() > kMaxKeptBytes) {
            pageKeep(nullptr, "", 0);
            return;
        }
        pageKeep(text.c_str(), document_.path().c_str(), document_.unsaved() ? 1 : 0);
    }

    // One event: "ID WORD REST", WORD a script line's first word or a command of the page.
    void handle(const std::string& event) {
        const Event ev = Event::of(event);
        const std::string& id = ev.id;
        const std::string& command = ev.command;
        // What only asks or paces changes nothing the storage keeps.
        static constexpr std::string_view kQueries[] = {"!dismiss", "!pace",   "!pause",  "!resume", "!step",
                                                        "!csv",     "!report", "!fields", "!days"};
        bool query = false;
        for (std::string_view q : kQueries) query = query || command == q || command.starts_with(std::string(q) + " ");
        // Kept once the event has been handled: a handler may change the game until it ends.
        struct KeepAfter {
            bool& due;
            bool query;
            ~KeepAfter() { due = due || !query; }
        } keepAfter{keepDue_, query};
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
            } else if (command == "!days") {
                // The page's history lost count: every day again.
                sentDays_ = 0;
                reply(id, "true");
            } else if (command == "!save") {
                save(id);
            } else if (command == "!student" || command.starts_with("!student ")) {
                // Pagella's name field: the saved game keeps it in its header. A name
                // that would not read as written is refused, said as the field says it,
                // and the last one stays.
                const std::string name = command.size() > 9 ? command.substr(9) : "";
                if (const auto c = hiddenCharacter(name)) throw Error(hiddenCharacterNotice(*c));
                document_.setStudent(name);
                reply(id, "true");
            } else if (command == "!csv") {
                reply(id, "{\"text\": " + jsonString(dayLogCsv(document_.game().log(), CsvDialect::it)) +
                              ", \"name\": " +
                              jsonString(suggestedFileName("giornale", document_.header().student, "csv")) + "}");
            } else if (command == "!report") {
                reply(id, reportJson(document_.game().log(), document_.fileHeader()));
            } else if (command == "!fields") {
                reply(id, fieldsJson(fields_));
            } else if (command.starts_with("!open ")) {
                openGame(id, command.substr(6), ev.body);
            } else if (command.starts_with("!scenario ")) {
                openScenario(id, command.substr(10), ev.body);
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
        if (const auto why = document_.refusal(l)) return refuse(id, *why);
        const bool handler = l.kind == ScriptLine::Kind::Click || l.kind == ScriptLine::Kind::Key;
        if (handler) {
            // Acknowledged before the handler runs: a handler may wait for more events.
            reply(id, "true");
            publish();
        }
        document_.run(l);
        if (!handler) reply(id, "true");
    }

    void save(const std::string& id) {
        std::string text;
        try {
            text = document_.savedText();
        } catch (const Error& e) {
            return reply(id, failed(FileTask::save, e.message()));
        }
        const std::string name = suggestedFileName("partita", document_.header().student, "fvl");
        document_.markSaved(name);
        reply(id, "{\"text\": " + jsonString(text) + ", \"name\": " + jsonString(name) + "}");
    }

    void openGame(const std::string& id, const std::string& name, const std::string& text) {
        if (const auto why = document_.refusalToOpen()) return reply(id, failed(FileTask::open, *why));
        // Replayed in full apart from the board first: a file that does not replay leaves the
        // board as it was.
        std::optional<ReplayedGame> game;
        try {
            game.emplace(document_.replayApart(text, name));
        } catch (const Error& e) {
            return reply(id, failed(FileTask::open, e.message()));
        }
        reply(id, "true");
        document_.takeOver(std::move(*game), name);
    }

    void openScenario(const std::string& id, const std::string& name, const std::string& text) {
        if (const auto why = document_.refusalToOpenScenario()) return reply(id, failed(FileTask::scenario, *why));
        std::optional<Scenario> s;
        try {
            s = document_.readScenario(text, name);
        } catch (const Error& e) {
            return reply(id, failed(FileTask::scenario, e.message()));
        }
        reply(id, "{\"title\": " + jsonString(s->title) + ", \"description\": " + jsonString(s->description) + "}");
        publish();
        document_.startScenario(std::move(*s));
    }

    FastFields fields_;
    PageServices services_;
    GameDocument document_;
    std::vector<Subscription> listening_;
    std::vector<std::string> replies_;
    std::string box_;
    std::string notice_;
    std::uint64_t boxes_ = 0;
    std::size_t sentDays_ = 0;
    double paceMs_ = 0;
    double keptAt_ = 0;
    bool paused_ = false;
    bool stepped_ = false;
    bool keepDue_ = false;
};

void PageServices::showMessage(std::string_view text) { page_.box("message", text); }
void PageServices::showError(std::string_view text) { page_.box("error", text); }
bool PageServices::boxShown() const { return page_.boxShown(); }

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
