#include "files/session.hpp"

#include <optional>

namespace fornaval {

// Nothing can happen while the parameter window is shown but the script's own lines, so
// its modal showing returns at once and the script plays the part of the nested loop. In
// the automatic run the processing of pending events finds none.
class Session::Services final : public fornaval::Services {
public:
    explicit Services(SessionOutput& out) : out_(out) {}
    void showMessage(std::string_view text) override { say("message: ", text); }
    void showError(std::string_view text) override { say("error: ", text); }
    void showParameters() override { shown_ = true; }
    void closeParameters() override { shown_ = false; }
    bool parametersShown() const override { return shown_; }
    bool processEvents() override {
        if (!limit_) return true;
        if (turns_ >= *limit_) {
            runOut_ = true;
            return false;
        }
        ++turns_;
        return true;
    }
    void showMessages(std::string_view text, std::uint64_t times) override {
        out_.repeated(std::string("message: ") + std::string(text), times);
    }
    std::optional<std::uint64_t> repeatTurns(std::string_view text, std::uint64_t turns) override {
        if (!counted) return std::nullopt;
        showMessages(text, turns);
        return turns;
    }
    void limitTurns(std::uint64_t turns) {
        limit_ = turns;
        turns_ = 0;
    }
    bool runOut() const { return runOut_; }
    bool counted = true;

private:
    void say(std::string_view what, std::string_view text) {
        std::string s(what);
        s += text;
        out_.line(s);
    }
    SessionOutput& out_;
    bool shown_ = false;
    std::optional<std::uint64_t> limit_;
    std::uint64_t turns_ = 0;
    bool runOut_ = false;
};

Session::Session(SessionOutput& out, std::unique_ptr<Clock> clock)
    : out_(out),
      services_(std::make_unique<Services>(out)),
      game_(fields_, *services_, std::move(clock)),
      handlers_(game_) {
    game_.reseedFromClock();
    handlers_.FormActivate();
}

Session::~Session() = default;

void Session::limitTurns(std::uint64_t turns) { services_->limitTurns(turns); }

bool Session::turnsRunOut() const { return services_->runOut(); }

void Session::countRepeatedTurns(bool counted) { services_->counted = counted; }

bool Session::parametersShown() const { return services_->parametersShown(); }

bool Session::refuse(std::string_view reason) {
    refusal_.assign(reason);
    out_.line("refused: " + refusal_);
    return false;
}

// Board controls need the board enabled; the parameter window's need it shown, and
// "conferma dati" needs entry mode.
bool Session::boardReady() {
    return !parametersShown() || refuse("the board is disabled while the parameter window is shown");
}

bool Session::parametersReady(bool needsConferma) {
    if (!parametersShown()) return refuse("the parameter window is not shown");
    if (needsConferma && !fields_.visible(Flag::conferma)) return refuse("\"conferma dati\" is hidden in view mode");
    return true;
}

bool Session::type(const ScriptLine& l) {
    if (l.onBoard) {
        if (!boardReady()) return false;
        if (!info(l.boardField).editable)
            return refuse("MenuGEN." + std::string(info(l.boardField).name) + " is read-only");
        fields_.setText(l.boardField, l.text);
        return true;
    }
    if (!parametersReady(false)) return false;
    fields_.setText(l.paramField, l.text);
    return true;
}

bool Session::click(Control c) {
    switch (c) {
        case Control::calcolo:
            if (!boardReady()) return false;
            handlers_.calcoloClick();
            return true;
        case Control::Nuova:
            if (!boardReady()) return false;
            handlers_.NuovaClick();
            return true;
        case Control::VediDati:
            if (!boardReady()) return false;
            handlers_.VediDatiClick();
            return true;
        case Control::conferma:
            if (!parametersReady(true)) return false;
            handlers_.confermaClick();
            return true;
        case Control::close:
            if (!parametersReady(false)) return false;
            handlers_.parametersCloseClick();
            return true;
    }
    return false;
}

bool Session::key(Control c, char32_t k) {
    if (c == Control::calcolo) {
        if (!boardReady()) return false;
        handlers_.calcoloKeyPress(k);
        return true;
    }
    if (!parametersReady(true)) return false;
    handlers_.confermaKeyPress(k);
    return true;
}

bool Session::run(const ScriptLine& l) {
    switch (l.kind) {
        case ScriptLine::Kind::Type: return type(l);
        case ScriptLine::Kind::Click: return click(l.control);
        case ScriptLine::Kind::Key: return key(l.control, l.key);
        case ScriptLine::Kind::Seed: game_.setSeed(l.number); return true;
        case ScriptLine::Kind::Clock: game_.queueClockWord(l.number); return true;
        case ScriptLine::Kind::Dump: dump(); return true;
    }
    return true;
}

bool Session::runAsRunDay(const ScriptLine& l) {
    game_.turn(TurnStep::dayStep);
    const bool done = run(l);
    game_.turn(TurnStep::ended);
    return done;
}

// The names of a dump's lines, "WINDOW.NAME=", in its order: made once a session, since a
// script may dump at every line.
std::vector<std::string> Session::dumpNames() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kBoardCount; ++i)
        names.push_back("MenuGEN." + std::string(info(static_cast<BoardField>(i)).name) + "=");
    for (Node n : kNodes) {
        names.push_back("MenuGEN." + std::string(info(n).barName) + "=");
        names.push_back("MenuGEN." + std::string(info(n).truckName) + "=");
    }
    for (std::size_t i = 0; i < kParamCount; ++i)
        names.push_back("Dati." + std::string(info(static_cast<ParamField>(i)).name) + "=");
    for (Flag fl : {Flag::Suggerimento_IMG, Flag::conferma}) names.push_back("Dati." + std::string(name(fl)) + "=");
    names.emplace_back("Dati=");
    return names;
}

void Session::dump() {
    if (dumpNames_.empty()) dumpNames_ = dumpNames();
    std::size_t next = 0;
    dumpLines_.clear();
    const auto put = [&](std::string_view value) {
        dumpLines_ += dumpNames_[next++];
        dumpLines_ += value;
        dumpLines_ += '\n';
    };
    for (std::size_t i = 0; i < kBoardCount; ++i) put(fields_.text(static_cast<BoardField>(i)));
    for (Node n : kNodes) {
        put(std::to_string(fields_.barPosition(n)));
        put(std::to_string(fields_.truckLeft(n)));
    }
    for (std::size_t i = 0; i < kParamCount; ++i) put(fields_.text(static_cast<ParamField>(i)));
    for (Flag fl : {Flag::Suggerimento_IMG, Flag::conferma}) put(fields_.visible(fl) ? "visible" : "hidden");
    put(parametersShown() ? "shown" : "hidden");
    dumpLines_ += '\n';
    out_.lines(dumpLines_);
}

}  // namespace fornaval
