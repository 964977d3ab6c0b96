#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "analysis/indicators.hpp"
#include "analysis/lab.hpp"
#include "analysis/policy.hpp"
#include "board.hpp"
#include "files/session.hpp"
#include "planning/game.hpp"
#include "planning/handlers.hpp"

using namespace fornaval;
using namespace fornaval::test;
using enum BoardField;

namespace {

// A player who types the given orders on the given days and otherwise just presses
// "Giorno successivo".
void playDays(Board& b, int days, const std::vector<std::pair<int, std::pair<BoardField, const char*>>>& orders = {}) {
    Handlers h(b.game);
    for (int day = 1; day <= days; ++day) {
        for (const auto& [when, order] : orders)
            if (when == day) b.fields.setText(order.first, order.second);
        h.calcoloClick();
    }
}

TEST(PolicyOnSameDemand, HandWorkedFirstDays) {
    // The warehouse is at its reorder point and shop 1 at the safety stock; the player
    // orders nothing. On day 1 the policy orders 218 for the warehouse and 14 for shop 1,
    // nothing for the other shops; on day 2 the warehouse has its shipment on the way.
    Board player;
    player.set({{Pos_M, "54"}, {Pos_N1, "18"}, {Pos_N2, "25"}, {Pos_N3, "30"}});
    player.game.setSeed(2024);
    playDays(player, 3);
    const PolicyGame policy = policyOnSameDemand(player.game.log());
    ASSERT_EQ(policy.failure, "");
    ASSERT_EQ(policy.days.size(), 3u);
    const DayRecord& day1 = policy.days[0];
    EXPECT_EQ(day1.node(Node::M).ordered, 218);
    EXPECT_EQ(day1.node(Node::N1).ordered, 14);
    EXPECT_EQ(day1.node(Node::N2).ordered, 0);
    EXPECT_EQ(day1.node(Node::N3).ordered, 0);
    EXPECT_EQ(day1.node(Node::M).orderCostTotal, Money::units(160));
    EXPECT_EQ(day1.node(Node::N1).orderCostTotal, Money::fromCount(25000));
    EXPECT_EQ(day1.node(Node::N1).onTheWay, 14);
    EXPECT_EQ(policy.days[1].node(Node::M).ordered, 0);  // its shipment is on the way
    for (const DayRecord& d : player.game.log().days())
        for (Node n : kNodes) EXPECT_EQ(d.node(n).ordered, 0);
    // The player's own board is untouched by the policy's game.
    EXPECT_EQ(player[giorno], "3");
}

// Whatever the player did, every shop meets the player's demand on every day, also with
// "casuali", with parameters changed during the game and with days lost to a failure.
TEST(PolicyOnSameDemand, EveryShopMeetsThePlayersDemandEveryDay) {
    struct Case {
        const char* name;
        const char* kind;
        bool changeMidway;
        bool failingDay;
    };
    const Case cases[] = {
        {"fixed demand", "fisse", false, false},
        {"clock reseeds", "casuali", false, false},
        {"parameters changed", "fisse", true, false},
        {"a failed day", "casuali", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board player(std::make_unique<ListClock>(std::vector<std::uint32_t>{11, 22, 33, 44, 55, 66, 77}));
        player.set({{ParamField::TipoVendite, c.kind}});
        Handlers h(player.game);
        for (int day = 1; day <= 60; ++day) {
            if (day % 7 == 0) player.fields.setText(ordine_N2, "9");
            if (c.changeMidway && day == 30) player.set({{ParamField::venditemax, "9"}, {ParamField::R_pezzo, "120"}});
            if (c.failingDay && day == 40) player.fields.setText(ordine_N3, "nove");
            if (c.failingDay && day == 41) player.fields.setText(ordine_N3, "0");
            h.calcoloClick();
        }
        const GameLog& log = player.game.log();
        const PolicyGame policy = policyOnSameDemand(log);
        ASSERT_EQ(policy.failure, "");
        ASSERT_EQ(policy.days.size(), log.days().size());
        for (std::size_t i = 0; i < log.days().size(); ++i) {
            EXPECT_EQ(policy.days[i].day, log.days()[i].day);
            for (Node n : kShops) EXPECT_EQ(policy.days[i].node(n).demand, log.days()[i].node(n).demand) << i;
            EXPECT_EQ(policy.days[i].price, log.days()[i].price);
        }
    }
}

TEST(PolicyOnSameDemand, ComparisonAndTheBestSettings) {
    Board player;
    player.game.setSeed(77);
    playDays(player, 200, {{1, {ordine_M, "300"}}, {20, {ordine_N1, "40"}}, {60, {ordine_N3, "25"}}});
    const PolicyComparison c = compareWithPolicy(player.game.log());
    ASSERT_EQ(c.failure, "");
    ASSERT_TRUE(c.share);
    EXPECT_DOUBLE_EQ(*c.share, 100.0 * countAsNumber(c.player.total.profit) / countAsNumber(c.policy.total.profit));
    EXPECT_EQ(c.player.total.profit, player.game.log().days().back().profit);

    // The best of a small grid is the best of its games played one by one, and the
    // threads do not change it.
    const PolicyGrid grid{{"10", "18", "26"}, {"0,875", "1"}, {"2", "3"}};
    const BestPolicy best = bestPolicyOnSameDemand(player.game.log(), grid, 1);
    EXPECT_TRUE(best.found);
    EXPECT_EQ(best.tried, 12);
    Money most = Money::min();
    for (const std::string& s : grid.safetyStock)
        for (const std::string& r : grid.reduction)
            for (const std::string& m : grid.multiplier) {
                const PolicySettings settings{s, r, m};
                most = std::max(most, policyOnSameDemand(player.game.log(), &settings).days.back().profit);
            }
    EXPECT_EQ(best.profit, most);
    const BestPolicy threaded = bestPolicyOnSameDemand(player.game.log(), grid, 3);
    EXPECT_EQ(threaded.profit, best.profit);
    EXPECT_EQ(threaded.settings.safetyStock, best.settings.safetyStock);
    EXPECT_EQ(threaded.settings.reduction, best.settings.reduction);
    EXPECT_EQ(threaded.settings.multiplier, best.settings.multiplier);
}

TEST(PolicyOnSameDemand, SaysWhyItCannotPlay) {
    // Closed without confirming: no average orders, so the policy's first order fails.
    Board player;
    player.set({{Qm_M, "####"}, {Qm_N, "####"}, {Pos_N1, "10"}});
    playDays(player, 2);
    const PolicyComparison c = compareWithPolicy(player.game.log());
    EXPECT_EQ(c.failure, "giorno 1: ''####'' is not a valid integer value");
    EXPECT_FALSE(c.share);
}

TEST(Lab, AxesAndSeedRanges) {
    struct Good {
        const char* spec;
        std::vector<std::string> values;
    };
    const Good good[] = {
        {"riduzione=0,5:1:0,125", {"0,5", "0,625", "0,75", "0,875", "1"}},
        {"riduzione=0.5:0.9:0.2", {"0,5", "0,7", "0,9"}},
        {"ScortaSicurezza=10:12:1", {"10", "11", "12"}},
        {"durata=-2:2:3", {"-2", "1"}},
        {"moltiplicatore=3:3:1", {"3"}},
        {"C_scorte_N=0,000001:0,000003:0,000001", {"0,000001", "0,000002", "0,000003"}},
    };
    for (const Good& g : good) {
        SCOPED_TRACE(g.spec);
        EXPECT_EQ(parseLabAxis(g.spec).values, g.values);
    }
    const std::pair<const char*, const char*> bad[] = {
        {"nope=1:2:1", "the parameter window has no field 'nope'"},
        {"durata", "takes NAME=FROM:TO:STEP"},
        {"durata=1:2", "takes NAME=FROM:TO:STEP"},
        {"durata=1:2:0", "the step must be more than 0"},
        {"durata=1:2:-1", "the step must be more than 0"},
        {"durata=3:2:1", "the range is empty"},
        {"durata=a:2:1", "are numbers"},
        {"durata=1,0000001:2:1", "are numbers"},
        {"durata=0:1000000:1", "more than a million"},
    };
    for (const auto& [spec, message] : bad) {
        SCOPED_TRACE(spec);
        EXPECT_NE(errorOf([&] { parseLabAxis(spec); }).find(message), std::string::npos);
    }
    EXPECT_EQ(parseSeedRange("0007..9"), (std::pair<std::uint32_t, std::uint32_t>{7, 9}));
    EXPECT_EQ(parseSeedRange("4294967295..4294967295").second, 4294967295u);
    for (const char* spec : {"9..7", "1..", "..2", "1-2", "1..4294967296"})
        EXPECT_NE(errorOf([&] { parseSeedRange(spec); }), "(no error)") << spec;
    // A point's games are kept until it is summed up: a million seeds at most, refused
    // before anything runs (the whole range of seed words used to end in bad_alloc).
    EXPECT_EQ(parseSeedRange("1..1000000").second, 1000000u);
    for (const char* spec : {"0..4294967295", "1..1000001"})
        EXPECT_NE(errorOf([&] { parseSeedRange(spec); }).find("more than a million"), std::string::npos) << spec;

    LabSetup setup;
    setup.axes = {parseLabAxis("durata=1:1000:1"), parseLabAxis("anno=1:1001:1")};
    EXPECT_NE(errorOf([&] { setup.points(); }).find("more than a million"), std::string::npos);
    setup.lastSeed = 1000000;
    EXPECT_NE(errorOf([&] { setup.seeds(); }).find("at most a million"), std::string::npos);
    // Two axes on one field used to play every point twice, the second value winning.
    setup.axes = {parseLabAxis("ScortaSicurezza=10:11:1"), parseLabAxis("riduzione=0,5:1:0,5"),
                  parseLabAxis("ScortaSicurezza=12:12:1")};
    EXPECT_EQ(errorOf([&] { setup.points(); }), "two --grid axes on ScortaSicurezza: give each field one axis");
}

TEST(Lab, SummariesByHand) {
    const Summary one = summarize({5.0});
    EXPECT_DOUBLE_EQ(one.mean, 5.0);
    EXPECT_DOUBLE_EQ(one.low, 5.0);
    EXPECT_DOUBLE_EQ(one.high, 5.0);
    // 2, 4, 6: mean 4, deviation 2, half-width t(2) x 2 / sqrt(3).
    const Summary three = summarize({2.0, 4.0, 6.0});
    EXPECT_DOUBLE_EQ(three.mean, 4.0);
    EXPECT_DOUBLE_EQ(three.deviation, 2.0);
    EXPECT_NEAR(three.high - three.mean, 4.3027 * 2.0 / std::sqrt(3.0), 1e-12);
    // The interval of a rate or a count stays within what the figure can be; the mean
    // and the spread do not change.
    const Summary rate = summarize({0.98, 1.0, 1.0, 1.0}, 0.0, 1.0);
    const Summary free = summarize({0.98, 1.0, 1.0, 1.0});
    EXPECT_GT(free.high, 1.0);
    EXPECT_EQ(rate.high, 1.0);
    EXPECT_EQ(rate.low, free.low);
    EXPECT_EQ(rate.mean, free.mean);
    EXPECT_EQ(rate.deviation, free.deviation);
    const Summary count = summarize({0.0, 0.0, 0.0, 3.0}, 0.0);
    EXPECT_EQ(count.low, 0.0);
    EXPECT_EQ(count.high, summarize({0.0, 0.0, 0.0, 3.0}).high);
    // Past the table the expansion carries on smoothly towards the normal quantile.
    EXPECT_NEAR(studentT95(31), 2.0395, 2e-4);
    EXPECT_NEAR(studentT95(60), 2.0003, 2e-4);
    EXPECT_NEAR(studentT95(1000000), 1.95996, 1e-4);
    EXPECT_LT(studentT95(31), studentT95(30));
}

// A lab game is the game of "play --seed K --set ...": the same figures as that game's
// log gives, played through the script driver.
TEST(Lab, GamesAreThoseOfPlay) {
    const std::vector<std::pair<ParamField, std::string>> params = {{ParamField::venditemax, "6"},
                                                                    {ParamField::ScortaSicurezza, "12"}};
    for (std::uint32_t seed : {0u, 1u, 123456u}) {
        SCOPED_TRACE(seed);
        QuietOutput quiet;
        Session s(quiet);
        s.game().setSeed(seed);
        for (const auto& [field, text] : params) s.run(typeLine(field, text));
        for (const char* line : {"key conferma P", "click conferma", "key calcolo A"}) s.run(parseLine(line));
        const Indicators ind = indicators(s.game().log());
        const LabGame g = playLabGame(params, seed);
        EXPECT_EQ(g.profit, moneyAsNumber(ind.total.profit));
        EXPECT_EQ(g.fillRate, ind.total.fillRate);
        EXPECT_EQ(g.lost, static_cast<double>(ind.total.lost));
    }
    EXPECT_NE(errorOf([] {
                  playLabGame({{ParamField::anno, "0"}}, 1);
              }).find("could not be confirmed: Division"),
              std::string::npos);
}

TEST(Lab, SameSeedsEverywhereAndAnyNumberOfThreads) {
    LabSetup setup;
    setup.parameters = {{ParamField::durata, "60"}};
    setup.firstSeed = 5;
    setup.lastSeed = 14;
    setup.axes = {parseLabAxis("ScortaSicurezza=14:22:4"), parseLabAxis("moltiplicatore=1:2:1")};
    const LabResult one = runLab(setup, 1);
    const LabResult three = runLab(setup, 3);
    ASSERT_EQ(one.points.size(), 6u);
    ASSERT_EQ(three.points.size(), 6u);
    for (std::size_t i = 0; i < one.points.size(); ++i) {
        EXPECT_EQ(three.points[i].settings, one.points[i].settings);
        EXPECT_EQ(three.points[i].profit.mean, one.points[i].profit.mean);
        EXPECT_EQ(three.points[i].fillRate.deviation, one.points[i].fillRate.deviation);
        if (i) {
            EXPECT_GE(one.points[i - 1].profit.mean, one.points[i].profit.mean);
        }
    }
    // A point's figures are those of its games, seed by seed.
    const LabPoint& top = one.points.front();
    std::vector<double> profits;
    for (std::uint32_t seed = 5; seed <= 14; ++seed)
        profits.push_back(playLabGame({{ParamField::durata, "60"},
                                       {ParamField::ScortaSicurezza, top.settings[0]},
                                       {ParamField::moltiplicatore, top.settings[1]}},
                                      seed)
                              .profit);
    EXPECT_EQ(summarize(profits).mean, top.profit.mean);

    std::atomic<bool> stop{true};
    const LabResult stopped = runLab(setup, 2, &stop);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.points.empty());
}

// However the units come in (other threads, other processes), the tally gives the
// figures of one thread to the last bit, and the first failure in the order of play.
TEST(Lab, TheTallyDoesNotDependOnTheOrderOfItsUnits) {
    LabSetup setup;
    setup.parameters = {{ParamField::durata, "40"}};
    setup.firstSeed = 100;
    setup.lastSeed = 100 + 2 * kLabChunk + 9;  // three units a point, the last one short
    setup.axes = {parseLabAxis("ScortaSicurezza=12:20:8")};
    const LabResult one = runLab(setup, 1);
    const LabPlan plan(setup);
    LabTally tally(plan);
    ASSERT_EQ(plan.units(), 6u);
    EXPECT_EQ(plan.unit(5).point, 1u);
    EXPECT_EQ(plan.unit(5).first, 2 * kLabChunk);
    EXPECT_EQ(plan.unit(5).count, 10u);
    for (std::uint64_t u : {4u, 1u, 5u, 0u, 3u, 2u}) tally.add(u, plan.play(u, nullptr));
    EXPECT_EQ(tally.played(), plan.games());
    const LabResult shuffled = tally.result();
    ASSERT_FALSE(shuffled.stopped);
    ASSERT_EQ(shuffled.points.size(), one.points.size());
    for (std::size_t i = 0; i < one.points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shuffled.points[i].settings, one.points[i].settings);
        for (const auto figure : {&LabPoint::profit, &LabPoint::fillRate, &LabPoint::lost})
            for (const auto stat : {&Summary::mean, &Summary::deviation, &Summary::low, &Summary::high})
                EXPECT_EQ(shuffled.points[i].*figure.*stat, one.points[i].*figure.*stat);
    }

    // Failures told in any order: the one raised is the earliest game.
    const auto failing = [](std::size_t played, const char* why) {
        LabUnitGames g;
        g.games.resize(played);
        g.failure = why;
        return g;
    };
    LabTally failed(plan);
    failed.add(4, failing(0, "later unit"));
    failed.add(2, failing(30, "later game"));
    failed.add(0, plan.play(0, nullptr));
    failed.add(2, failing(7, "first"));
    failed.add(3, failing(1, "later point"));
    EXPECT_TRUE(failed.failed());
    EXPECT_EQ(errorOf([&] { failed.result(); }), "ScortaSicurezza=12: first");

    // A stopped unit counts its games and leaves its point unranked.
    LabTally stopped(plan);
    LabUnitGames part = plan.play(0, nullptr);
    part.games.resize(5);
    part.stopped = true;
    stopped.add(0, std::move(part));
    for (std::uint64_t u = 1; u < plan.units(); ++u) stopped.add(u, plan.play(u, nullptr));
    const LabResult r = stopped.result();
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(r.points.empty());
    EXPECT_EQ(r.played, 5 + plan.games() - kLabChunk);
}

// A game an error cuts short is not ranked as if it were whole: the lab says which
// game stopped where, and why.
TEST(Lab, GamesCutShortAreRefused) {
    const std::pair<std::vector<std::pair<ParamField, std::string>>, const char*> cases[] = {
        {{{ParamField::R_pezzo, "1e300"}}, "the game of seed 3 stopped on day 0 of 200: '1e300' is not a valid"},
        {{{ParamField::ScortaSicurezza, "1e300"}}, "the game of seed 3 stopped on day 0 of 200: '1e300'"},
        {{{ParamField::riduzione, "NaN"}}, "stopped on day 10 of 200: 'NaN' is not a valid floating point value."},
        {{{ParamField::durata, "80"}, {ParamField::riduzione, "NaN"}}, "stopped on day 10 of 80"},
    };
    for (const auto& [params, message] : cases) {
        SCOPED_TRACE(message);
        EXPECT_NE(errorOf([&] { playLabGame(params, 3); }).find(message), std::string::npos)
            << errorOf([&] { playLabGame(params, 3); });
    }
    // Past the last day the turns only say that the simulation is over: a whole game.
    EXPECT_EQ(errorOf([] { playLabGame({{ParamField::durata, "260"}}, 3); }), "(no error)");

    LabSetup setup;
    setup.firstSeed = 1;
    setup.lastSeed = 3;
    setup.axes = {parseLabAxis("durata=60:60:1"), parseLabAxis("R_pezzo=120:130:10")};
    setup.parameters = {{ParamField::riduzione, "NaN"}};
    EXPECT_NE(errorOf([&] { runLab(setup, 2); }).find("durata=60, R_pezzo=120: the game of seed 1 stopped on day"),
              std::string::npos);
}

// Ctrl-C reaches inside a game: the automatic run ends at the turn after the stop,
// where a game past its last day would go on for 2^31 turns.
TEST(Lab, TheStopReachesInsideAGame) {
    std::atomic<bool> stop{true};
    QuietGame q;
    q.services.stopWhen(&stop);
    q.handlers.FormActivate();
    ASSERT_TRUE(playGame(q.handlers, {{ParamField::durata, "2147483647"}}, Orders::planning));
    EXPECT_EQ(q.fields.quantity(BoardField::giorno), 1);

    // Set from another thread while the game is long past its last day.
    std::atomic<bool> later{false};
    std::thread stopper([&later] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        later.store(true);
    });
    playLabGame({{ParamField::durata, "2147483647"}}, 1, &later);
    stopper.join();
    EXPECT_TRUE(later.load());
}

// The README's example: near a full service the intervals once read 100,0003 % and -0,02
// pieces.
TEST(Lab, IntervalsOfRatesAndCountsStayInRange) {
    LabSetup setup;
    setup.firstSeed = 1;
    setup.lastSeed = 100;
    setup.axes = {parseLabAxis("ScortaSicurezza=26:26:1")};
    const LabResult r = runLab(setup, 2);
    ASSERT_EQ(r.points.size(), 1u);
    const LabPoint& p = r.points[0];
    std::vector<double> fill, lost;
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        const LabGame g = playLabGame({{ParamField::ScortaSicurezza, "26"}}, seed);
        fill.push_back(g.fillRate);
        lost.push_back(g.lost);
    }
    ASSERT_GT(summarize(fill).high, 1.0);  // the case still shows the fault
    ASSERT_LT(summarize(lost).low, 0.0);
    EXPECT_EQ(p.fillRate.high, 1.0);
    EXPECT_EQ(p.fillRate.low, summarize(fill).low);
    EXPECT_EQ(p.lost.low, 0.0);
    EXPECT_EQ(p.lost.high, summarize(lost).high);
}

}  // namespace
