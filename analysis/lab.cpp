/*
 * Runs the policy lab. Command-line specs become axes of decimal texts and a seed range. LabPlan
 * numbers the work into units of at most kLabChunk seeds of one grid point, and playLabUnits hands
 * units to threads through next() and done(). Each unit plays quiet games at the point's settings
 * and keeps profit, fill rate and lost pieces. LabTally puts a unit's games at their seed offset,
 * summarizes a point in seed order once its last unit arrives, then ranks the points or raises the
 * first failure.
 */
#include "analysis/lab.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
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
    // Digits before the mark build whole; each digit after it adds at the next lower place, so
    // "-12,5" gives whole 12 and fraction 500000, hence -12500000. A second mark, any other
    // character or no digit at all rejects the text, while "5," still parses.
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
                // Capping whole at 10^12 keeps whole * kScale within 64 bits.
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
    // Negating in unsigned arithmetic keeps the most negative value from overflowing.
    const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    out += std::to_string(magnitude / kScale);
    std::uint64_t fraction = magnitude % kScale;
    if (fraction != 0) {
        // Adding kScale and dropping the leading 1 pads to six digits: 500 becomes "000500", then
        // "0005" once trailing zeros go.
        std::string digits = std::to_string(fraction + kScale).substr(1);
        while (digits.back() == '0') digits.pop_back();
        out += "," + digits;
    }
    return out;
}

// What the indicators need of a game, added up day by day from its records.
struct Tally {
    // profit is overwritten each day because the record carries the running profit, so the last
    // day's remains; days is what playLabGame compares with the game's length.
    void add(const DayRecord& d) {
        for (Node n : kShops) {
            demand += d.node(n).demand;
            sold += d.node(n).sold;
            lost += d.node(n).lost;
        }
        profit = d.profit;
        ++days;
    }
    std::int64_t demand = 0, sold = 0, lost = 0, days = 0;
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
    // Every colon splits, so a range with too few or too many parts fails the three-part check
    // below.
    for (std::size_t colon; (colon = range.find(':')) != std::string_view::npos; range.remove_prefix(colon + 1))
        parts.push_back(range.substr(0, colon));
    parts.push_back(range);
    if (parts.size() != 3) badAxis(spec, "takes NAME=FROM:TO:STEP");
    const auto from = parseDecimal(parts[0]), to = parseDecimal(parts[1]), step = parseDecimal(parts[2]);
    if (!from || !to || !step) badAxis(spec, "FROM, TO and STEP are numbers with at most six decimals");
    if (*step <= 0) badAxis(spec, "the step must be more than 0");
    if (*from > *to) badAxis(spec, "the range is empty: FROM is above TO");
    // The count truncates, so TO is reached only when the step divides the span: 0:1:0,3 gives 4
    // values, 0, 0,3, 0,6 and 0,9.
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
    // Counted in 64 bits so 0..4294967295 gives 4294967296 instead of wrapping to 0.
    const std::uint64_t count = std::uint64_t(*b) - *a + 1;
    if (count > kMaxLabSeeds)
        throw Error("--seeds " + std::string(spec) + ": " + std::to_string(count) + " seeds, more than a million");
    return {*a, *b};
}

std::uint64_t LabSetup::points() const {
    std::uint64_t n = 1;
    // Every pair of axes is compared for a shared field, and the product is checked after each
    // factor; an axis from parseLabAxis holds at most a million values, so the running product
    // stays within 64 bits.
    for (std::size_t a = 0; a < axes.size(); ++a) {
        for (std::size_t b = 0; b < a; ++b)
            if (axes[b].field == axes[a].field)
                throw Error("two --grid axes on " + std::string(info(axes[a].field).name) +
                            ": give each field one axis");
        n *= axes[a].values.size();
        if (n > kMaxLabPoints)
            throw Error("the grid has more than a million points (" + std::to_string(n) + " and counting)");
    }
    return n;
}

std::uint64_t LabSetup::seeds() const {
    if (firstSeed > lastSeed) throw Error("the range of seeds is empty");
    const std::uint64_t n = std::uint64_t(lastSeed) - firstSeed + 1;
    if (n > kMaxLabSeeds) throw Error("the lab plays at most a million seeds, not " + std::to_string(n));
    return n;
}

std::vector<std::string> LabSetup::settingsOf(std::uint64_t point) const {
    std::vector<std::string> s(axes.size());
    // Reads the point as a mixed-radix number whose lowest digit is the last axis: with axes of 3
    // and 4 values, point 7 picks value 3 of the last axis (7 % 4) and value 1 of the first (7 /
    // 4).
    for (std::size_t a = axes.size(); a-- > 0;) {
        const std::uint64_t size = axes[a].values.size();
        s[a] = axes[a].values[point % size];
        point /= size;
    }
    return s;
}

double studentT95(std::uint64_t degrees) {
    // Indexed by degrees of freedom; entry 0 is never read, since 0 degrees returns first.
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

namespace {

// Two passes, in seed order: the mean, then the squares around it.
template <typename Value>
Summary summarizeBy(std::size_t count, const Value& value, double lowest, double highest) {
    Summary s;
    // With no values the summary stays all zero.
    if (count == 0) return s;
    const double n = static_cast<double>(count);
    for (std::size_t i = 0; i < count; ++i) s.mean += value(i);
    s.mean /= n;
    s.low = s.high = s.mean;
    if (count < 2) return s;
    double squares = 0.0;
    for (std::size_t i = 0; i < count; ++i) squares += (value(i) - s.mean) * (value(i) - s.mean);
    // Sample deviation over n - 1; the half-width is t at n - 1 degrees times the standard error,
    // so 4 games with deviation 2 give 3.1824 * 2 / 2 = 3.1824.
    s.deviation = std::sqrt(squares / (n - 1));
    const double half = studentT95(count - 1) * s.deviation / std::sqrt(n);
    s.low = s.mean - half;
    s.high = s.mean + half;
    // Only the bounds are clipped; the mean is left as computed.
    if (s.low < lowest) s.low = lowest;
    if (s.high > highest) s.high = highest;
    return s;
}

}  // namespace

Summary summarize(const std::vector<double>& xs, double lowest, double highest) {
    return summarizeBy(
        xs.size(), [&xs](std::size_t i) { return xs[i]; }, lowest, highest);
}

LabGame playLabGame(const std::vector<std::pair<ParamField, std::string>>& parameters, std::uint32_t seed,
                    const std::atomic<bool>* stop) {
    QuietGame q;
    q.services.stopWhen(stop);
    Tally tally;
    // The subscription lives until the function returns, so every day recorded during playGame
    // reaches the tally.
    const Subscription days = q.game.onDayRecorded([&tally](const DayRecord& d) { tally.add(d); });
    // As the program starts (the first activation sets the comma and asks for the
    // parameters), then the seed word and the game. A day that fails ends the run there,
    // as at the windows, and the days played stay played.
    q.handlers.FormActivate();
    q.game.setSeed(seed);
    if (!playGame(q.handlers, parameters, Orders::planning))
        throw Error("the parameters could not be confirmed: " + q.services.lastError());
    // This empty answer is never kept: play() checks the stop again after each game.
    if (stop && stop->load()) return {};
    // A game cut short by an error is not the game asked for: its figures would rank as
    // if it were whole.
    const std::int64_t length = std::clamp<std::int64_t>(q.game.quantity(ParamField::durata), 0, kLastDay);
    if (!q.services.lastError().empty() || tally.days < length)
        throw Error("the game of seed " + std::to_string(seed) + " stopped on day " + std::to_string(tally.days) +
                    " of " + std::to_string(length) + ": " +
                    (q.services.lastError().empty() ? std::string("no day followed") : q.services.lastError()));
    LabGame g;
    g.profit = moneyAsNumber(tally.profit);
    g.fillRate = tally.demand > 0 ? static_cast<double>(tally.sold) / static_cast<double>(tally.demand) : 1.0;
    g.lost = static_cast<double>(tally.lost);
    return g;
}

// unitsPerPoint_ reads seeds_, which is declared and so initialized before it; it rounds up, so
// 100 seeds make (100 + 63) / 64 = 2 units.
LabPlan::LabPlan(const LabSetup& setup)
    : setup_(setup),
      points_(setup.points()),
      seeds_(setup.seeds()),
      unitsPerPoint_((seeds_ + kLabChunk - 1) / kLabChunk) {}

// With 2 units per point and 100 seeds, unit 5 is point 2, starting at seed index 64, with min(100
// - 64, 64) = 36 seeds.
LabUnit LabPlan::unit(std::uint64_t index) const {
    LabUnit u;
    u.point = index / unitsPerPoint_;
    u.first = (index % unitsPerPoint_) * kLabChunk;
    u.count = std::min(seeds_ - u.first, kLabChunk);
    return u;
}

LabUnitGames LabPlan::play(std::uint64_t index, const std::atomic<bool>* stop) const {
    const LabUnit u = unit(index);
    const std::vector<std::string> settings = setup_.settingsOf(u.point);
    std::vector<std::pair<ParamField, std::string>> parameters = setup_.parameters;
    // The axes' values are appended after the setup's own parameters, so they are typed last.
    for (std::size_t a = 0; a < setup_.axes.size(); ++a) parameters.emplace_back(setup_.axes[a].field, settings[a]);
    LabUnitGames out;
    out.games.reserve(u.count);
    for (std::uint64_t k = u.first; k < u.first + u.count; ++k) {
        // The stop is checked before each game and after it, since a game cut short by the stop
        // returns figures that must not be kept.
        if (stop && stop->load()) {
            out.stopped = true;
            return out;
        }
        try {
            const LabGame g = playLabGame(parameters, static_cast<std::uint32_t>(setup_.firstSeed + k), stop);
            if (stop && stop->load()) {
                out.stopped = true;
                return out;
            }
            out.games.push_back(g);
        } catch (const Error& e) {
            out.failure = e.message();
            return out;
        } catch (const std::exception& e) {
            out.failure = e.what();
            return out;
        }
    }
    return out;
}

LabTally::LabTally(const LabPlan& plan) : plan_(plan), done_(plan.points()) {}

void LabTally::add(std::uint64_t index, LabUnitGames&& outcome) {
    const std::uint64_t games = outcome.games.size();
    // Games count even for a failed or stopped unit, so progress reflects the work done.
    played_ += games;
    if (outcome.failure) {
        // Failures rank by unit index, then by the games played before them, so the earliest in
        // the order of play is kept whatever order units arrive in.
        if (!failure_ || std::pair(index, games) < std::pair(failure_->unit, failure_->game))
            failure_ = Failure{index, games, std::move(*outcome.failure)};
        return;
    }
    // A stopped unit leaves its point incomplete, and after a failure no further point is
    // summarized.
    if (outcome.stopped || failure_) return;
    const LabUnit u = plan_.unit(index);
    auto at = pending_.find(u.point);
    if (at == pending_.end()) {
        at = pending_.emplace(u.point, Pending{}).first;
        // The buffer holds every seed of the point; each unit's games go at its first seed's
        // offset, so it ends in seed order however units arrived.
        at->second.games.resize(plan_.seeds());
        at->second.unitsLeft = plan_.unitsPerPoint();
    }
    Pending& p = at->second;
    std::copy(outcome.games.begin(), outcome.games.end(), p.games.begin() + static_cast<std::ptrdiff_t>(u.first));
    if (--p.unitsLeft != 0) return;
    LabPoint& out = done_[u.point];
    out.settings = plan_.setup().settingsOf(u.point);
    const std::vector<LabGame>& g = p.games;
    // The bounds clip each interval: profit is unbounded, the fill rate lies in 0..1 and lost
    // pieces cannot be negative.
    out.profit = summarizeBy(
        g.size(), [&g](std::size_t i) { return g[i].profit; }, -HUGE_VAL, HUGE_VAL);
    out.fillRate = summarizeBy(
        g.size(), [&g](std::size_t i) { return g[i].fillRate; }, 0.0, 1.0);
    out.lost = summarizeBy(
        g.size(), [&g](std::size_t i) { return g[i].lost; }, 0.0, HUGE_VAL);
    // Erasing frees the point's games, so only points with units still out hold memory.
    pending_.erase(at);
    ++whole_;
}

LabResult LabTally::result() {
    if (failure_) {
        // The settings of the failing unit's point are joined as NAME=value; with no axes the
        // message names "the lab".
        const std::uint64_t point = plan_.unit(failure_->unit).point;
        std::string where;
        const std::vector<std::string> s = plan_.setup().settingsOf(point);
        for (std::size_t a = 0; a < s.size(); ++a)
            where += (a ? ", " : "") + std::string(info(plan_.setup().axes[a].field).name) + "=" + s[a];
        throw Error((where.empty() ? std::string("the lab") : where) + ": " + failure_->message);
    }
    LabResult result;
    result.played = played_;
    // Any point not summarized, after a stop or because its units were never handed out, marks the
    // lab stopped and leaves points empty.
    result.stopped = whole_ != plan_.points();
    pending_.clear();
    if (result.stopped) return result;
    result.points = std::move(done_);
    done_.clear();
    std::stable_sort(result.points.begin(), result.points.end(),
                     [](const LabPoint& a, const LabPoint& b) { return a.profit.mean > b.profit.mean; });
    return result;
}

void playLabUnits(const LabPlan& plan, unsigned jobs, const std::function<std::optional<std::uint64_t>()>& next,
                  const std::function<void(std::uint64_t, LabUnitGames&&)>& done, const std::atomic<bool>* stop) {
    // trouble keeps the first exception any worker raises; quit then makes the others stop asking
    // for units once their current one is done.
    std::mutex lock;
    std::exception_ptr trouble;
    std::atomic<bool> quit{false};
    const auto work = [&] {
        try {
            while (!quit.load() && !(stop && stop->load())) {
                const std::optional<std::uint64_t> unit = next();
                if (!unit) return;
                done(*unit, plan.play(*unit, stop));
            }
        } catch (...) {
            std::lock_guard<std::mutex> guard(lock);
            if (!trouble) trouble = std::current_exception();
            quit.store(true);
        }
    };
    std::vector<std::thread> threads;
    // The calling thread is itself a worker, so jobs - 1 threads start, and jobs of 0 behaves as
    // 1.
    for (unsigned t = 1; t < std::max(1u, jobs); ++t) {
        // A thread the system will not start only slows the lab down: the others play
        // its units, and the figures do not depend on how many play.
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    // Every thread is joined before rethrowing, since the workers use this frame's locals by
    // reference.
    for (std::thread& t : threads) t.join();
    if (trouble) std::rethrow_exception(trouble);
}

LabResult runLab(const LabSetup& setup, unsigned jobs, const std::atomic<bool>* stop,
                 const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
    const LabPlan plan(setup);
    LabTally tally(plan);
    std::mutex lock;
    std::uint64_t next = 0;
    playLabUnits(
        plan, jobs,
        [&]() -> std::optional<std::uint64_t> {
            // One mutex guards both the unit counter and the tally, so failed() here sees every
            // outcome already added.
            std::lock_guard<std::mutex> guard(lock);
            // After a failure no unit starts; those under way run to their end, so the
            // first failure in the order of play is found whatever the threads.
            if (tally.failed() || next == plan.units()) return std::nullopt;
            return next++;
        },
        [&](std::uint64_t unit, LabUnitGames&& games) {
            std::lock_guard<std::mutex> guard(lock);
            tally.add(unit, std::move(games));
            // progress runs under the same lock, so its calls never overlap and the played counts
            // never go back.
            if (progress) progress(tally.played(), plan.games());
        },
        stop);
    return tally.result();
}

}  // namespace fornaval
