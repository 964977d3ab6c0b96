#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board.hpp"
#include "core/fast_fields.hpp"
#include "planning/handlers.hpp"

using namespace fornaval;
using namespace fornaval::test;

namespace {

// One game on a store of the given kind, driven by the handlers.
template <class Store>
struct Game {
    Game() : handlers(game) { handlers.FormActivate(); }
    Store fields;
    RecordingServices services;
    GameContext game{fields, services,
                     std::make_unique<ListClock>(std::vector<std::uint32_t>{5, 77, 901, 4242, 99999})};
    Handlers handlers;
};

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

// Random games, the same on both stores, compared field by field after every action;
// every so often a whole stretch goes by unread, so that values stay unformatted.
TEST(FastFields, PlaysExactlyAsThePlainStore) {
    std::uint32_t rng = 424242;
    const auto pick = [&rng](std::uint32_t below) {
        rng = rng * 1664525u + 1013904223u;
        return (rng >> 8) % below;
    };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Game<MemoryFields> plain;
        Game<FastFields> fast;
        const bool everyStep = round % 3 != 2;
        std::string history;
        for (int step = 0; step < 400; ++step) {
            const std::uint32_t what = pick(100);
            std::string action;
            const auto both = [&](auto&& act) {
                act(plain);
                act(fast);
            };
            if (what < 25) {
                const BoardField order = info(kNodes[pick(4)]).order;
                const std::string t = pick(3) ? std::to_string(pick(30)) : std::string(kTexts[pick(std::size(kTexts))]);
                action = "type " + std::string(info(order).name) + " " + t;
                both([&](auto& g) { g.fields.setText(order, t); });
            } else if (what < 38) {
                const auto field = static_cast<ParamField>(pick(kParamCount));
                const std::string t =
                    pick(2) ? std::string(info(field).initial) : std::string(kTexts[pick(std::size(kTexts))]);
                action = "type " + std::string(info(field).name) + " " + t;
                both([&](auto& g) { g.fields.setText(field, t); });
            } else if (what < 70) {
                action = "calcolo";
                both([](auto& g) { g.handlers.calcoloClick(); });
            } else if (what < 76) {
                const char32_t key = "ASP"[pick(3)];
                action = std::string("key ") + static_cast<char>(key);
                both([key](auto& g) {
                    g.handlers.confermaKeyPress(key);
                    g.handlers.calcoloKeyPress(key);
                });
            } else if (what < 86) {
                action = "conferma";
                both([](auto& g) { g.handlers.confermaClick(); });
            } else if (what < 91) {
                action = "Nuova";
                both([](auto& g) { g.handlers.NuovaClick(); });
            } else if (what < 95) {
                const char mark = pick(4) ? ',' : '.';
                action = std::string("mark ") + mark;
                both([mark](auto& g) { g.game.setDecimalMark(mark); });
            } else {
                const auto from = static_cast<BoardField>(pick(kBoardCount));
                const auto to = info(kNodes[pick(4)]).order;
                action = "copy " + std::string(info(from).name);
                both([&](auto& g) { g.fields.copyText(from, to); });
            }
            history += action + "\n";
            ASSERT_EQ(fast.services.errors, plain.services.errors) << history;
            ASSERT_EQ(fast.services.messages, plain.services.messages) << history;
            ASSERT_EQ(fast.game.seed(), plain.game.seed()) << history;
            if (everyStep || step % 50 == 49) {
                ASSERT_EQ(everything(fast.fields), everything(plain.fields)) << history;
            }
        }
        ASSERT_EQ(everything(fast.fields), everything(plain.fields)) << history;
    }
}

// Each kind of value written, then read back in every way.
TEST(FastFields, ValuesReadBackAsTheirTexts) {
    struct Case {
        const char* what;
        void (*write)(Fields&);
    };
    const Case cases[] = {
        {"quantity", [](Fields& f) { f.setQuantity(BoardField::Pos_M, -2147483647 - 1); }},
        {"zero quantity", [](Fields& f) { f.setQuantity(BoardField::Pos_M, 0); }},
        {"whole money", [](Fields& f) { f.setMoney(BoardField::Pos_M, Money::fromCount(-50000), ','); }},
        {"money", [](Fields& f) { f.setMoney(BoardField::Pos_M, Money::fromCount(12345), ','); }},
        {"money with a point", [](Fields& f) { f.setMoney(BoardField::Pos_M, Money::fromCount(12345), '.'); }},
        {"huge money", [](Fields& f) { f.setMoney(BoardField::Pos_M, Money::max(), ','); }},
        {"money beyond a quantity",
         [](Fields& f) { f.setMoney(BoardField::Pos_M, Money::fromCount(21474836480000), ','); }},
        {"profit", [](Fields& f) { f.setProfit(BoardField::Pos_M, Money::fromCount(5000), ','); }},
        {"text", [](Fields& f) { f.setText(BoardField::Pos_M, "$10"); }},
    };
    const auto outcome = [](auto read) {
        try {
            return std::to_string(read());
        } catch (const Error& e) {
            return "error: " + e.message();
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFields plain;
        FastFields fast;
        c.write(plain);
        c.write(fast);
        for (char mark : {',', '.'}) {
            EXPECT_EQ(outcome([&] { return fast.money(BoardField::Pos_M, mark).count(); }),
                      outcome([&] { return plain.money(BoardField::Pos_M, mark).count(); }));
        }
        EXPECT_EQ(outcome([&] { return fast.quantity(BoardField::Pos_M); }),
                  outcome([&] { return plain.quantity(BoardField::Pos_M); }));
        EXPECT_EQ(fast.textIs(BoardField::Pos_M, "0"), plain.textIs(BoardField::Pos_M, "0"));
        fast.copyText(BoardField::Pos_M, BoardField::inv_M);
        EXPECT_EQ(fast.text(BoardField::inv_M), plain.text(BoardField::Pos_M));
    }
}

}  // namespace
