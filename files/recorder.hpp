#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/context.hpp"
#include "files/script.hpp"

namespace fornaval {

// Writes down what the player does as the lines of a script that replays the game
// exactly. Before each action it writes a type line for every editable field whose text
// has changed since, so the replay reads the very texts the game read, bad ones
// included. An automatic run is one line unless something else happened inside it (a
// reseed from the clock, an action between its days, a text typed meanwhile); then it is
// written out day by day, each reseed as the clock line that reproduces it, and its turns
// past the last day, where nothing more happens, as the run that makes them. It hears
// all of this from the game's events, for as long as it lives.
class Recorder final {
public:
    // Starts at the windowed program's start: the game's seed word is the first line.
    explicit Recorder(GameContext& game);
    // Goes on from a game that these lines have just replayed.
    Recorder(GameContext& game, std::vector<std::string> played);
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The script so far, with what has been typed since the last action; an automatic run
    // still going is written out day by day as far as it has come. Raises an Error when a
    // text typed during the game cannot be written as a line.
    std::vector<std::string> lines() const;

private:
    struct Frame {
        std::size_t position;  // of the action's line
        bool written;          // a key no script can type leaves no line
        bool run;
        bool expand = false;
        bool suggestionByKey = false;
        bool suggestionPending = false;  // its writes still to be typed
        std::size_t dayStepLine = 0;
        std::optional<Quantity> turnsLeft = std::nullopt;  // of a run, counting this turn, where it can be told
        // Where the run's turns from the last day on begin, while nothing else happens in
        // them and a run started there would make just as many.
        std::optional<std::size_t> tailAt = std::nullopt;
        // The suggestion line of a turn that has not reached its day step, and whether a
        // run started there would make a turn.
        std::optional<std::size_t> suggestionLine = std::nullopt;
        bool couldRestart = false;
    };

    static constexpr std::size_t kEditable = 4 + kParamCount;
    void listen();
    // A seed word set outside the actions: a script's seed line, or a scenario's seed.
    void seedSet(std::uint32_t word);
    void actionStarted(UserAction action, char32_t key);
    void actionEnded();
    void turnStarted();
    void turnDayStep();
    void turnsRepeated(std::uint64_t turns);
    void reseeded(std::uint32_t word);
    void tailStarts(Frame& f);

    std::string current(std::size_t i) const;
    static std::string typeText(std::size_t i, const std::string& text);
    bool writeChanges(std::vector<std::string>& into, std::array<std::string, kEditable>& last,
                      std::string& problem) const;
    bool writeChanges() { return writeChanges(lines_, last_, problem_); }
    void absorb();
    void expandRuns();

    GameContext& game_;
    std::vector<std::string> lines_;
    std::vector<Frame> frames_;
    std::array<std::string, kEditable> last_;
    std::string problem_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace fornaval
