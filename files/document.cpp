/*
 * Keeps a game document around a running game. The document relays the front end's services so
 * that it learns when the parameter window opens and closes. It listens to the game's actions,
 * turns, recorded days and new games to track two things: whether a run is under way and whether
 * anything is unsaved. Actions nest as a stack of frames: each frame keeps the state from before
 * its action (only while nothing is unsaved) and whether a turn started inside it. Script lines
 * are checked against what the windows allow before they run. Saved games are replayed apart,
 * checked against the boxes' text limit, then taken over. Every change reaches listeners through
 * changed_, with its kind.
 */
#include "files/document.hpp"

#include <array>

#include "core/error.hpp"
#include "files/recorder.hpp"
#include "files/session.hpp"
#include "files/text.hpp"

namespace fornaval {

namespace {

// Every refusal's text, in the order of Refusal.
constexpr std::array<std::string_view, 10> kRefusals = {
    "the board is disabled while the parameter window is shown",
    "the parameter window is not shown",
    "\"conferma dati\" is hidden in view mode",
    "is read-only",
    "is longer than a box holds",
    "a box is shown",
    "Una partita si pu\u00F2 aprire solo quando la simulazione automatica \u00E8 finita.",
    "Una partita si pu\u00F2 aprire solo dal tabellone.",
    "Uno scenario si pu\u00F2 aprire solo quando la simulazione automatica \u00E8 finita.",
    "Uno scenario si pu\u00F2 aprire solo dal tabellone.",
};
// Ties the table's size to the enum's last value. refusalText indexes by the enum's value, so the
// texts must keep the enum's order.
static_assert(kRefusals.size() == static_cast<std::size_t>(Refusal::scenarioFromParameters) + 1);

constexpr std::array<std::string_view, 6> kHeadings = {
    "La partita non si pu\u00F2 salvare.",    "La partita non si pu\u00F2 aprire.",
    "Lo scenario non si pu\u00F2 aprire.",    "La partita lasciata in questo browser non si pu\u00F2 riprendere.",
    "Il giornale non si pu\u00F2 esportare.", "La pagella non si pu\u00F2 esportare.",
};
// The same tie for failureHeading, which indexes by FileTask.
static_assert(kHeadings.size() == static_cast<std::size_t>(FileTask::exportReport) + 1);

std::string text(Refusal r) { return std::string(refusalText(r)); }

// Board fields are named MenuGEN.<name> and parameter fields Dati.<name>, as refusals and limit
// messages show them.
std::string fieldName(const ScriptLine& l) {
    return l.onBoard ? "MenuGEN." + std::string(info(l.boardField).name)
                     : "Dati." + std::string(info(l.paramField).name);
}

// The length of a text as a box counts it, in UTF-16 code units; a byte that is not UTF-8
// shows as one replacement character.
std::size_t boxLength(std::string_view text) {
    // A code point beyond the basic plane counts as two units, a surrogate pair; any other counts
    // as one. When utf8Char reads nothing (n is 0), one byte is skipped and counted as one. So a
    // two-byte "é" counts 1, and a four-byte character counts 2.
    std::size_t units = 0;
    while (!text.empty()) {
        char32_t c = 0;
        const std::size_t n = utf8Char(text, c);
        units += n == 0 || c < 0x10000 ? 1 : 2;
        text.remove_prefix(n == 0 ? 1 : n);
    }
    return units;
}

// What is wrong when a text is longer than the boxes hold.
std::optional<std::string> tooLongFor(std::optional<std::size_t> limit, std::string_view field, std::string_view text) {
    // With no limit set, no text is too long. The byte test saves decoding texts that are short
    // anyway.
    if (!limit || text.size() <= *limit) return std::nullopt;  // never more units than bytes
    const std::size_t length = boxLength(text);
    if (length <= *limit) return std::nullopt;
    return "il testo di " + std::string(field) + " ha " + std::to_string(length) +
           " caratteri, e le caselle delle finestre ne tengono al massimo " + std::to_string(*limit) +
           " (fornaval-sim lo legge per intero)";
}

}  // namespace

std::string_view refusalText(Refusal r) { return kRefusals[static_cast<std::size_t>(r)]; }

std::string_view failureHeading(FileTask t) { return kHeadings[static_cast<std::size_t>(t)]; }

// The front end's services, through which the document also learns when the parameter
// window comes up and when it closes.
class GameDocument::Relay final : public Services {
public:
    // Passes every call straight to the front end. The one difference: the document hears
    // parametersShowing before the window is shown and parametersClosed only after it has been
    // closed.
    Relay(GameDocument& document, Services& services) : d_(document), s_(services) {}
    void showMessage(std::string_view text) override { s_.showMessage(text); }
    void showError(std::string_view text) override { s_.showError(text); }
    void showParameters() override {
        d_.parametersShowing();
        s_.showParameters();
    }
    void closeParameters() override {
        s_.closeParameters();
        d_.parametersClosed();
    }
    bool parametersShown() const override { return s_.parametersShown(); }
    bool boxShown() const override { return s_.boxShown(); }
    bool processEvents() override { return s_.processEvents(); }
    void showMessages(std::string_view text, std::uint64_t times) override { s_.showMessages(text, times); }
    std::optional<std::uint64_t> repeatTurns(std::string_view text, std::uint64_t turns) override {
        return s_.repeatTurns(text, turns);
    }

private:
    GameDocument& d_;
    Services& s_;
};

ReplayedGame::ReplayedGame() = default;
ReplayedGame::ReplayedGame(ReplayedGame&&) noexcept = default;
ReplayedGame& ReplayedGame::operator=(ReplayedGame&&) noexcept = default;
ReplayedGame::~ReplayedGame() = default;

GameDocument::GameDocument(Fields& fields, Services& services, std::unique_ptr<Clock> clock)
    : GameDocument(fields, services, std::move(clock), Options{}) {}

// The game is given the relay rather than the services, so the document sees the parameter window
// come and go.
GameDocument::GameDocument(Fields& fields, Services& services, std::unique_ptr<Clock> clock, Options options)
    : fields_(fields),
      services_(services),
      options_(options),
      relay_(std::make_unique<Relay>(*this, services)),
      game_(fields, *relay_, std::move(clock)),
      handlers_(game_) {
    // The demand sequence differs from one run to the next; the recorder starts from it.
    game_.reseedFromClock();
    listen();
    // Only a recorded document has a Recorder; without one, savedText refuses.
    if (options_.recorded) recorder_ = std::make_unique<Recorder>(game_);
}

GameDocument::~GameDocument() = default;

void GameDocument::listen() {
    // Each subscription handle is kept in listening_. The lambdas capture this, so they must not
    // outlive the document.
    listening_.push_back(game_.onActionStarted([this](UserAction a, char32_t) { actionStarted(a); }));
    listening_.push_back(game_.onActionEnded([this] { actionEnded(); }));
    // Only the innermost frame's first started turn counts. The running change fires only when no
    // frame was running before, so nested or repeated turns notify once.
    listening_.push_back(game_.onTurn([this](TurnStep step) {
        if (step != TurnStep::started || frames_.empty() || frames_.back().run) return;
        const bool was = running();
        frames_.back().run = true;
        if (!was) changed_(DocumentChange::running);
    }));
    // Every recorded day makes the document dirty.
    listening_.push_back(game_.onDayRecorded([this](const DayRecord&) { changed(); }));
    // A new game empties the log; a game taken over brings its own.
    listening_.push_back(game_.onNewGame([this](const GameLog&) { checkUnsaved(); }));
}

// Each action pushes a frame, which actionEnded pops. VediDati takes a snapshot of the parameter
// texts for view mode, keeping an existing snapshot if there is one. Other actions, except
// parametersClosed, save the state before them, but only while nothing is unsaved yet.
void GameDocument::actionStarted(UserAction action) {
    Frame f;
    if (action == UserAction::VediDatiClick) {
        if (!viewing_) viewing_ = ParameterTexts::of(fields_);
    } else if (action != UserAction::parametersClosed && !dirty_) {
        // Once something is unsaved, nothing more need be compared until it is saved.
        f.before = stateOf(game_);
    }
    frames_.push_back(std::move(f));
}

void GameDocument::actionEnded() {
    // An end with no frame is ignored. The running change fires when the popped frame ran and no
    // outer frame still runs.
    if (frames_.empty()) return;
    const Frame f = std::move(frames_.back());
    frames_.pop_back();
    if (f.before && !dirty_ && stateOf(game_) != *f.before) changed();
    if (f.run && !running()) changed_(DocumentChange::running);
}

// True when any open frame, at any depth, started a turn.
bool GameDocument::running() const {
    for (const Frame& f : frames_)
        if (f.run) return true;
    return false;
}

void GameDocument::changed() {
    dirty_ = true;
    checkUnsaved();
}

// The unsaved change fires only when unsaved() flips, so repeated calls without a flip notify
// nothing.
void GameDocument::checkUnsaved() {
    const bool now = unsaved();
    if (now == wasUnsaved_) return;
    wasUnsaved_ = now;
    changed_(DocumentChange::unsaved);
}

void GameDocument::parametersShowing() {
    // A scenario is typed into the window in entry mode, once it is up.
    if (pending_ && fields_.visible(Flag::conferma)) {
        const Scenario s = *std::exchange(pending_, std::nullopt);
        applyScenario(game_, s);
    }
}

void GameDocument::parametersClosed() {
    // Leaving view mode: if any parameter text differs from the snapshot, the document becomes
    // dirty. In every case, a scenario whose parameters no longer match is dropped.
    if (viewing_) {
        if (*viewing_ != ParameterTexts::of(fields_)) changed();
        viewing_.reset();
    }
    forgetScenarioIfChanged();
}

void GameDocument::forgetScenarioIfChanged() {
    if (!header_.hasScenario()) return;
    // At the first parameter whose text differs from the scenario's, the header is replaced by one
    // with no scenario that keeps only the student and the save time; the remaining parameters are
    // not looked at.
    for (const auto& [field, text] : header_.scenarioParameters) {
        if (fields_.text(field) == text) continue;
        GameHeader none;
        none.student = header_.student;
        none.savedAt = header_.savedAt;
        setHeader(std::move(none));
        return;
    }
}

void GameDocument::setPath(std::string_view path) {
    // Notifies only when the path actually changes.
    if (path == path_) return;
    path_.assign(path);
    changed_(DocumentChange::file);
}

void GameDocument::setHeader(GameHeader header) {
    header_ = std::move(header);
    changed_(DocumentChange::header);
}

std::optional<std::string> GameDocument::refusal(const ScriptLine& l) const {
    // Dump lines are never refused; every other line is refused while a box is shown. Seed and
    // Clock lines fall to the default and pass.
    if (l.kind == ScriptLine::Kind::Dump) return std::nullopt;
    if (services_.boxShown()) return text(Refusal::boxShown);
    const bool shown = services_.parametersShown();
    switch (l.kind) {
        case ScriptLine::Kind::Type:
            // Typing on the board needs the parameter window closed and an editable field. Typing
            // a parameter needs the window shown.
            if (l.onBoard) {
                if (shown) return text(Refusal::boardDisabled);
                if (!info(l.boardField).editable) return fieldName(l) + " " + text(Refusal::readOnly);
            } else if (!shown) {
                return text(Refusal::parametersHidden);
            }
            // The limit counts UTF-16 units: with a limit of 3, typing "abcd" is refused, and the
            // message ends "(3 characters)".
            if (options_.textLimit && boxLength(l.text) > *options_.textLimit)
                return fieldName(l) + " " + text(Refusal::tooLong) + " (" + std::to_string(*options_.textLimit) +
                       " characters)";
            return std::nullopt;
        case ScriptLine::Kind::Click:
        case ScriptLine::Kind::Key:
            // conferma and close work only inside the parameter window, and conferma also needs to
            // be visible. Every other control is refused while the window is up.
            if (l.control == Control::conferma || l.control == Control::close) {
                if (!shown) return text(Refusal::parametersHidden);
                if (l.control == Control::conferma && !fields_.visible(Flag::conferma))
                    return text(Refusal::confermaHidden);
            } else if (shown) {
                return text(Refusal::boardDisabled);
            }
            return std::nullopt;
        default: return std::nullopt;
    }
}

std::optional<std::string> GameDocument::run(const ScriptLine& l) {
    // A refused line changes nothing and returns its reason; an accepted line runs and returns
    // nullopt.
    if (auto why = refusal(l)) return why;
    switch (l.kind) {
        case ScriptLine::Kind::Type:
            if (l.onBoard) {
                fields_.setText(l.boardField, l.text);
            } else {
                fields_.setText(l.paramField, l.text);
            }
            break;
        case ScriptLine::Kind::Click:
            switch (l.control) {
                case Control::calcolo: handlers_.calcoloClick(); break;
                // Goes through newGame, so the path and the save time are cleared as well.
                case Control::Nuova: newGame(); break;
                case Control::VediDati: handlers_.VediDatiClick(); break;
                case Control::conferma: handlers_.confermaClick(); break;
                case Control::close: handlers_.parametersCloseClick(); break;
            }
            break;
        case ScriptLine::Kind::Key:
            if (l.control == Control::calcolo) {
                handlers_.calcoloKeyPress(l.key);
            } else {
                handlers_.confermaKeyPress(l.key);
            }
            break;
        case ScriptLine::Kind::Seed: game_.setSeed(l.number); break;
        case ScriptLine::Kind::Clock: game_.queueClockWord(l.number); break;
        case ScriptLine::Kind::Dump: break;
    }
    return std::nullopt;
}

std::optional<std::string> GameDocument::runAsRunDay(const ScriptLine& l) {
    // The line runs between a dayStep turn and its end, as one day of a run. The turn is closed
    // whether the line was refused or not.
    game_.turn(TurnStep::dayStep);
    std::optional<std::string> why = run(l);
    game_.turn(TurnStep::ended);
    return why;
}

void GameDocument::newGame() {
    // Forgets the path and drops the save time, keeping the student and the scenario, before the
    // game's own Nuova runs.
    setPath({});
    if (!header_.savedAt.empty()) {
        GameHeader header = header_;
        header.savedAt.clear();
        setHeader(std::move(header));
    }
    handlers_.NuovaClick();
}

std::optional<std::string> GameDocument::refusalToOpen() const {
    // Opened between two days of a run, a game would be played on by the rest of the run.
    if (!frames_.empty()) return text(Refusal::openWhileBusy);
    if (services_.parametersShown()) return text(Refusal::openFromParameters);
    return std::nullopt;
}

std::optional<std::string> GameDocument::refusalToOpenScenario() const {
    if (!frames_.empty()) return text(Refusal::scenarioWhileBusy);
    if (services_.parametersShown()) return text(Refusal::scenarioFromParameters);
    return std::nullopt;
}

ReplayedGame GameDocument::replayApart(std::string_view text, const std::string& name) const {
    // Parses the text and replays it, up to kMaxReplayTurns days, into a session of its own with
    // quiet output; this document is left untouched. Then every board and parameter text is
    // checked, and the first one over the limit raises an Error that starts with the name.
    ReplayedGame g;
    g.saved_ = parseSavedGame(text, name);
    g.quiet_ = std::make_unique<QuietOutput>();
    g.session_ = replay(g.saved_, name, *g.quiet_, kMaxReplayTurns);
    // The boxes would cut a longer text without a word.
    const Fields& f = g.session_->fields();
    for (std::size_t i = 0; i < kBoardCount; ++i) {
        const auto b = static_cast<BoardField>(i);
        if (auto wrong = tooLongFor(options_.textLimit, "MenuGEN." + std::string(info(b).name), f.text(b)))
            throw Error(name + ": " + *wrong);
    }
    for (std::size_t i = 0; i < kParamCount; ++i) {
        const auto p = static_cast<ParamField>(i);
        if (auto wrong = tooLongFor(options_.textLimit, "Dati." + std::string(info(p).name), f.text(p)))
            throw Error(name + ": " + *wrong);
    }
    return g;
}

void GameDocument::takeOver(ReplayedGame g, std::string_view path, bool saved) {
    Session& played = *g.session_;
    // The old recorder must not hear the game taken over.
    recorder_.reset();
    // The fields are copied before the game is taken over. Frames, the view snapshot and the
    // pending scenario from before are dropped, since they belong to the old game.
    copyFields(played.fields(), fields_);
    frames_.clear();
    viewing_.reset();
    pending_.reset();
    // A game taken over as not saved starts dirty.
    dirty_ = !saved;
    game_.takeOver(played.game());
    // The new recorder starts from the lines the saved game gives to go on with.
    if (options_.recorded) recorder_ = std::make_unique<Recorder>(game_, g.saved_.linesToGoOn());
    GameHeader header{g.saved_.header.scenarioTitle, g.saved_.header.scenarioCode};
    header.student = g.saved_.header.student;
    header.savedAt = g.saved_.header.savedAt;
    // The scenario's own lines are not kept in the file: the parameters of its first day
    // stand for them.
    if (header.hasScenario() && !game_.log().empty()) {
        const ParameterTexts& first = game_.log().parameterSets().front();
        for (std::size_t i = 0; i < kParamCount; ++i) {
            const auto field = static_cast<ParamField>(i);
            header.scenarioParameters.emplace_back(field, first[field]);
        }
    }
    setHeader(std::move(header));
    setPath(path);
    // Called after the path and the dirty flag are set, so a single unsaved change is reported if
    // the state flipped.
    checkUnsaved();
    // Saved with the parameter window up: it comes back up, in its mode; what is changed
    // there in view mode counts when it closes.
    if (played.parametersShown()) {
        if (!fields_.visible(Flag::conferma)) viewing_ = ParameterTexts::of(fields_);
        if (!services_.parametersShown()) services_.showParameters();
    } else if (services_.parametersShown()) {
        services_.closeParameters();
    }
}

Scenario GameDocument::readScenario(std::string_view text, const std::string& name) const {
    // Only the scenario's parameter texts are checked against the limit; the first one too long
    // raises an Error that starts with the name.
    Scenario s = parseScenario(text, name);
    for (const auto& [field, value] : s.parameters)
        if (auto wrong = tooLongFor(options_.textLimit, "Dati." + std::string(info(field).name), value))
            throw Error(name + ": " + *wrong);
    return s;
}

void GameDocument::startScenario(Scenario s) {
    // The header and the path are set before Nuova. pending_ is read by parametersShowing when the
    // window comes up in entry mode. It is reset afterwards, so a scenario that was not typed in
    // this time is not typed in later.
    GameHeader header{s.title, s.code(), s.description, s.parameters};
    header.student = header_.student;
    setHeader(std::move(header));
    setPath({});
    // Typed in while the parameter window is up, as a person would, so that the recorder
    // writes "click Nuova", the parameters, then the seed: a script that replays.
    pending_ = std::move(s);
    handlers_.NuovaClick();
    pending_.reset();
}

std::optional<std::string> GameDocument::typeScenario(const Scenario& s) {
    // Typed straight into a window that is already shown. The student is kept and the path is left
    // as it is.
    if (!services_.parametersShown()) return text(Refusal::parametersHidden);
    applyScenario(game_, s);
    GameHeader header{s.title, s.code(), s.description, s.parameters};
    header.student = header_.student;
    setHeader(std::move(header));
    return std::nullopt;
}

std::string GameDocument::savedText() const {
    if (!recorder_) throw Error("this game is not written down, so it cannot be saved");
    // Only the written text gets the current UTC time; header_.savedAt is left as it was.
    SavedGameHeader h = fileHeader();
    h.savedAt = utcNow();
    return savedGameText(h, recorder_->lines());
}

SavedGameHeader GameDocument::fileHeader() const {
    return {header_.scenarioTitle, header_.scenarioCode, header_.savedAt, header_.student};
}

void GameDocument::markSaved(std::string_view path) {
    // The dirty flag is cleared before checkUnsaved, so the change is reported only if the
    // document was unsaved.
    dirty_ = false;
    setPath(path);
    checkUnsaved();
}

void GameDocument::setStudent(std::string name) {
    // The same name does nothing. Otherwise the name is checked before anything changes, then the
    // header change is announced and the document becomes dirty.
    if (name == header_.student) return;
    checkStudentName(name);
    header_.student = std::move(name);
    changed_(DocumentChange::header);
    changed();
}

std::string GameDocument::fileName() const {
    // Keeps what follows the last '/': "a/b.fvl" gives "b.fvl", and a path with no slash is
    // returned whole.
    const std::size_t slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string GameDocument::title(std::string_view caption) const {
    const std::string name = fileName();
    const std::string mark = unsaved() ? "*" : "";
    // With a path: "b.fvl* - caption". Without one: "caption*". The star appears only while
    // unsaved.
    return name.empty() ? std::string(caption) + mark : name + mark + " - " + std::string(caption);
}

}  // namespace fornaval
