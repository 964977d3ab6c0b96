#include "analysis/frontier.hpp"

#include <algorithm>
#include <map>

#include "core/error.hpp"

namespace fornaval {

namespace {

bool replacedByTheGrid(ParamField f) {
    return f == ParamField::ScortaSicurezza || f == ParamField::riduzione || f == ParamField::moltiplicatore;
}

// Each text with its length in front: no text, whatever bytes it holds, can pass for two.
void put(std::string& key, std::string_view text) {
    key += std::to_string(text.size());
    key += ':';
    key += text;
}

}  // namespace

std::vector<std::size_t> PolicyFrontier::line() const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].efficient) out.push_back(i);
    std::stable_sort(out.begin(), out.end(),
                     [this](std::size_t a, std::size_t b) { return points[a].holding < points[b].holding; });
    return out;
}

PolicyFrontier policyFrontier(const GameLog& player, const PolicyGrid& grid, const std::atomic<bool>* cancel) {
    PolicyFrontier f;
    for (const PolicySettings& settings : settingsOf(grid)) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            f.cancelled = true;
            return f;
        }
        ++f.tried;
        const PolicyGame g = policyOnSameDemand(player, &settings);
        if (!g.failure.empty() || g.days.empty()) continue;
        try {
            const Indicators ind = indicators(g.days);
            f.points.push_back({settings, ind.total.fillRate, ind.total.holding, ind.total.profit, false});
        } catch (const Error&) {
            continue;  // figures beyond the money range: no point to draw
        }
    }
    for (std::size_t i = 0; i < f.points.size(); ++i) {
        const FrontierPoint& p = f.points[i];
        if (!f.best || p.profit > f.points[*f.best].profit) f.best = i;
    }
    // A point is beaten when another is as good on both sides and better on one. Sorted by
    // holding cost, then by fill rate from the highest, a point is efficient exactly when
    // its fill rate is above that of every point before it.
    std::vector<std::size_t> order(f.points.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&f](std::size_t a, std::size_t b) {
        const FrontierPoint &pa = f.points[a], &pb = f.points[b];
        if (pa.holding != pb.holding) return pa.holding < pb.holding;
        return pa.fillRate > pb.fillRate;
    });
    std::optional<double> highest;
    for (std::size_t k = 0; k < order.size(); ++k) {
        FrontierPoint& p = f.points[order[k]];
        // Points equal on both sides are all efficient, or none of them is.
        const bool sameAsBefore =
            k > 0 && f.points[order[k - 1]].holding == p.holding && f.points[order[k - 1]].fillRate == p.fillRate;
        if (sameAsBefore) {
            p.efficient = f.points[order[k - 1]].efficient;
            continue;
        }
        p.efficient = !highest || p.fillRate > *highest;
        if (p.efficient) highest = p.fillRate;
    }
    return f;
}

std::string policyFrontierKey(const GameLog& player) {
    std::string key;
    for (const std::string& text : player.start().board) put(key, text);
    // The parameter sets as the grid's games see them: two sets that differ only in the
    // three settings are one.
    std::map<std::vector<std::string>, std::size_t> sets;
    std::vector<std::size_t> setOf;
    for (const ParameterTexts& p : player.parameterSets()) {
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < kParamCount; ++i)
            if (!replacedByTheGrid(static_cast<ParamField>(i))) seen.push_back(p.text[i]);
        const auto [at, added] = sets.emplace(std::move(seen), sets.size());
        if (added) {
            key += 'P';
            for (const std::string& text : at->first) put(key, text);
        }
        setOf.push_back(at->second);
    }
    for (const DayRecord& d : player.days()) {
        key += 'D';
        put(key, std::to_string(d.day) + ' ' + std::to_string(d.seed) + ' ' + std::to_string(setOf.at(d.parameters)));
    }
    return key;
}

}  // namespace fornaval
