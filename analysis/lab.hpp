#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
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

// Reads "A..B", two seed words with A <= B.
std::pair<std::uint32_t, std::uint32_t> parseSeedRange(std::string_view spec);

inline constexpr std::uint64_t kMaxLabPoints = 1000000;

struct LabSetup {
    // Typed into the parameter window in this order before the grid's values: a
    // scenario's, then the command line's.
    std::vector<std::pair<ParamField, std::string>> parameters;
    std::uint32_t firstSeed = 0;
    std::uint32_t lastSeed = 0;
    std::vector<LabAxis> axes;

    std::uint64_t points() const;  // raises an Error beyond kMaxLabPoints
    std::uint64_t seeds() const { return std::uint64_t(lastSeed) - firstSeed + 1; }
};

// Mean, standard deviation (n - 1) and the 95% confidence interval of the mean, by
// Student's t; with one game the spread is unknown and all three are the mean.
struct Summary {
    double mean = 0.0;
    double deviation = 0.0;
    double low = 0.0;
    double high = 0.0;
};
Summary summarize(const std::vector<double>& xs);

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

// One game as "fornaval-sim play --seed SEED" plays it with these parameters.
struct LabGame {
    double profit = 0.0;
    double fillRate = 1.0;
    double lost = 0.0;
};
LabGame playLabGame(const std::vector<std::pair<ParamField, std::string>>& parameters, std::uint32_t seed);

// Plays every point at every seed on `jobs` threads; the results do not depend on the
// number of threads. Stops early, with what it has, once *stop is set. progress, if any,
// is called from the threads with the games done so far. Raises an Error naming the
// setting when the parameters of a point cannot be confirmed.
LabResult runLab(const LabSetup& setup, unsigned jobs, const std::atomic<bool>* stop = nullptr,
                 const std::function<void(std::uint64_t done, std::uint64_t total)>& progress = {});

}  // namespace fornaval
