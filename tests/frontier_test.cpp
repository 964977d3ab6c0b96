#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "analysis/frontier.hpp"
#include "analysis/indicators.hpp"
#include "board.hpp"
#include "planning/handlers.hpp"

using namespace fornaval;
using namespace fornaval::test;
using enum BoardField;

namespace {

const PolicyGrid kGrid{{"4", "14", "24"}, {"0", "1"}, {"1", "3"}};

// Days played with a few orders of the player's own, from a seed word.
void play(Board& b, std::uint32_t seed, int days, const char* shopOrder) {
    b.game.setSeed(seed);
    Handlers h(b.game);
    for (int day = 1; day <= days; ++day) {
        if (day % 6 == 0) b.fields.setText(ordine_N2, shopOrder);
        if (day == 3) b.fields.setText(ordine_M, "260");
        h.calcoloClick();
    }
}

std::string settingsText(const PolicySettings& s) { return s.safetyStock + "/" + s.reduction + "/" + s.multiplier; }

// Every setting of the grid is a point with the figures of its own game; the best is the
// setting bestPolicyOnSameDemand finds; a point is efficient exactly when no other beats it
// on fill rate and holding cost both.
TEST(PolicyFrontier, PointsBestAndEfficiencyAgreeWithTheGamesOneByOne) {
    DistinctBoard player;
    play(player, 4242, 120, "11");
    const GameLog& log = player.game.log();
    const PolicyFrontier f = policyFrontier(log, kGrid);
    EXPECT_FALSE(f.cancelled);
    EXPECT_EQ(f.tried, 12);
    ASSERT_EQ(f.points.size(), 12u);
    std::size_t k = 0;
    for (const std::string& s : kGrid.safetyStock)
        for (const std::string& r : kGrid.reduction)
            for (const std::string& m : kGrid.multiplier) {
                const PolicySettings settings{s, r, m};
                const FrontierPoint& p = f.points[k++];
                SCOPED_TRACE(settingsText(settings));
                EXPECT_EQ(settingsText(p.settings), settingsText(settings));
                const Indicators ind = indicators(policyOnSameDemand(log, &settings).days);
                EXPECT_EQ(p.fillRate, ind.total.fillRate);
                EXPECT_EQ(p.holding, ind.total.holding);
                EXPECT_EQ(p.profit, ind.total.profit);
            }
    const BestPolicy best = bestPolicyOnSameDemand(log, kGrid);
    ASSERT_TRUE(f.best);
    EXPECT_EQ(settingsText(f.points[*f.best].settings), settingsText(best.settings));
    EXPECT_EQ(f.points[*f.best].profit, best.profit);

    int efficient = 0;
    for (const FrontierPoint& p : f.points) {
        bool beaten = false;
        for (const FrontierPoint& q : f.points)
            beaten = beaten || (q.fillRate >= p.fillRate && q.holding <= p.holding &&
                                (q.fillRate > p.fillRate || q.holding < p.holding));
        EXPECT_EQ(p.efficient, !beaten) << settingsText(p.settings);
        efficient += p.efficient;
    }
    // The points differ enough for a frontier with more than one point and points off it.
    EXPECT_GT(efficient, 1);
    EXPECT_LT(efficient, 12);
    // As a line: cheaper to dearer, and each step buys a higher fill rate (settings that
    // play alike stand on one point).
    const std::vector<std::size_t> line = f.line();
    ASSERT_EQ(static_cast<int>(line.size()), efficient);
    for (std::size_t i = 1; i < line.size(); ++i) {
        const FrontierPoint &a = f.points[line[i - 1]], &b = f.points[line[i]];
        EXPECT_TRUE((a.holding < b.holding && a.fillRate < b.fillRate) ||
                    (a.holding == b.holding && a.fillRate == b.fillRate))
            << settingsText(a.settings) << " then " << settingsText(b.settings);
    }
}

// Two players on the same demand share one frontier whatever orders and settings they
// typed; anything the grid's games read makes another key.
TEST(PolicyFrontier, KeyNamesWhatTheGridsGamesRead) {
    const auto keyOf = [](auto&& setUp, std::uint32_t seed, const char* order) {
        DistinctBoard b;
        setUp(b);
        play(b, seed, 40, order);
        return policyFrontierKey(b.game.log());
    };
    const auto nothing = [](Board&) {};
    const std::string base = keyOf(nothing, 7, "11");
    EXPECT_EQ(keyOf(nothing, 7, "3"), base) << "other orders";
    EXPECT_EQ(keyOf(
                  [](Board& b) {
                      b.set({{ParamField::ScortaSicurezza, "31"}, {ParamField::moltiplicatore, "5"}});
                  },
                  7, "11"),
              base)
        << "other policy settings";
    const struct {
        const char* name;
        std::string key;
    } others[] = {
        {"another seed", keyOf(nothing, 8, "11")},
        {"another demand range", keyOf(
                                     [](Board& b) {
                                         b.set({{ParamField::venditemax, "9"}});
                                     },
                                     7, "11")},
        {"another starting stock", keyOf(
                                       [](Board& b) {
                                           b.set({{Pos_N1, "19"}});
                                       },
                                       7, "11")},
        {"another price", keyOf(
                              [](Board& b) {
                                  b.set({{ParamField::R_pezzo, "110"}});
                              },
                              7, "11")},
    };
    for (const auto& o : others) EXPECT_NE(o.key, base) << o.name;

    DistinctBoard a, b;
    b.set({{ParamField::ScortaSicurezza, "31"}});
    play(a, 7, 40, "11");
    play(b, 7, 40, "3");
    const PolicyFrontier fa = policyFrontier(a.game.log(), kGrid), fb = policyFrontier(b.game.log(), kGrid);
    ASSERT_EQ(fa.points.size(), fb.points.size());
    for (std::size_t i = 0; i < fa.points.size(); ++i) {
        EXPECT_EQ(fa.points[i].holding, fb.points[i].holding) << i;
        EXPECT_EQ(fa.points[i].fillRate, fb.points[i].fillRate) << i;
    }
}

TEST(PolicyFrontier, StopsWhenCancelled) {
    DistinctBoard player;
    play(player, 5, 30, "11");
    const std::atomic<bool> cancel{true};
    const PolicyFrontier f = policyFrontier(player.game.log(), kGrid, &cancel);
    EXPECT_TRUE(f.cancelled);
    EXPECT_EQ(f.tried, 0);
    EXPECT_TRUE(f.points.empty());
    EXPECT_FALSE(f.best);
    // A game with no day has nothing to try the settings on.
    Board empty;
    const PolicyFrontier none = policyFrontier(empty.game.log(), kGrid);
    EXPECT_TRUE(none.points.empty());
    EXPECT_FALSE(none.best);
}

}  // namespace
