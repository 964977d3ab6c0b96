#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board.hpp"
#include "core/daystep.hpp"
#include "core/fast_fields.hpp"
#include "planning/game.hpp"
#include "planning/handlers.hpp"
#include "planning/planning.hpp"

using namespace fornaval;
using namespace fornaval::test;

namespace {

// One game on a store of the given kind, driven by the handlers compiled for Rules: any
// store behind Fields, as the windows, the driver and the page run them, or the store's
// own type, as the lab and the policy run them.
template <class Store, class Rules>
struct Game {
    Game() { handlers.FormActivate(); }
    Store fields;
    RecordingServices services;
    GameContext game{fields, services,
                     std::make_unique<ListClock>(std::vector<std::uint32_t>{5, 77, 901, 4242, 99999})};
    BasicHandlers<Rules> handlers{game, fields};
};

using TextGame = Game<MemoryFields, Fields>;    // texts, one call per field
using FastGame = Game<FastFields, FastFields>;  // values, the rules compiled for them
using MixedGame = Game<FastFields, Fields>;     // values behind Fields

// Everything a person or a test could see of a store.
std::vector<std::string> everything(const Fields& f) {
    std::vector<std::string> all;
    for (std::size_t i = 0; i < kBoardCount; ++i) all.push_back(f.text(static_cast<BoardField>(i)));
    for (std::size_t i = 0; i < kParamCount; ++i) all.push_back(f.text(static_cast<ParamField>(i)));
    for (Node n : kNodes) all.push_back(std::to_string(f.barPosition(n)) + "/" + std::to_string(f.truckLeft(n)));
    for (Flag fl : {Flag::Suggerimento_IMG, Flag::conferma}) all.push_back(f.visible(fl) ? "shown" : "hidden");
    return all;
}

// Texts that every conversion takes or refuses in its own way.
const char* const kTexts[] = {
    "0",       "5",  "18",  "007",   "-3", "$1F", "0x10", " 12",        "12 ",        "1,5",   "1.5",
    "abc",     "",   "1e3", "2,5E2", ",",  "-0",  "+4",   "2147483647", "2147483648", "99,99", "922337203685477",
    "0,00015", "14", "218", "x10"};

// Random games, the same on the three, compared after every action: the messages, the
// errors (the same text on the same action, so on the same day), the seed word and every
// field. Every so often a whole stretch goes by unread, so that values stay unformatted.
TEST(FastFields, PlaysExactlyAsThePlainStore) {
    std::uint32_t rng = 424242;
    const auto pick = [&rng](std::uint32_t below) {
        rng = rng * 1664525u + 1013904223u;
        return (rng >> 8) % below;
    };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TextGame plain;
        FastGame fast;
        MixedGame mixed;
        const bool everyStep = round % 3 != 2;
        std::string history;
        for (int step = 0; step < 400; ++step) {
            const std::uint32_t what = pick(100);
            std::string action;
            const auto all = [&](auto&& act) {
                act(plain);
                act(fast);
                act(mixed);
            };
            if (what < 25) {
                const BoardField order = info(kNodes[pick(4)]).order;
                const std::string t = pick(3) ? std::to_string(pick(30)) : std::string(kTexts[pick(std::size(kTexts))]);
                action = "type " + std::string(info(order).name) + " " + t;
                all([&](auto& g) { g.fields.setText(order, t); });
            } else if (what < 38) {
                const auto field = static_cast<ParamField>(pick(kParamCount));
                const std::string t =
                    pick(2) ? std::string(info(field).initial) : std::string(kTexts[pick(std::size(kTexts))]);
                action = "type " + std::string(info(field).name) + " " + t;
                all([&](auto& g) { g.fields.setText(field, t); });
            } else if (what < 70) {
                action = "calcolo";
                all([](auto& g) { g.handlers.calcoloClick(); });
            } else if (what < 76) {
                const char32_t key = "ASP"[pick(3)];
                action = std::string("key ") + static_cast<char>(key);
                all([key](auto& g) {
                    g.handlers.confermaKeyPress(key);
                    g.handlers.calcoloKeyPress(key);
                });
            } else if (what < 86) {
                action = "conferma";
                all([](auto& g) { g.handlers.confermaClick(); });
            } else if (what < 91) {
                action = "Nuova";
                all([](auto& g) { g.handlers.NuovaClick(); });
            } else if (what < 95) {
                const char mark = pick(4) ? ',' : '.';
                action = std::string("mark ") + mark;
                all([mark](auto& g) { g.game.setDecimalMark(mark); });
            } else {
                const auto from = static_cast<BoardField>(pick(kBoardCount));
                const auto to = info(kNodes[pick(4)]).order;
                action = "copy " + std::string(info(from).name);
                all([&](auto& g) { g.fields.copyText(from, to); });
            }
            history += action + "\n";
            for (const auto* other : {&fast.services, &mixed.services}) {
                ASSERT_EQ(other->errors, plain.services.errors) << history;
                ASSERT_EQ(other->messages, plain.services.messages) << history;
            }
            ASSERT_EQ(fast.game.seed(), plain.game.seed()) << history;
            ASSERT_EQ(mixed.game.seed(), plain.game.seed()) << history;
            if (everyStep || step % 50 == 49) {
                ASSERT_EQ(everything(fast.fields), everything(plain.fields)) << history;
                ASSERT_EQ(everything(mixed.fields), everything(plain.fields)) << history;
            }
        }
        ASSERT_EQ(everything(fast.fields), everything(plain.fields)) << history;
        ASSERT_EQ(everything(mixed.fields), everything(plain.fields)) << history;
    }
}

// Whole games by the automatic run whose texts fail a conversion, or an operation, at
// some point: the fast rules stop on the same day with the same message and leave the
// same board, whether the failure comes at the confirmation, in the suggestion, in the
// day step, or only once the game reaches a test that reads the bad text. Texts at the
// edges that do not fail play the same to the end, where a further day is refused.
TEST(FastFields, AGameThatFailsFailsTheSameWayOnTheSameDay) {
    struct Case {
        const char* what;
        std::vector<std::pair<ParamField, const char*>> before;  // typed before "conferma dati"
        int changeOnDay;                                         // then typed after this day, if any
        std::vector<std::pair<ParamField, const char*>> after;
        bool fails;
    };
    const Case cases[] = {
        {"a piece value that is no amount", {{ParamField::C_pezzo_N, "settanta"}}, 0, {}, true},
        {"a holding rate that is no amount, read on the first day", {}, 3, {{ParamField::C_scorte_M, "0;21"}}, true},
        {"no days in the year", {}, 17, {{ParamField::anno, "0"}}, true},
        {"a price that overflows", {{ParamField::R_pezzo, "1e300"}}, 0, {}, true},
        {"a price beyond the money range", {}, 40, {{ParamField::R_pezzo, "922337203685477,5808"}}, true},
        {"a final phase that cannot be read", {{ParamField::riduzione, "x"}}, 0, {}, true},
        {"a safety stock that is no amount", {}, 90, {{ParamField::ScortaSicurezza, "$12"}}, true},
        {"a multiplier that is no number",
         {{ParamField::moltiplicatore, "3,5"}, {ParamField::riduzione, "0,5"}},
         0,
         {},
         true},
        {"a maximum demand that is no number", {}, 120, {{ParamField::venditemax, "4,0"}}, true},
        {"a trip time that is no number", {{ParamField::viaggio_N, "5 giorni"}}, 0, {}, true},
        {"durata that is no number", {{ParamField::durata, "duecento"}}, 0, {}, true},
        {"a huge maximum demand", {{ParamField::venditemax, "2147483647"}}, 0, {}, false},
        {"amounts beyond what a double keeps exactly", {{ParamField::C_ordine_N, "99999999999,9999"}}, 0, {}, false},
        {"a piece cost that takes the accounts past the money range",
         {{ParamField::C_pezzo_N, "92233720368547"}},
         0,
         {},
         true},
        {"a decimal point among commas", {{ParamField::C_scorte_N, "0.25"}}, 0, {}, true},
        {"random demand, then a failure", {{ParamField::TipoVendite, "casuali"}}, 60, {{ParamField::anno, "-0"}}, true},
    };
    const auto play = [](auto& g, const Case& c) {
        for (const auto& [field, text] : c.before) g.fields.setText(field, text);
        g.handlers.confermaKeyPress(kPlanningKey);
        g.handlers.confermaClick();
        if (!c.after.empty()) {
            for (int day = 0; day < c.changeOnDay; ++day) {
                g.handlers.calcoloKeyPress(U'S');
                g.handlers.calcoloClick();
            }
            g.handlers.VediDatiClick();
            for (const auto& [field, text] : c.after) g.fields.setText(field, text);
            g.handlers.parametersCloseClick();
        }
        g.handlers.calcoloKeyPress(U'A');
        g.handlers.calcoloClick();  // past the end, refused, for the games that get there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextGame plain;
        FastGame fast;
        play(plain, c);
        play(fast, c);
        EXPECT_EQ(!plain.services.errors.empty(), c.fails);
        EXPECT_EQ(fast.services.errors, plain.services.errors);
        EXPECT_EQ(fast.services.messages, plain.services.messages);
        if (!c.fails) {
            EXPECT_EQ(fast.services.messages, std::vector<std::string>{std::string(kSimulationOver)});
        }
        EXPECT_EQ(fast.fields.text(BoardField::giorno), plain.fields.text(BoardField::giorno));
        EXPECT_EQ(everything(fast.fields), everything(plain.fields));
        EXPECT_EQ(fast.game.seed(), plain.game.seed());
    }
}

// A game nobody watches (the lab's and the policy's) plays on the fast store with the
// rules compiled for it; played again on the plain store it gives every field the same.
TEST(FastFields, QuietGamesAreThoseOfThePlainStore) {
    const std::vector<std::pair<ParamField, std::string>> settings[] = {
        {},
        {{ParamField::ScortaSicurezza, "9"}, {ParamField::venditemax, "7"}},
        {{ParamField::durata, "60"}, {ParamField::riduzione, "0,5"}},
        {{ParamField::anno, "0"}},
    };
    for (const auto& parameters : settings) {
        SCOPED_TRACE(parameters.empty() ? std::string("defaults") : parameters.front().second);
        for (Orders orders : {Orders::planning, Orders::none}) {
            QuietGame quiet;
            MemoryFields store;
            NoWindow services;
            GameContext game(store, services);
            game.setLogging(false);
            Handlers handlers(game);
            for (auto* g : {&quiet.game, &game}) g->setSeed(31);
            quiet.handlers.FormActivate();
            handlers.FormActivate();
            EXPECT_EQ(playGame(quiet.handlers, parameters, orders), playGame(handlers, parameters, orders));
            EXPECT_EQ(quiet.services.lastError(), services.lastError());
            EXPECT_EQ(everything(quiet.fields), everything(store));
        }
    }
}

// Each kind of value written, then read back in every way, with the marks a game may
// have: the ordinary ones, and others a locale could give.
TEST(FastFields, ValuesReadBackAsTheirTexts) {
    struct Case {
        const char* what;
        void (*write)(Fields&, char mark);
    };
    const Case cases[] = {
        {"quantity", [](Fields& f, char) { f.setQuantity(BoardField::Pos_M, -2147483647 - 1); }},
        {"largest quantity", [](Fields& f, char) { f.setQuantity(BoardField::Pos_M, 2147483647); }},
        {"zero quantity", [](Fields& f, char) { f.setQuantity(BoardField::Pos_M, 0); }},
        {"whole money", [](Fields& f, char m) { f.setMoney(BoardField::Pos_M, Money::fromCount(-50000), m); }},
        {"money", [](Fields& f, char m) { f.setMoney(BoardField::Pos_M, Money::fromCount(12345), m); }},
        {"negative money", [](Fields& f, char m) { f.setMoney(BoardField::Pos_M, Money::fromCount(-7), m); }},
        {"zero money", [](Fields& f, char m) { f.setMoney(BoardField::Pos_M, Money(), m); }},
        {"huge money", [](Fields& f, char m) { f.setMoney(BoardField::Pos_M, Money::max(), m); }},
        {"hugely negative money", [](Fields& f, char m) { f.setMoney(BoardField::Pos_M, Money::min(), m); }},
        {"money at 2^49 counts",
         [](Fields& f, char m) { f.setMoney(BoardField::Pos_M, Money::fromCount(562949953421312), m); }},
        {"money just below 2^49 counts",
         [](Fields& f, char m) { f.setMoney(BoardField::Pos_M, Money::fromCount(-562949953421311), m); }},
        {"money with fifteen digits",
         [](Fields& f, char m) { f.setMoney(BoardField::Pos_M, Money::fromCount(999999999999999), m); }},
        {"money with seventeen digits",
         [](Fields& f, char m) { f.setMoney(BoardField::Pos_M, Money::fromCount(12345678901234567), m); }},
        {"money beyond a quantity",
         [](Fields& f, char m) { f.setMoney(BoardField::Pos_M, Money::fromCount(21474836480000), m); }},
        {"profit", [](Fields& f, char m) { f.setProfit(BoardField::Pos_M, Money::fromCount(5000), m); }},
        {"text", [](Fields& f, char) { f.setText(BoardField::Pos_M, "$10"); }},
        {"decimal text", [](Fields& f, char) { f.setText(BoardField::Pos_M, "1,25"); }},
    };
    const auto outcome = [](auto read) {
        try {
            return std::to_string(read());
        } catch (const Error& e) {
            return "error: " + e.message();
        }
    };
    for (const Case& c : cases) {
        for (char written : {',', '.', ' ', '-', 'e', '5'}) {
            SCOPED_TRACE(std::string(c.what) + ", written with '" + written + "'");
            MemoryFields plain;
            FastFields fast;
            c.write(plain, written);
            c.write(fast, written);
            // Read twice with each mark: what a first reading learnt must not answer for
            // another mark.
            for (int round = 0; round < 2; ++round) {
                for (char mark : {',', '.', ' ', '-', 'e', '5', '0'}) {
                    EXPECT_EQ(outcome([&] { return fast.money(BoardField::Pos_M, mark).count(); }),
                              outcome([&] { return plain.money(BoardField::Pos_M, mark).count(); }))
                        << "read with '" << mark << "'";
                }
                EXPECT_EQ(outcome([&] { return fast.quantity(BoardField::Pos_M); }),
                          outcome([&] { return plain.quantity(BoardField::Pos_M); }));
            }
            EXPECT_EQ(fast.textIs(BoardField::Pos_M, "0"), plain.textIs(BoardField::Pos_M, "0"));
            fast.copyText(BoardField::Pos_M, BoardField::inv_M);
            EXPECT_EQ(fast.textIs(BoardField::inv_M, "0"), plain.textIs(BoardField::Pos_M, "0"));
            EXPECT_EQ(fast.text(BoardField::inv_M), plain.text(BoardField::Pos_M));
            EXPECT_EQ(fast.text(BoardField::Pos_M), plain.text(BoardField::Pos_M));
        }
    }
}

}  // namespace
