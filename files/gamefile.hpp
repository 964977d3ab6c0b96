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

// The most a saved game or a scenario may hold, 8 MiB: hundreds of times a long game
// played at the windows. A larger file is refused before more of it is read, and parsing
// refuses a larger text, so that opening one takes bounded memory and time.
inline constexpr std::size_t kMaxGameFileBytes = std::size_t(8) << 20;

// The most turns of automatic runs a saved game from elsewhere is replayed for, in all:
// hundreds of whole games, about a second. Turns past the last day are counted, not
// played, and take nothing from it; a file of thousands of games of runs goes beyond.
inline constexpr std::uint64_t kMaxReplayTurns = 1'000'000;

// Reads a saved game or a scenario whole, refusing one larger than kMaxGameFileBytes.
std::string readGameFile(const std::string& path);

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
    std::string student;  // the name the student gave, empty when none
};

struct SavedGame {
    SavedGameHeader header;
    std::vector<std::pair<std::size_t, ScriptLine>> lines;  // with their line numbers
    // The indexes in lines of the clicks marked as days of an automatic run (kRunDayMark).
    std::vector<std::size_t> runDays;

    // The lines as a recorder goes on from them, marks included.
    std::vector<std::string> linesToGoOn() const;
};

// The most characters (UTF-16 code units, as the boxes count them) that one edit box of
// the windows or of the page holds. fornaval-sim and saved games keep texts of any length;
// a file with a longer text does not open where the boxes would cut it.
inline constexpr std::size_t kBoxTextLimit = 10'000;

// The longest student's name a saved game keeps, in characters (as Pagella takes it).
inline constexpr std::size_t kMaxStudentName = 120;

// The first character of a text that hides in it or turns the text around it: Unicode's
// format characters (category Cf), such as U+202E, after which "issoR" shows as "Rossi", or
// U+200B, which nobody sees. nullopt when there is none; bytes that are not UTF-8 are passed.
std::optional<char32_t> hiddenCharacter(std::string_view text);

// A name that holds such a character is refused: raises an Error saying which. Every way
// a name comes in (--studente, Pagella's name field, a saved game's header) is checked.
void checkStudentName(std::string_view name);

// The same refusal as the windows and the page say it, under Pagella's name field.
std::string hiddenCharacterNotice(char32_t c);

// A text as a header line holds it: one line of UTF-8, line breaks and tabs made spaces,
// other control characters and bytes that are not UTF-8 dropped, blanks at either end
// trimmed, and at most maxChars characters.
std::string headerValue(std::string_view text, std::size_t maxChars = std::string::npos);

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
