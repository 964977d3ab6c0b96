/*
 * Plays script lines against a GameDocument with no windows on screen. A Session owns the fields,
 * a Services implementation that sends messages and errors as lines to a SessionOutput, and the
 * document, which the constructor activates. run handles dump lines itself and passes every other
 * line to the document; said turns a refusal into a printed line and a false result. Services can
 * cap the number of processEvents calls, and turnsRunOut reports that the cap was reached. dump
 * prints every field's value under the names dumpNames builds, in the same fixed order.
 */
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
    // With no limit, events are always processed. With a limit of 3, calls one to three return
    // true, and the fourth sets runOut_ and returns false.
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
        // When repeated turns are not counted, this gives no count. Otherwise it prints the
        // message the given number of times and returns that number.
        if (!counted) return std::nullopt;
        showMessages(text, turns);
        return turns;
    }
    void limitTurns(std::uint64_t turns) {
        // The count restarts, so the limit applies from this call on.
        limit_ = turns;
        turns_ = 0;
    }
    bool runOut() const { return runOut_; }
    // countRepeatedTurns sets this flag; repeatTurns reads it.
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

// document_ takes fields_ and *services_ by reference, so both must be built before it.
Session::Session(SessionOutput& out, std::unique_ptr<Clock> clock, bool recorded)
    : out_(out),
      services_(std::make_unique<Services>(out)),
      document_(fields_, *services_, std::move(clock), GameDocument::Options{.recorded = recorded}) {
    document_.activate();
}

Session::~Session() = default;

void Session::limitTurns(std::uint64_t turns) { services_->limitTurns(turns); }

bool Session::turnsRunOut() const { return services_->runOut(); }

void Session::countRepeatedTurns(bool counted) { services_->counted = counted; }

bool Session::parametersShown() const { return services_->parametersShown(); }

bool Session::said(std::optional<std::string> refusal) {
    // An empty optional means the document accepted the line.
    if (!refusal) return true;
    // Keeps the latest refusal's text and prints it as a "refused:" line.
    refusal_ = std::move(*refusal);
    out_.line("refused: " + refusal_);
    return false;
}

bool Session::run(const ScriptLine& l) {
    // Dump lines never reach the document; the session reads the fields itself.
    if (l.kind == ScriptLine::Kind::Dump) {
        dump();
        return true;
    }
    return said(document_.run(l));
}

bool Session::runAsRunDay(const ScriptLine& l) { return said(document_.runAsRunDay(l)); }

// The names of a dump's lines, "WINDOW.NAME=", in its order: made once a session, since a
// script may dump at every line.
std::vector<std::string> Session::dumpNames() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kBoardCount; ++i)
        names.push_back("MenuGEN." + std::string(info(static_cast<BoardField>(i)).name) + "=");
    // Two names per node, bar then truck, in the order dump puts their values.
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
    // The names are built at the first dump. put uses them by position, so dump's loops must stay
    // in the same order as dumpNames.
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
    // A blank line ends each dump, so dumps that follow one another stay apart.
    dumpLines_ += '\n';
    out_.lines(dumpLines_);
}

}  // namespace fornaval
