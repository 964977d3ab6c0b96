#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.hpp"
#include "core/fast_fields.hpp"
#include "files/document.hpp"
#include "files/script.hpp"
#include "planning/handlers.hpp"

namespace fornaval {

// Where a headless session says what the windows would have shown.
class SessionOutput {
public:
    virtual ~SessionOutput() = default;
    virtual void line(std::string_view text) = 0;
    // Lines, each ended by a line feed, as as many calls of line would give them.
    virtual void lines(std::string_view text) {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            line(text.substr(0, end));
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        }
    }
    // The same line `times` times over, as that many calls of line would give it.
    virtual void repeated(std::string_view text, std::uint64_t times) {
        for (std::uint64_t i = 0; i < times; ++i) line(text);
    }
};

// Says nothing: for replays whose figures are all that matter.
class QuietOutput final : public SessionOutput {
public:
    void line(std::string_view) override {}
    void lines(std::string_view) override {}
    void repeated(std::string_view, std::uint64_t) override {}
};

// The program's handlers playing with no window, as the script's lines direct: the
// windowed program's start (a reseed from the clock, both windows with their initial
// texts, the first activation showing the parameter window in entry mode), then one
// line at a time. What a person at the windows could not do in the current state is
// refused, and changes nothing. One game document over fields in memory, written down
// for saving only when `recorded`.
class Session {
public:
    explicit Session(SessionOutput& out, std::unique_ptr<Clock> clock = nullptr, bool recorded = false);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs one line. Returns false when the line was refused (and says so).
    bool run(const ScriptLine& line);
    // Runs a "click calcolo" that a saved game wrote down as a day of an automatic run:
    // the day is announced as the run's turn.
    bool runAsRunDay(const ScriptLine& line);

    // From now on, an automatic run ends (as when the program is ending) once the session
    // has played this many turns of automatic runs in all; turnsRunOut() tells it happened.
    // For replaying files from elsewhere, whose runs could otherwise go on for hours.
    // Turns counted rather than played (countRepeatedTurns) take no time and are not
    // counted against it.
    void limitTurns(std::uint64_t turns);
    bool turnsRunOut() const;
    // Whether an automatic run's turns past the last day that would repeat exactly are
    // counted (as they are unless told) or played one by one, as the windows play them.
    void countRepeatedTurns(bool counted);

    GameDocument& document() { return document_; }
    const GameDocument& document() const { return document_; }
    GameContext& game() { return document_.game(); }
    const GameContext& game() const { return document_.game(); }
    Fields& fields() { return fields_; }
    const Fields& fields() const { return fields_; }
    Handlers& handlers() { return document_.handlers(); }
    bool parametersShown() const;

    // Every field of both windows as "NAME=VALUE" lines, then an empty line.
    void dump();
    // Why the last refused line was refused.
    const std::string& lastRefusal() const { return refusal_; }

private:
    class Services;

    bool said(std::optional<std::string> refusal);

    static std::vector<std::string> dumpNames();

    SessionOutput& out_;
    std::vector<std::string> dumpNames_;  // made at the first dump: most sessions never dump
    std::string dumpLines_;
    FastFields fields_;
    std::unique_ptr<Services> services_;
    GameDocument document_;
    std::string refusal_;
};

}  // namespace fornaval
