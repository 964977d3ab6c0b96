#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/findings.hpp"
#include "analysis/indicators.hpp"
#include "analysis/policy.hpp"
#include "files/gamefile.hpp"

namespace fornaval {

// What a report tells of a game: its indicators, the planning policy on its demand and
// the game's findings. report --json, the class table and the browser's Pagella all take
// their figures from here, so that they never differ.
struct GameReport {
    std::string file;
    SavedGameHeader saved;
    PolicyComparison comparison;  // comparison.player: the game's own indicators
    GameAnalysis analysis;        // against the policy's game of the comparison
    int lastDay = 0;              // the calendar's last day, 0 when no day was played
    // durata as the last day read it; empty when it was no whole number.
    std::optional<std::int64_t> length;

    const Indicators& indicators() const { return comparison.player; }
    // Whether the game reached durata (or day 200, past which no game goes).
    bool complete() const;
};

// Raises "Arithmetic overflow" only for sums beyond the money range.
GameReport gameReport(const GameLog& log, std::string file, SavedGameHeader saved);

// A saved game's text, replayed and reported on. Raises an Error naming the file when it
// is not a saved game or does not replay (see replay for maxTurns). `alsoRead`, if given,
// sees the replayed log with its report before the replay is gone.
GameReport savedGameReport(std::string_view text, const std::string& file,
                           std::optional<std::uint64_t> maxTurns = std::nullopt,
                           const std::function<void(const GameLog&, const GameReport&)>& alsoRead = {});

// The report as JSON, for programs (fornaval-sim report --json, the browser page): money
// as exact decimal numbers, shares as fractions, the policy's percentage as a percentage.
std::string gameReportJson(const GameReport& r);

// A text as a JSON string, quotes included.
std::string jsonString(std::string_view s);
// A double as JSON: 17 significant digits, null for what is not finite.
std::string jsonNumber(double x);
// Money as an exact decimal number with a full stop.
std::string jsonMoney(Money m);

}  // namespace fornaval
