#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/context.hpp"
#include "files/gamefile.hpp"
#include "files/script.hpp"
#include "planning/handlers.hpp"
#include "planning/planning.hpp"

namespace fornaval {

class QuietOutput;
class Recorder;
class Session;

// Why something cannot be done at the moment. A script line's refusal is said in English,
// as fornaval-sim prints it; a file's, in Italian, as the boxes show it.
enum class Refusal : std::uint8_t {
    boardDisabled,           // a board control while the parameter window is shown
    parametersHidden,        // a control of the parameter window while it is hidden
    confermaHidden,          // "conferma dati" in view mode
    readOnly,                // typing into a board field that is not an order
    tooLong,                 // typing more than the front end's boxes hold
    boxShown,                // anything while a box waits to be closed
    openWhileBusy,           // a saved game while an action (an automatic run) is under way
    openFromParameters,      // a saved game while the parameter window is shown
    scenarioWhileBusy,       // a scenario while an action is under way
    scenarioFromParameters,  // a scenario while the parameter window is shown
};
std::string_view refusalText(Refusal r);

// What could not be done with a file, as the first line of the error box says it.
enum class FileTask : std::uint8_t {
    save,
    open,
    scenario,
    restore,       // the game the page kept in the browser's storage
    exportLog,     // the CSV day log
    exportReport,  // Pagella as PDF
};
std::string_view failureHeading(FileTask t);

// What a game is besides its fields and log: the scenario it follows, if any, and the
// student's name, for saving, the guide and Pagella.
struct GameHeader {
    std::string scenarioTitle;
    std::string scenarioCode;
    std::string scenarioDescription{};
    // The parameter texts that make the scenario, where known: while the parameter window
    // holds them all, a new game still follows it.
    std::vector<std::pair<ParamField, std::string>> scenarioParameters{};
    std::string student{};
    // When the file the game was opened from was saved, as it says; empty for a game not
    // opened from a file.
    std::string savedAt{};

    bool hasScenario() const { return !scenarioTitle.empty() || !scenarioCode.empty(); }
};

// What a document tells those who follow it: one of these may have changed.
enum class DocumentChange : std::uint8_t {
    unsaved,  // unsaved()
    running,  // running()
    header,   // header()
    file,     // path()
};

// A saved game replayed apart from any document, ready to take one's place.
class ReplayedGame {
public:
    ReplayedGame(ReplayedGame&&) noexcept;
    ReplayedGame& operator=(ReplayedGame&&) noexcept;
    ~ReplayedGame();

    const SavedGame& saved() const { return saved_; }
    const Session& session() const { return *session_; }

private:
    friend class GameDocument;
    ReplayedGame();

    SavedGame saved_;
    std::unique_ptr<QuietOutput> quiet_;  // where the replay says what it shows
    std::unique_ptr<Session> session_;
};

// One game as a person plays it, whatever draws it: the game context, the handlers, the
// recorder that writes it down for saving, the header, the file it was last saved to or
// opened from, whether it holds play not saved and whether an automatic run is going on;
// opening, saving, scenarios and new games; and the refusals of what cannot be done now.
// The front end lends it the fields (widgets, or memory) and the services (boxes, the
// modal parameter window, pending events) and draws what it says; the document decides.
//
// Unsaved: a game is unsaved once it has days and something has changed since it was
// saved or opened. A day played changes it at once; any other action changes it when it
// ends with some text, bar, truck, flag or the seed word other than it found them, so
// that a day step refused past the last day changes nothing. Looking at the parameters
// ("Vedi Dati") is no change, a parameter changed meanwhile is, when the window closes;
// and so is the student's name.
class GameDocument {
public:
    struct Options {
        bool recorded = true;  // keeps a recorder, for saving; replays and scripts need none
        // The most characters (UTF-16 code units) one of the front end's boxes holds: a
        // file with a longer text does not open, and typing one is refused.
        std::optional<std::size_t> textLimit = std::nullopt;
    };

    // Starts as the programs start: the demand generator from the clock, the board and
    // the parameter window with their first texts, nothing yet asked.
    GameDocument(Fields& fields, Services& services, std::unique_ptr<Clock> clock = nullptr);
    GameDocument(Fields& fields, Services& services, std::unique_ptr<Clock> clock, Options options);
    ~GameDocument();
    GameDocument(const GameDocument&) = delete;
    GameDocument& operator=(const GameDocument&) = delete;

    GameContext& game() { return game_; }
    const GameContext& game() const { return game_; }
    Handlers& handlers() { return handlers_; }
    Fields& fields() const { return fields_; }
    const GameHeader& header() const { return header_; }
    // The header as a saved game's file writes it, and a report reads it.
    SavedGameHeader fileHeader() const;
    // The recorder; null in a document that is not recorded.
    const Recorder* recorder() const { return recorder_.get(); }

    // The board's first activation: the comma as decimal mark, the parameters asked for.
    void activate() { handlers_.FormActivate(); }

    // A script line as a person at the windows would do it: nothing when done, else why
    // not (and nothing was done). A dump line does nothing here.
    std::optional<std::string> refusal(const ScriptLine& line) const;
    std::optional<std::string> run(const ScriptLine& line);
    // A "click calcolo" that a saved game wrote down as a day of an automatic run.
    std::optional<std::string> runAsRunDay(const ScriptLine& line);

    // "Nuova": a new game, which belongs to no file, follows the scenario for as long as
    // the parameter window holds its parameters, and is the same student's.
    void newGame();

    // Why a person could not open a saved game now; nothing when they can.
    std::optional<std::string> refusalToOpen() const;
    // Plays a saved game's text apart from this game. Raises an Error naming the file (and
    // the line) when it is no saved game, does not replay, or holds a text longer than
    // the boxes hold. Changes nothing here.
    ReplayedGame replayApart(std::string_view text, const std::string& name) const;
    // Puts a replayed game in this one's place, from path: saved as it stands, unless
    // told it is not. Saved with the parameter window up, the game comes back with it up.
    void takeOver(ReplayedGame game, std::string_view path, bool saved = true);

    std::optional<std::string> refusalToOpenScenario() const;
    // A scenario's text, read; raises an Error as replayApart does.
    Scenario readScenario(std::string_view text, const std::string& name) const;
    // A new game as "Nuova" starts it, with the scenario's parameters and seed typed into
    // the parameter window once it is up, as a person would type them.
    void startScenario(Scenario scenario);
    // Types the scenario into the parameter window shown, as fornaval-sim play does:
    // nothing when done, else why not.
    std::optional<std::string> typeScenario(const Scenario& scenario);

    // The saved game's text: raises an Error when a text of the game cannot be saved.
    std::string savedText() const;
    // The text has been saved to path: nothing is unsaved.
    void markSaved(std::string_view path);

    // The name the student gave, which the saved game keeps. A name with a character that
    // hides or turns the text around is refused with an Error (checkStudentName), and the
    // name stays as it was.
    void setStudent(std::string name);

    bool unsaved() const { return dirty_ && !game_.log().empty(); }
    // An automatic run is going on: its turns let actions through between two days.
    bool running() const;
    // The file last saved to or opened from, as it was given; empty for none.
    const std::string& path() const { return path_; }
    // Its last part, which a title shows.
    std::string fileName() const;
    // A window's title: the file's name and a star while there is play not saved, before
    // the caption.
    std::string title(std::string_view caption) const;

    [[nodiscard]] Subscription onChanged(std::function<void(DocumentChange)> f) {
        return changed_.subscribe(std::move(f));
    }

private:
    class Relay;
    struct Frame {
        bool run = false;
        std::optional<GameState> before;  // while nothing is unsaved: what the action found
    };

    void listen();
    void actionStarted(UserAction action);
    void actionEnded();
    void changed();
    void checkUnsaved();
    void parametersShowing();
    void parametersClosed();
    void forgetScenarioIfChanged();
    void setPath(std::string_view path);
    void setHeader(GameHeader header);

    Fields& fields_;
    Services& services_;
    Options options_;
    std::unique_ptr<Relay> relay_;
    GameContext game_;
    Handlers handlers_;
    std::unique_ptr<Recorder> recorder_;
    GameHeader header_;
    std::string path_;
    bool dirty_ = false;
    bool wasUnsaved_ = false;
    std::vector<Frame> frames_;
    std::optional<ParameterTexts> viewing_;  // the parameters as "Vedi Dati" showed them
    std::optional<Scenario> pending_;        // to type in once the parameter window is up
    std::vector<Subscription> listening_;
    Announcer<DocumentChange> changed_;
};

}  // namespace fornaval
