#include "analysis/lab.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/error.hpp"
#include "core/value.hpp"
#include "planning/game.hpp"

namespace fornaval {

namespace {

constexpr std::int64_t kScale = 1000000;  // grid values are held in millionths

[[noreturn]] void badAxis(std::string_view spec, const std::string& why) {
    throw Error("--grid " + std::string(spec) + ": " + why);
}

// "-12,5" or "0.875": an optional sign, digits, and up to six decimals after a comma or
// a point, in millionths.
std::optional<std::int64_t> parseDecimal(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    std::int64_t whole = 0, fraction = 0, scale = kScale;
    bool digits = false, mark = false;
    for (char c : s) {
        if ((c == ',' || c == '.') && !mark) {
            mark = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (!mark) {
                whole = whole * 10 + (c - '0');
                if (whole > 1000000000000) return std::nullopt;
            } else {
                if (scale == 1) return std::nullopt;  // more than six decimals
                scale /= 10;
                fraction += (c - '0') * scale;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    const std::int64_t v = whole * kScale + fraction;
    return negative ? -v : v;
}

// Millionths as a person types them: the decimal comma, no trailing zeros.
std::string decimalText(std::int64_t v) {
    std::string out = v < 0 ? "-" : "";
    const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    out += std::to_string(magnitude / kScale);
    std::uint64_t fraction = magnitude % kScale;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction + kScale).substr(1);
        while (digits.back() == '0') digits.pop_back();
        out += "," + digits;
    }
    return out;
}

// What the indicators need of a game, added up day by day from its records.
struct Tally {
    void add(const DayRecord& d) {
        for (Node n : kShops) {
            demand += d.node(n).demand;
            sold += d.node(n).sold;
            lost += d.node(n).lost;
        }
        profit = d.profit;
    }
    std::int64_t demand = 0, sold = 0, lost = 0;
    Money profit;
};

}  // namespace

LabAxis parseLabAxis(std::string_view spec) {
    const std::size_t eq = spec.find('=');
    if (eq == std::string_view::npos) badAxis(spec, "takes NAME=FROM:TO:STEP");
    const auto field = paramFieldByName(spec.substr(0, eq));
    if (!field) badAxis(spec, "the parameter window has no field '" + std::string(spec.substr(0, eq)) + "'");
    std::string_view range = spec.substr(eq + 1);
    std::vector<std::string_view> parts;
    for (std::size_t colon; (colon = range.find(':')) != std::string_view::npos; range.remove_prefix(colon + 1))
        parts.push_back(range.substr(0, colon));
    parts.push_back(range);
    if (parts.size() != 3) badAxis(spec, "takes NAME=FROM:TO:STEP");
    const auto from = parseDecimal(parts[0]), to = parseDecimal(parts[1]), step = parseDecimal(parts[2]);
    if (!from || !to || !step) badAxis(spec, "FROM, TO and STEP are numbers with at most six decimals");
    if (*step <= 0) badAxis(spec, "the step must be more than 0");
    if (*from > *to) badAxis(spec, "the range is empty: FROM is above TO");
    const std::uint64_t count = static_cast<std::uint64_t>((*to - *from) / *step) + 1;
    if (count > kMaxLabPoints) badAxis(spec, "gives " + std::to_string(count) + " values, more than a million");
    LabAxis axis{*field, {}};
    for (std::uint64_t i = 0; i < count; ++i)
        axis.values.push_back(decimalText(*from + static_cast<std::int64_t>(i) * *step));
    return axis;
}

std::pair<std::uint32_t, std::uint32_t> parseSeedRange(std::string_view spec) {
    const std::size_t dots = spec.find("..");
    const auto a = dots == std::string_view::npos ? std::nullopt : parseWord(spec.substr(0, dots));
    const auto b = dots == std::string_view::npos ? std::nullopt : parseWord(spec.substr(dots + 2));
    if (!a || !b) throw Error("--seeds takes A..B, two numbers from 0 to 4294967295, not '" + std::string(spec) + "'");
    if (*a > *b) throw Error("--seeds " + std::string(spec) + ": the range is empty, A is above B");
    return {*a, *b};
}

std::uint64_t LabSetup::points() const {
    std::uint64_t n = 1;
    for (const LabAxis& a : axes) {
        n *= a.values.size();
        if (n > kMaxLabPoints)
            throw Error("the grid has more than a million points (" + std::to_string(n) + " and counting)");
    }
    return n;
}

double studentT95(std::uint64_t degrees) {
    static constexpr double kTable[] = {0,      12.7062, 4.3027, 3.1824, 2.7764, 2.5706, 2.4469, 2.3646,
                                        2.3060, 2.2622,  2.2281, 2.2010, 2.1788, 2.1604, 2.1448, 2.1314,
                                        2.1199, 2.1098,  2.1009, 2.0930, 2.0860, 2.0796, 2.0739, 2.0687,
                                        2.0639, 2.0595,  2.0555, 2.0518, 2.0484, 2.0452, 2.0423};
    if (degrees == 0) return 0.0;
    if (degrees <= 30) return kTable[degrees];
    // Beyond the table, the Cornish-Fisher expansion around the normal quantile.
    const double z = 1.959963984540054, v = static_cast<double>(degrees);
    const double z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z, z9 = z7 * z * z;
    return z + (z3 + z) / (4 * v) + (5 * z5 + 16 * z3 + 3 * z) / (96 * v * v) +
           (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * v * v * v) +
           (79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z) / (92160 * v * v * v * v);
}

Summary summarize(const std::vector<double>& xs) {
    Summary s;
    if (xs.empty()) return s;
    const double n = static_cast<double>(xs.size());
    for (double x : xs) s.mean += x;
    s.mean /= n;
    s.low = s.high = s.mean;
    if (xs.size() < 2) return s;
    double squares = 0.0;
    for (double x : xs) squares += (x - s.mean) * (x - s.mean);
    s.deviation = std::sqrt(squares / (n - 1));
    const double half = studentT95(xs.size() - 1) * s.deviation / std::sqrt(n);
    s.low = s.mean - half;
    s.high = s.mean + half;
    return s;
}

LabGame playLabGame(const std::vector<std::pair<ParamField, std::string>>& parameters, std::uint32_t seed) {
    QuietGame q;
    Tally tally;
    const Subscription days = q.game.onDayRecorded([&tally](const DayRecord& d) { tally.add(d); });
    // As the program starts (the first activation sets the comma and asks for the
    // parameters), then the seed word and the game. A day that fails ends the run there,
    // as at the windows, and the days played stay played.
    q.handlers.FormActivate();
    q.game.setSeed(seed);
    if (!playGame(q.handlers, parameters, Orders::planning))
        throw Error("the parameters could not be confirmed: " + q.services.lastError());
    LabGame g;
    g.profit = moneyAsNumber(tally.profit);
    g.fillRate = tally.demand > 0 ? static_cast<double>(tally.sold) / static_cast<double>(tally.demand) : 1.0;
    g.lost = static_cast<double>(tally.lost);
    return g;
}

LabResult runLab(const LabSetup& setup, unsigned jobs, const std::atomic<bool>* stop,
                 const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
    const std::uint64_t points = setup.points();
    const std::uint64_t seeds = setup.seeds();
    const std::uint64_t total = points * seeds;
    // Work goes out in chunks of one point's seeds; a point is summed up, in seed order,
    // by whichever thread finishes its last chunk, so no result depends on the threads.
    constexpr std::uint64_t kChunk = 64;
    const std::uint64_t chunksPerPoint = (seeds + kChunk - 1) / kChunk;
    const std::uint64_t units = points * chunksPerPoint;

    const auto settingsOf = [&](std::uint64_t point) {
        std::vector<std::string> s(setup.axes.size());
        for (std::size_t a = setup.axes.size(); a-- > 0;) {
            const std::uint64_t size = setup.axes[a].values.size();
            s[a] = setup.axes[a].values[point % size];
            point /= size;
        }
        return s;
    };

    struct Pending {
        std::vector<LabGame> games;
        std::uint64_t chunksLeft = 0;
    };
    std::vector<std::unique_ptr<Pending>> pending(points);
    LabResult result;
    result.points.resize(points);
    std::vector<bool> complete(points, false);
    std::mutex lock;
    std::atomic<std::uint64_t> next{0}, played{0};
    std::optional<std::pair<std::uint64_t, std::string>> failure;

    const auto work = [&] {
        for (std::uint64_t unit = next++; unit < units; unit = next++) {
            if (stop && stop->load()) return;
            const std::uint64_t point = unit / chunksPerPoint;
            const std::uint64_t first = (unit % chunksPerPoint) * kChunk;
            const std::uint64_t last = std::min(seeds, first + kChunk);
            {
                std::lock_guard<std::mutex> guard(lock);
                if (failure) return;
                if (!pending[point]) {
                    pending[point] = std::make_unique<Pending>();
                    pending[point]->games.resize(seeds);
                    pending[point]->chunksLeft = chunksPerPoint;
                }
            }
            const std::vector<std::string> settings = settingsOf(point);
            std::vector<std::pair<ParamField, std::string>> parameters = setup.parameters;
            for (std::size_t a = 0; a < setup.axes.size(); ++a)
                parameters.emplace_back(setup.axes[a].field, settings[a]);
            Pending& p = *pending[point];
            try {
                for (std::uint64_t k = first; k < last; ++k) {
                    if (stop && stop->load()) return;
                    p.games[k] = playLabGame(parameters, static_cast<std::uint32_t>(setup.firstSeed + k));
                    const std::uint64_t done = ++played;
                    if (progress && (done % 16 == 0 || done == total)) progress(done, total);
                }
            } catch (const Error& e) {
                std::lock_guard<std::mutex> guard(lock);
                if (!failure || point < failure->first) failure.emplace(point, e.message());
                return;
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> guard(lock);
                if (!failure || point < failure->first) failure.emplace(point, e.what());
                return;
            }
            std::lock_guard<std::mutex> guard(lock);
            if (--p.chunksLeft != 0) continue;
            LabPoint& out = result.points[point];
            out.settings = settings;
            std::vector<double> profit, fill, lost;
            for (const LabGame& g : p.games) {
                profit.push_back(g.profit);
                fill.push_back(g.fillRate);
                lost.push_back(g.lost);
            }
            out.profit = summarize(profit);
            out.fillRate = summarize(fill);
            out.lost = summarize(lost);
            complete[point] = true;
            pending[point].reset();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < std::max(1u, jobs); ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();

    if (failure) {
        std::string where;
        const std::vector<std::string> s = settingsOf(failure->first);
        for (std::size_t a = 0; a < s.size(); ++a)
            where += (a ? ", " : "") + std::string(info(setup.axes[a].field).name) + "=" + s[a];
        throw Error((where.empty() ? std::string("the lab") : where) + ": " + failure->second);
    }
    result.played = played;
    result.stopped = std::find(complete.begin(), complete.end(), false) != complete.end();
    if (result.stopped) {
        result.points.clear();
        return result;
    }
    std::stable_sort(result.points.begin(), result.points.end(),
                     [](const LabPoint& a, const LabPoint& b) { return a.profit.mean > b.profit.mean; });
    return result;
}

}  // namespace fornaval
