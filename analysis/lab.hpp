#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fields.hpp"

// The policy lab: the planning policy played over a grid of parameter settings and a
// range of seed words, the same seed words at every setting (common random numbers).
namespace fornaval {

// One parameter and the texts it takes, as a person would type them.
struct LabAxis {
    ParamField field;
    std::vector<std::string> values;
};

// Reads "NAME=FROM:TO:STEP": NAME a field of the parameter window, FROM to TO inclusive
// in steps of STEP (decimals with a comma or a point, up to six places). The values are
// written with the decimal comma: 0,875. Raises an Error for an unknown field, a step
// that is not positive, an empty range or one of more than a million values.
LabAxis parseLabAxis(std::string_view spec);

// Reads "A..B", two seed words with A <= B, at most kMaxLabSeeds of them.
std::pair<std::uint32_t, std::uint32_t> parseSeedRange(std::string_view spec);

inline constexpr std::uint64_t kMaxLabPoints = 1000000;
// A point's games are kept until the point is summed up (its spread is worked out around
// its mean, in a second pass), so the seeds of one lab are bounded: about 24 MB a point
// at the limit.
inline constexpr std::uint64_t kMaxLabSeeds = 1000000;

struct LabSetup {
    // Typed into the parameter window in this order before the grid's values: a
    // scenario's, then the command line's.
    std::vector<std::pair<ParamField, std::string>> parameters;
    std::uint32_t firstSeed = 0;
    std::uint32_t lastSeed = 0;
    std::vector<LabAxis> axes;

    // Raises an Error beyond kMaxLabPoints or for two axes on one field.
    std::uint64_t points() const;
    // Raises an Error beyond kMaxLabSeeds.
    std::uint64_t seeds() const;
    // One text per axis at this point of the grid; the last axis changes fastest.
    std::vector<std::string> settingsOf(std::uint64_t point) const;
};

// Mean, standard deviation (n - 1) and the 95% confidence interval of the mean, by
// Student's t; with one game the spread is unknown and all three are the mean. The
// interval is clipped to the range the figure can take (a rate, a count).
struct Summary {
    double mean = 0.0;
    double deviation = 0.0;
    double low = 0.0;
    double high = 0.0;
};
Summary summarize(const std::vector<double>& xs, double lowest = -HUGE_VAL, double highest = HUGE_VAL);

// The two-sided 95% quantile of Student's t with this many degrees of freedom.
double studentT95(std::uint64_t degrees);

struct LabPoint {
    std::vector<std::string> settings;  // one text per axis
    Summary profit;                     // euro
    Summary fillRate;                   // sold / demand, 1 without demand
    Summary lost;                       // pieces
};

struct LabResult {
    std::vector<LabPoint> points;  // by mean profit, best first; ties in grid order
    bool stopped = false;
    std::uint64_t played = 0;
};

// One game as "fornaval-sim play --seed SEED" plays it with these parameters. Raises an
// Error when the parameters do not confirm, or when an error ends the game before its
// last day. Once *stop is set the game ends at its next turn, and what it returns means
// nothing.
struct LabGame {
    double profit = 0.0;
    double fillRate = 1.0;
    double lost = 0.0;
};
LabGame playLabGame(const std::vector<std::pair<ParamField, std::string>>& parameters, std::uint32_t seed,
                    const std::atomic<bool>* stop = nullptr);

// The lab's work goes out in fixed units of at most kLabChunk seeds of one point,
// numbered point by point in seed order. Whoever plays them (threads, processes,
// machines) and in whatever order, a point is summed up in seed order once all of its
// units are in, so no figure depends on who played what.
inline constexpr std::uint64_t kLabChunk = 64;

struct LabUnit {
    std::uint64_t point = 0;
    std::uint64_t first = 0;  // the first seed's index in the range
    std::uint64_t count = 0;
};

// What playing a unit gave: its games in seed order, up to the one that failed or the
// stop.
struct LabUnitGames {
    std::vector<LabGame> games;
    std::optional<std::string> failure;  // why the game after `games` could not be played
    bool stopped = false;                // *stop was set before the unit's end
};

// The units of a lab and how each is played; safe to share between threads.
class LabPlan {
public:
    // Raises an Error for a setup the lab refuses (see LabSetup). The setup must outlive
    // the plan.
    explicit LabPlan(const LabSetup& setup);

    const LabSetup& setup() const { return setup_; }
    std::uint64_t points() const { return points_; }
    std::uint64_t seeds() const { return seeds_; }
    std::uint64_t unitsPerPoint() const { return unitsPerPoint_; }
    std::uint64_t units() const { return points_ * unitsPerPoint_; }
    std::uint64_t games() const { return points_ * seeds_; }
    LabUnit unit(std::uint64_t index) const;
    // Plays a unit; a failing game is kept in the answer, not raised.
    LabUnitGames play(std::uint64_t index, const std::atomic<bool>* stop) const;

private:
    const LabSetup& setup_;
    std::uint64_t points_;
    std::uint64_t seeds_;
    std::uint64_t unitsPerPoint_;
};

// Collects the units' games, in any order, and sums up each point once it is whole.
// Not safe for two threads at once: whoever shares one holds a lock.
class LabTally {
public:
    explicit LabTally(const LabPlan& plan);

    // A unit's outcome. A failure is kept, and the first in the order of play is the one
    // result() raises; a stopped unit only counts its games.
    void add(std::uint64_t index, LabUnitGames&& outcome);
    bool failed() const { return failure_.has_value(); }
    std::uint64_t played() const { return played_; }

    // The ranking once every unit is in; a lab with a point missing is stopped and ranks
    // nothing. Raises the first failure as an Error naming the point's settings.
    LabResult result();

private:
    struct Pending {
        std::vector<LabGame> games;
        std::uint64_t unitsLeft = 0;
    };
    struct Failure {
        std::uint64_t unit;
        std::uint64_t game;
        std::string message;
    };

    const LabPlan& plan_;
    std::map<std::uint64_t, Pending> pending_;  // only the points in play
    std::vector<LabPoint> done_;                // in grid order
    std::uint64_t whole_ = 0;
    std::uint64_t played_ = 0;
    std::optional<Failure> failure_;
};

// Plays units on `jobs` threads, each taking the next unit from next() (none: it is done)
// and handing what it played to done(), both called from the threads. A thread ends once
// *stop is set; an exception from next() or done() ends the threads and is raised here.
void playLabUnits(const LabPlan& plan, unsigned jobs, const std::function<std::optional<std::uint64_t>()>& next,
                  const std::function<void(std::uint64_t unit, LabUnitGames&&)>& done, const std::atomic<bool>* stop);

// Plays every point at every seed on `jobs` threads; the results do not depend on the
// number of threads. Stops early, with what it has, once *stop is set. progress, if any,
// is called from the threads with the games done so far. Raises an Error naming the
// setting when the parameters of a point cannot be confirmed or one of its games fails.
LabResult runLab(const LabSetup& setup, unsigned jobs, const std::atomic<bool>* stop = nullptr,
                 const std::function<void(std::uint64_t done, std::uint64_t total)>& progress = {});

}  // namespace fornaval
