#include "files/recorder.hpp"

#include "core/error.hpp"
#include "core/value.hpp"
#include "files/text.hpp"
#include "planning/planning.hpp"

namespace fornaval {

namespace {

// The turns a run started now would make, where they can be told.
std::optional<Quantity> runTurns(const GameContext& game) {
    try {
        return automaticRunTurns(game);
    } catch (const Error&) {
        return std::nullopt;
    }
}

constexpr std::array<BoardField, 4> kOrders = {BoardField::ordine_M, BoardField::ordine_N1, BoardField::ordine_N2,
                                               BoardField::ordine_N3};

}  // namespace

Recorder::Recorder(GameContext& game) : game_(game) {
    lines_.push_back(lineText(seedLine(game.seed())));
    absorb();
    listen();
}

Recorder::Recorder(GameContext& game, std::vector<std::string> played) : game_(game), lines_(std::move(played)) {
    absorb();
    listen();
}

void Recorder::listen() {
    subscriptions_.push_back(game_.onSeedSet([this](std::uint32_t word) { seedSet(word); }));
    subscriptions_.push_back(game_.onReseeded([this](std::uint32_t word) { reseeded(word); }));
    subscriptions_.push_back(game_.onActionStarted([this](UserAction a, char32_t key) { actionStarted(a, key); }));
    subscriptions_.push_back(game_.onActionEnded([this] { actionEnded(); }));
    subscriptions_.push_back(game_.onTurn([this](TurnStep step) {
        switch (step) {
            case TurnStep::started: turnStarted(); break;
            case TurnStep::dayStep: turnDayStep(); break;
            case TurnStep::ended: absorb(); break;
        }
    }));
    subscriptions_.push_back(game_.onTurnsRepeated([this](std::uint64_t turns) { turnsRepeated(turns); }));
}

std::string Recorder::current(std::size_t i) const {
    return i < kOrders.size() ? game_.fields().text(kOrders[i])
                              : game_.fields().text(static_cast<ParamField>(i - kOrders.size()));
}

std::string Recorder::typeText(std::size_t i, const std::string& text) {
    return lineText(i < kOrders.size() ? typeLine(kOrders[i], text)
                                       : typeLine(static_cast<ParamField>(i - kOrders.size()), text));
}

bool Recorder::writeChanges(std::vector<std::string>& into, std::array<std::string, kEditable>& last,
                            std::string& problem) const {
    bool any = false;
    for (std::size_t i = 0; i < kEditable; ++i) {
        std::string now = current(i);
        if (now == last[i]) continue;
        // A script line cannot hold a line feed; the game goes on, and saving it says why
        // not. A carriage return it keeps, even at its end (savedGameText sees to that).
        if (problem.empty() && now.find('\n') != std::string::npos)
            problem = escaped(typeText(i, "").substr(5)) + "holds a line break, which a saved game cannot keep";
        into.push_back(typeText(i, now));
        last[i] = std::move(now);
        any = true;
    }
    return any;
}

void Recorder::absorb() {
    for (std::size_t i = 0; i < kEditable; ++i) last_[i] = current(i);
}

void Recorder::expandRuns() {
    for (Frame& f : frames_) {
        if (!f.run) continue;
        f.expand = true;
        f.tailAt.reset();
    }
}

std::vector<std::string> Recorder::lines() const {
    std::vector<std::string> all = lines_;
    // Asked for between the days of an automatic run (the windows let a save through
    // there), a run still going is written out as far as it has come: its own line
    // would play all its days again.
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        if (f->run && f->written) all.erase(all.begin() + static_cast<std::ptrdiff_t>(f->position));
    std::array<std::string, kEditable> last = last_;
    std::string problem = problem_;
    writeChanges(all, last, problem);
    if (!problem.empty()) throw Error(problem);
    return all;
}

void Recorder::seedSet(std::uint32_t word) {
    writeChanges();
    // A seed word set right after another has had no draw: the new line replaces it.
    std::string line = lineText(seedLine(word));
    if (!lines_.empty() && lines_.back().starts_with("seed ")) {
        lines_.back() = std::move(line);
    } else {
        lines_.push_back(std::move(line));
    }
}

void Recorder::actionStarted(UserAction action, char32_t key) {
    const bool keyed = action == UserAction::calcoloKey || action == UserAction::confermaKey;
    Frame f{lines_.size(), !keyed || isTypableKey(key), action == UserAction::calcoloKey && foldKey(key) == U'A'};
    if (f.run && game_.fields().visible(Flag::Suggerimento_IMG)) f.turnsLeft = runTurns(game_);
    if (!f.written) {
        frames_.push_back(f);
        return;
    }
    writeChanges();
    expandRuns();  // an action inside a run: the run cannot be one line
    f.position = lines_.size();
    ScriptLine line;
    switch (action) {
        case UserAction::calcoloClick: line = clickLine(Control::calcolo); break;
        case UserAction::calcoloKey: line = keyLine(Control::calcolo, key); break;
        case UserAction::NuovaClick: line = clickLine(Control::Nuova); break;
        case UserAction::VediDatiClick: line = clickLine(Control::VediDati); break;
        case UserAction::confermaClick: line = clickLine(Control::conferma); break;
        case UserAction::confermaKey: line = keyLine(Control::conferma, key); break;
        case UserAction::parametersClosed: line = clickLine(Control::close); break;
    }
    lines_.push_back(lineText(line));
    frames_.push_back(f);
}

void Recorder::actionEnded() {
    if (frames_.empty()) return;
    const Frame f = frames_.back();
    frames_.pop_back();
    if (f.run && f.written) {
        if (f.suggestionPending) writeChanges();  // a failed suggestion's writes
        if (f.expand) {
            // A suggestion that failed ended the run. Its key S would replay the failure, but
            // as the player's suggestion, which the next day would seem to follow; a run
            // started there fails the same way, in its first turn.
            if (f.suggestionLine && f.couldRestart)
                lines_[*f.suggestionLine] = lineText(keyLine(Control::calcolo, U'A'));
            if (f.tailAt) {
                lines_.resize(*f.tailAt);
                lines_.push_back(lineText(keyLine(Control::calcolo, U'A')));
            }
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(f.position));
        } else {
            lines_.resize(f.position + 1);
        }
    }
    absorb();
}

void Recorder::turnStarted() {
    if (frames_.empty()) return;
    Frame& f = frames_.back();
    if (writeChanges()) {
        f.expand = true;
        f.tailAt.reset();
    }
    f.suggestionByKey = game_.fields().visible(Flag::Suggerimento_IMG);
    if (f.suggestionByKey) {
        if (!f.tailAt) tailStarts(f);
        f.suggestionLine = lines_.size();
        const std::optional<Quantity> turns = runTurns(game_);
        f.couldRestart = turns && *turns > 0;
        lines_.push_back(lineText(keyLine(Control::calcolo, U'S')));
    } else {
        // The planning mode went off during the run; the run's suggestion goes on, and
        // only its orders can be written down.
        f.expand = true;
        f.suggestionPending = true;
        f.tailAt.reset();
    }
    if (f.turnsLeft) --*f.turnsLeft;
}

// From the last day on a run's turns only repeat the suggestion before a refused day
// step. Written out, a long run would be one line per turn for ever; a run started at
// this turn makes the very same turns, if it makes as many, and is one line.
void Recorder::tailStarts(Frame& f) {
    if (f.run && f.turnsLeft && pastLastDay(game_) && runTurns(game_) == f.turnsLeft) f.tailAt = lines_.size();
}

// Turns counted rather than played changed nothing: only a run written out day by day
// up to them has lines to add, those its turns would have written.
void Recorder::turnsRepeated(std::uint64_t turns) {
    if (frames_.empty()) return;
    for (std::uint64_t i = 0; i < turns; ++i) {
        Frame& f = frames_.back();
        if (!f.expand || f.tailAt) {
            if (f.turnsLeft) *f.turnsLeft = static_cast<Quantity>(*f.turnsLeft - static_cast<Quantity>(turns - i));
            return;
        }
        turnStarted();
        turnDayStep();
        absorb();
    }
}

void Recorder::turnDayStep() {
    if (frames_.empty()) return;
    Frame& f = frames_.back();
    f.suggestionLine.reset();
    if (f.suggestionByKey) {
        absorb();
    } else {
        writeChanges();
        f.suggestionPending = false;
    }
    f.dayStepLine = lines_.size();
    lines_.emplace_back(kRunDayMark);
    lines_.push_back(lineText(clickLine(Control::calcolo)));
}

void Recorder::reseeded(std::uint32_t word) {
    if (frames_.empty()) return;
    Frame& f = frames_.back();
    const std::size_t at = f.run ? f.dayStepLine : f.position;
    if (f.run) {
        f.expand = true;
        f.tailAt.reset();
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), lineText(clockLine(word)));
    if (f.run) ++f.dayStepLine;
}

}  // namespace fornaval
