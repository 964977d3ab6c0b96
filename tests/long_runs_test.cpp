#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board.hpp"
#include "core/daystep.hpp"
#include "files/gamefile.hpp"
#include "files/recorder.hpp"
#include "files/session.hpp"
#include "files/text.hpp"
#include "session_dump.hpp"

// An automatic run past the last day counts the turns that would repeat exactly instead
// of playing them. Whatever a game shows, records and saves must be the same as when
// every turn is played, as the windows play them.

using namespace fornaval;
using fornaval::test::CountingClock;
using fornaval::test::Rng;
using fornaval::test::stateOf;

namespace {

// What a session printed, with lines said again and again kept as one with a count, so
// that billions of messages compare as cheaply as one.
class RunLengthOutput final : public SessionOutput {
public:
    void line(std::string_view text) override { repeated(text, 1); }
    void repeated(std::string_view text, std::uint64_t times) override {
        if (times == 0) return;
        if (!runs.empty() && runs.back().first == text) {
            runs.back().second += times;
        } else {
            runs.emplace_back(std::string(text), times);
        }
    }
    std::vector<std::pair<std::string, std::uint64_t>> runs;
};

// Lines of games that reach the last day and go on past it: long durate, runs started
// before and after day 200, orders typed between runs, reseeds, parameters changed
// through "Vedi Dati", and suggestions that fail past the last day.
class LongGamePlayer {
public:
    explicit LongGamePlayer(std::uint32_t seed) : rng_{seed} {}

    std::string next(const Session& s) {
        const std::uint32_t r = pick(100);
        if (r < 2) return "seed " + std::to_string(pick(100000));
        if (r < 4) return "clock " + std::to_string(pick(100000));
        if (s.parametersShown()) {
            if (r < 40) return "type Dati." + param();
            if (r < 60) return "key conferma P";
            if (r < 92) return "click conferma";
            return "click close";
        }
        if (r < 22) return "type MenuGEN.ordine_" + std::string(kNodeSuffix[pick(4)]) + " " + order();
        if (r < 40) return "click calcolo";
        if (r < 70) return "key calcolo A";
        if (r < 78) return "key calcolo S";
        if (r < 84) return "click Nuova";
        if (r < 92) return "click VediDati";
        return "key calcolo A";
    }

private:
    static constexpr const char* kNodeSuffix[] = {"M", "N1", "N2", "N3"};

    std::uint32_t pick(std::uint32_t below) { return rng_(below); }
    std::string order() {
        static const char* const kOdd[] = {"abc", "", "007", "-3", "1,5"};
        return pick(6) == 0 ? kOdd[pick(5)] : std::to_string(pick(60));
    }
    std::string param() {
        switch (pick(10)) {
            case 0: return std::string("TipoVendite ") + (pick(3) == 0 ? "casuali" : "fisse");
            case 1:
            case 2: return "durata " + std::to_string(150 + pick(900));
            case 3: return "ScortaSicurezza " + std::to_string(pick(3) == 0 ? 200 + pick(100) : pick(40));
            case 4: return "riduzione " + std::string(pick(2) ? "0" : "0,9");
            case 5: return "moltiplicatore " + std::string(pick(4) == 0 ? "x" : std::to_string(pick(5)));
            case 6: return "venditemax " + std::to_string(pick(12));
            case 7: return "Pos_M " + std::to_string(pick(300));
            case 8: return "viaggio_N " + std::to_string(1 + pick(6));
            default: return "Viaggio_M " + std::to_string(pick(20));
        }
    }
    Rng rng_;
};

struct Played {
    explicit Played(std::uint32_t seed, bool counted) : session(out, std::make_unique<CountingClock>(seed)) {
        session.countRepeatedTurns(counted);
        heard = session.game().onTurnsRepeated([this](std::uint64_t turns) { counted_turns += turns; });
    }
    RunLengthOutput out;
    Session session;
    Recorder recorder{session.game()};
    std::uint64_t counted_turns = 0;
    Subscription heard;
};

TEST(LongRuns, TurnsCountedPastTheLastDayAreThoseThatWouldHaveBeenPlayed) {
    std::uint64_t counted = 0;
    std::string everything;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("game " + std::to_string(seed));
        Played fast(seed, true), slow(seed, false);
        LongGamePlayer player(seed * 7919u);
        std::string script;
        for (int i = 0; i < 160; ++i) {
            const std::string text = player.next(slow.session);
            script += text + "\n";
            const ScriptLine line = parseLine(text);
            ASSERT_EQ(fast.session.run(line), slow.session.run(line)) << script;
            ASSERT_EQ(stateOf(fast.session), stateOf(slow.session)) << script;
            ASSERT_EQ(fast.out.runs, slow.out.runs) << script;
            std::vector<std::string> a, b;
            std::string whyNot;
            try {
                a = fast.recorder.lines();
                b = slow.recorder.lines();
            } catch (const Error& e) {
                whyNot = e.message();
            }
            ASSERT_EQ(a, b) << script << whyNot;
        }
        EXPECT_EQ(slow.counted_turns, 0u);
        counted += fast.counted_turns;

        // Saved, it replays to the game's state, with the same messages.
        const std::string saved = savedGameText({"", "", "2026-01-01T00:00:00Z", ""}, fast.recorder.lines());
        RunLengthOutput out;
        std::unique_ptr<Session> again;
        try {
            again = replay(parseSavedGame(saved, "g.fvl"), "g.fvl", out);
        } catch (const Error& e) {
            FAIL() << e.message() << "\n" << saved;
        }
        EXPECT_EQ(stateOf(*again), stateOf(fast.session)) << saved;
        everything += saved;
    }
    // The games went where the shortcut matters.
    EXPECT_GT(counted, 10000u);
    for (const char* seen : {"# giorno dell'esecuzione automatica\nclick calcolo\nkey calcolo A\n", "clock "})
        EXPECT_NE(everything.find(seen), std::string::npos) << seen;
}

// Written out day by day (each day reseeds), a run past the last day still ends in one
// line: the run that makes its turns from day 200 on, which replays the very messages.
TEST(LongRuns, ARunWrittenOutDayByDayEndsAsTheRunPastTheLastDay) {
    for (const char* durata : {"203", "250", "2147483647"}) {
        SCOPED_TRACE(durata);
        RunLengthOutput out;
        Session s(out, std::make_unique<CountingClock>(4));
        Recorder r(s.game());
        for (const std::string& line : std::vector<std::string>{"seed 3", "type Dati.TipoVendite casuali",
                                                                "type Dati.durata " + std::string(durata),
                                                                "key conferma P", "click conferma", "key calcolo A"})
            ASSERT_TRUE(s.run(parseLine(line)));
        const std::vector<std::string> lines = r.lines();
        ASSERT_EQ(lines.back(), "key calcolo A");
        EXPECT_EQ(lines[lines.size() - 2], "click calcolo");
        EXPECT_EQ(lines.size(), 5u + 200u * 4u + 1u);
        const std::uint64_t past = std::stoull(durata) - kLastDay;
        EXPECT_EQ(out.runs.back(), (std::pair<std::string, std::uint64_t>("message: Simulazione Terminata", past)));

        RunLengthOutput again;
        const auto replayed = replay(parseSavedGame(savedGameText({}, lines), "g.fvl"), "g.fvl", again);
        EXPECT_EQ(stateOf(*replayed), stateOf(s));
        EXPECT_EQ(again.runs, out.runs);
    }
}

// A limit on a replay's turns bounds the turns played: those counted take nothing from
// it. Within it, a run ends where it ended when every turn was played.
TEST(LongRuns, TurnsCountedTakeNothingFromALimitOnTurns) {
    for (std::uint64_t limit : {150u, 199u, 200u, 201u, 202u, 350u, 799u, 800u}) {
        SCOPED_TRACE(limit);
        std::vector<std::pair<std::string, std::uint64_t>> runs[2];
        bool runOut[2];
        for (bool counted : {true, false}) {
            RunLengthOutput out;
            Session s(out);
            s.countRepeatedTurns(counted);
            s.limitTurns(limit);
            for (const char* line :
                 {"seed 1", "type Dati.durata 800", "key conferma P", "click conferma", "key calcolo A", "dump"})
                s.run(parseLine(line));
            runs[counted] = out.runs;
            runOut[counted] = s.turnsRunOut();
        }
        // Played, the run needs all its 800 turns; counted, the 200 days and the two turns
        // past them after which the game repeats.
        EXPECT_EQ(runOut[false], limit < 800);
        EXPECT_EQ(runOut[true], limit < 202);
        if (limit < 202) {
            EXPECT_EQ(runs[true], runs[false]);
        }
    }
}

}  // namespace
