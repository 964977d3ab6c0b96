#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fields.hpp"
#include "files/script.hpp"

// Saved games and scenarios: scripts with a header of comment lines.
namespace fornaval {

class GameContext;
class Session;
class SessionOutput;

// The newest format this program writes and the newest it reads.
inline constexpr int kFileFormat = 1;

// A set of parameters a teacher hands out, with an optional seed word so that everyone
// who confirms it with "fisse" meets the same demand.
struct Scenario {
    std::string title;
    std::string description;                                     // may span lines
    std::vector<std::pair<ParamField, std::string>> parameters;  // in the parameter window's order
    std::optional<std::uint32_t> seed;

    // The lines that make the scenario, in a fixed order, and the short hash of them
    // that shows at a glance whether two games played the same scenario.
    std::vector<ScriptLine> lines() const;
    std::string code() const;
};

// What a saved game says about itself.
struct SavedGameHeader {
    std::string scenarioTitle;  // empty when the game followed no scenario
    std::string scenarioCode;
    std::string savedAt;  // UTC, as 2026-12-15T10:20:30Z
};

struct SavedGame {
    SavedGameHeader header;
    std::vector<std::pair<std::size_t, ScriptLine>> lines;  // with their line numbers
};

// The file's text. Parsing raises an Error naming the file (and the line) when the text
// is not a Fornaval file of that kind, comes from a newer format, or is not well formed.
std::string scenarioText(const Scenario& s);
Scenario parseScenario(std::string_view text, const std::string& name);
std::string savedGameText(const SavedGameHeader& header, const std::vector<std::string>& lines);
SavedGame parseSavedGame(std::string_view text, const std::string& name);

// The time now, as a saved game's header writes it.
std::string utcNow();

// Plays a saved game on a new session and hands the session over. A line the session
// refuses, or a reseed from the clock with no clock line to reproduce it, means the file
// does not replay: an Error naming the file and the line. With maxTurns, so does a file
// whose automatic runs would play more turns than that in all (a run is as long as the
// durata typed, and a typed durata can keep one going for hours).
std::unique_ptr<Session> replay(const SavedGame& game, const std::string& name, SessionOutput& out,
                                std::optional<std::uint64_t> maxTurns = std::nullopt);

// Applies a scenario to a game whose parameter window is shown: its parameters are typed
// in, then its seed word is set unless keepSeed.
void applyScenario(GameContext& game, const Scenario& s, bool keepSeed = false);

}  // namespace fornaval
