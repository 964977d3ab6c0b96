/*
 * Checks the planning window's handlers on a headless board. Confirming parameters fills the
 * derived quantities or reports an error text. The order suggestion follows rules by day, stock
 * and trip time. The automatic run goes to day 200 or to durata, the key marker switches on the
 * planning keys, and there are the new-simulation and view-parameters flows. Each test builds a
 * Board, or a Fresh one that starts like the program at start-up, and drives Handlers or
 * suggestOrders. It then reads fields by name through the board's indexer, and reads what the
 * handlers reported from services: whether the window is shown, errors, messages and event rounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board.hpp"
#include "core/daystep.hpp"
#include "planning/handlers.hpp"
#include "planning/planning.hpp"

using namespace fornaval;
using namespace fornaval::test;

namespace {

// A board fresh from start-up: initial texts, parameter window shown in entry mode.
struct Fresh : Board {
    // handlers is built from game before the body runs. FormActivate is called last, after the
    // fields and the decimal mark are set, so it fills the blank fields the way start-up does.
    Fresh() : handlers(game) {
        MemoryFields blank;
        // Assigning a new MemoryFields drops whatever texts the Board started with, so the texts
        // checked later come only from FormActivate.
        fields = blank;
        game.setDecimalMark('.');
        handlers.FormActivate();
    }
    Handlers handlers;
};

class Confirmation : public ::testing::Test {
protected:
    Fresh g;
};

// Pos_M reads 100 before confirming and 120 after, so confirming rewrites the board's stock
// fields. Profitto keeps its placeholder until a day is played.
TEST_F(Confirmation, DefaultsGiveTheWorkedExample) {
    EXPECT_EQ(g[BoardField::Pos_M], "100");
    g.handlers.confermaClick();
    EXPECT_EQ(g[BoardField::Qm_M], "218");
    EXPECT_EQ(g[BoardField::Qm_N], "14");
    EXPECT_EQ(g[BoardField::Ven_F], "180");
    EXPECT_EQ(g[BoardField::Pos_M], "120");
    EXPECT_EQ(g[BoardField::Profitto], "#####,##");
    EXPECT_FALSE(g.services.shown);
    EXPECT_TRUE(g.services.errors.empty());

    // Confirming again with the same parameters gives the same board.
    const auto once = g.snapshot();
    // Setting shown back on makes the second confirmation close the window again before the
    // snapshots are compared.
    g.services.shown = true;
    g.handlers.confermaClick();
    EXPECT_EQ(g.snapshot(), once);
}

TEST_F(Confirmation, OutcomesByParameters) {
    // Each case sets some parameter texts on a fresh board, confirms, and lists the error text
    // expected in the message box and the resulting Qm_M, Qm_N and Ven_F. "####" is a quantity the
    // confirmation never computed.
    struct Case {
        std::vector<std::pair<ParamField, const char*>> params;
        const char* error;  // as shown, or "" for none
        const char* qmM;
        const char* qmN;
        const char* venF;
    };
    // The cases show the order of the steps. A bad shop cost (C_pezzo_N "x", C_scorte_N 0) still
    // leaves Qm_M at 218. anno 0, a bad warehouse cost or a bad venditemax stops before both
    // quantities. Ven_F falls to 0 only when a stock text fails or the stock sum overflows.
    const Case cases[] = {
        {{{ParamField::venditemax, "0"}}, "", "0", "0", "180"},
        {{{ParamField::Pos_N1, "20,5"}}, "", "218", "14", "180,5"},
        {{{ParamField::Viaggio_M, "presto"}}, "", "218", "14", "180"},
        {{{ParamField::C_scorte_N, "0"}}, "Floating point division by zero.", "218", "####", "180"},
        {{{ParamField::C_scorte_N, "0"}, {ParamField::C_ordine_N, "0"}},
         "Invalid floating point operation.",
         "218",
         "####",
         "180"},
        {{{ParamField::anno, "0"}}, "Division by zero.", "####", "####", "180"},
        {{{ParamField::C_scorte_M, "0,0001"}, {ParamField::C_pezzo_M, "1"}},
         "Floating point division by zero.",
         "####",
         "####",
         "180"},
        {{{ParamField::C_ordine_M, "-160"}}, "Invalid floating point operation.", "####", "####", "180"},
        {{{ParamField::venditemax, "-4"}}, "Invalid floating point operation.", "####", "####", "180"},
        {{{ParamField::Pos_N2, "abc"}}, "'abc' is not a valid floating point value.", "####", "####", "0"},
        // All four stocks are read before they are added: the bad text is the error, not
        // the sum that the huge stock before it would overflow.
        {{{ParamField::Pos_M, "922337203685477"}, {ParamField::Pos_N2, " "}},
         "' ' is not a valid floating point value.",
         "####",
         "####",
         "0"},
        {{{ParamField::Pos_M, "922337203685477"}}, "Arithmetic overflow.", "####", "####", "0"},
        {{{ParamField::venditemax, "4.0"}}, "'4.0' is not a valid floating point value.", "####", "####", "180"},
        {{{ParamField::C_pezzo_N, "x"}}, "'x' is not a valid floating point value.", "218", "####", "180"},
    };
    // Each case uses its own Fresh board, so parameters typed for one case never reach the next.
    for (const Case& c : cases) {
        Fresh fresh;
        for (const auto& [field, text] : c.params) fresh.fields.setText(field, text);
        SCOPED_TRACE(c.params.front().second);
        fresh.handlers.confermaClick();
        // An empty expected error means the confirmation must succeed and close the window.
        if (*c.error) {
            EXPECT_EQ(fresh.services.errors, std::vector<std::string>{c.error});
            EXPECT_TRUE(fresh.services.shown);  // the window stays open for a correction
        } else {
            EXPECT_TRUE(fresh.services.errors.empty());
            EXPECT_FALSE(fresh.services.shown);
        }
        EXPECT_EQ(fresh[BoardField::Qm_M], c.qmM);
        EXPECT_EQ(fresh[BoardField::Qm_N], c.qmN);
        EXPECT_EQ(fresh[BoardField::Ven_F], c.venF);
        // The copies come first, whatever fails later.
        EXPECT_EQ(fresh[BoardField::Viaggio_M], fresh[ParamField::Viaggio_M]);
        EXPECT_EQ(fresh[BoardField::Pos_N3], fresh[ParamField::Pos_N3]);
    }
}

// The fixture calls suggestOrders on the game directly, without handlers. failingSuggestion
// returns the text of the error it throws, through errorOf.
class Suggestion : public ::testing::Test {
protected:
    void suggest() { suggestOrders(b.game); }
    std::string failingSuggestion() {
        return fornaval::test::errorOf([this] { suggest(); });
    }
    Board b;
};

// On a freshly built board the suggestion changes no field at all.
TEST_F(Suggestion, NothingRightAfterConfirmingTheDefaults) {
    const auto before = b.snapshot();
    suggest();
    EXPECT_EQ(b.snapshot(), before);
}

// The cases bracket each threshold. Stock 54 on day 10 orders 218 but 55 does not, and stock 0 on
// day 174 still orders 218. From day 175 the order drops to 42. The last day with an order depends
// on viaggio_N: with a trip of 5 it is day 178 (179 gets none), with 4 it is day 180 (181 gets
// none).
TEST_F(Suggestion, WarehouseOrderByDayAndStock) {
    struct Case {
        const char* stock;
        const char* day;
        const char* viaggioN;
        const char* order;  // what ordine_M shows after; "0" is untouched
    };
    const Case cases[] = {
        {"54", "10", "5", "218"}, {"55", "10", "5", "0"},  {"0", "174", "5", "218"}, {"54", "175", "5", "42"},
        {"54", "178", "5", "42"}, {"54", "179", "5", "0"}, {"54", "180", "4", "42"}, {"54", "181", "4", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stock) + " on day " + c.day);
        Board board;
        board.set({{BoardField::Pos_M, c.stock}, {BoardField::giorno, c.day}, {BoardField::viaggio_N, c.viaggioN}});
        suggestOrders(board.game);
        EXPECT_EQ(board[BoardField::ordine_M], c.order);
    }
}

// inv_M written as "00" leaves the warehouse without an order. Shop 2, with 5 on its way, gets
// none. Shop 3, with nothing on its way and no stock, gets 14.
TEST_F(Suggestion, SomethingOnTheWayMeansNoOrder) {
    b.set({{BoardField::Pos_M, "0"},
           {BoardField::inv_M, "00"},
           {BoardField::Pos_N2, "0"},
           {BoardField::inv_N2, "5"},
           {BoardField::Pos_N3, "0"}});
    suggest();
    EXPECT_EQ(b[BoardField::ordine_M], "0");
    EXPECT_EQ(b[BoardField::ordine_N2], "0");
    EXPECT_EQ(b[BoardField::ordine_N3], "14");
}

// Pos_N1 18 on day 194 still gets 14. On day 195 no rule fires, so the typed 7 is kept and shop 2
// stays at 0.
TEST_F(Suggestion, ShopHorizon) {
    b.set({{BoardField::Pos_N1, "18"}, {BoardField::giorno, "194"}});
    suggest();
    EXPECT_EQ(b[BoardField::ordine_N1], "14");
    b.set({{BoardField::ordine_N1, "7"}, {BoardField::giorno, "195"}});
    suggest();
    EXPECT_EQ(b[BoardField::ordine_N1], "7");  // a typed order stays where no rule applies
    EXPECT_EQ(b[BoardField::ordine_N2], "0");
}

// riduzione decides the share, not the day alone. With 0, a day-10 order is cut from 218 to 42.
// With 1, a day-178 order stays the full 218.
TEST_F(Suggestion, FinalPhaseShare) {
    b.set({{BoardField::Pos_M, "54"}, {BoardField::giorno, "10"}});
    b.set({{ParamField::riduzione, "0"}});
    suggest();
    EXPECT_EQ(b[BoardField::ordine_M], "42");
    b.set({{BoardField::giorno, "178"}});
    b.set({{ParamField::riduzione, "1"}});
    suggest();
    EXPECT_EQ(b[BoardField::ordine_M], "218");
}

// Errors thrown by suggestOrders end without the final period that the handlers' messages carry.
TEST_F(Suggestion, FieldsAreReadOnlyWhenTheirTestIsReached) {
    // Never reached: the warehouse holds too much for riduzione or moltiplicatore to matter.
    b.set({{ParamField::riduzione, "?"}, {ParamField::moltiplicatore, "1,5"}});
    suggest();
    EXPECT_EQ(b[BoardField::ordine_M], "0");

    b.set({{BoardField::Pos_M, "54"}, {BoardField::giorno, "175"}, {BoardField::Pos_N1, "0"}});
    EXPECT_EQ(failingSuggestion(), "'?' is not a valid floating point value");
    EXPECT_EQ(b[BoardField::ordine_M], "218");  // the first rule ran
    EXPECT_EQ(b[BoardField::ordine_N1], "0");   // the shop rules did not

    b.set({{ParamField::riduzione, "0,875"}});
    // With riduzione readable, the next field the rule reaches is moltiplicatore, and "1,5" fails
    // as an integer.
    EXPECT_EQ(failingSuggestion(), "''1,5'' is not a valid integer value");
}

// Before the final phase a "####" quantity is copied into the order text as is. On day 176 the
// rule reads Qm_N as an integer and fails on it.
TEST_F(Suggestion, UnconfirmedQuantities) {
    b.set(
        {{BoardField::Qm_M, "####"}, {BoardField::Qm_N, "####"}, {BoardField::Pos_M, "54"}, {BoardField::Pos_N1, "0"}});
    suggest();
    EXPECT_EQ(b[BoardField::ordine_M], "####");
    EXPECT_EQ(b[BoardField::ordine_N1], "####");

    b.set({{BoardField::giorno, "176"}, {BoardField::ordine_N1, "0"}});
    EXPECT_EQ(failingSuggestion(), "''####'' is not a valid integer value");
    // The failing rule leaves ordine_N1 as it was.
    EXPECT_EQ(b[BoardField::ordine_N1], "0");
}

// With Qm_N and moltiplicatore both 100000, the result is reported as Arithmetic overflow instead
// of a wrapped value.
TEST_F(Suggestion, FinalPhaseProductNeverWraps) {
    b.set({{BoardField::Pos_M, "54"}, {BoardField::giorno, "176"}, {BoardField::Qm_N, "100000"}});
    b.set({{ParamField::moltiplicatore, "100000"}});
    EXPECT_EQ(failingSuggestion(), "Arithmetic overflow");
}

class AutomaticRun : public ::testing::Test {
protected:
    // Every automatic run below starts from the default parameters already confirmed.
    AutomaticRun() { g.handlers.confermaClick(); }
    Fresh g;
};

// eventRounds counts the times the run let the window process events: one per day played.
TEST_F(AutomaticRun, DefaultGamePlaysTwoHundredDays) {
    g.handlers.AutomaticoClick();
    EXPECT_EQ(g[BoardField::giorno], "200");
    EXPECT_TRUE(g.services.messages.empty());
    EXPECT_TRUE(g.services.errors.empty());
    EXPECT_EQ(g.services.eventRounds, 200);
}

// durata 250 gives 50 "Simulazione Terminata" messages, one per turn past day 200. durata 100
// stops at day 100 with none.
TEST_F(AutomaticRun, TurnsAreCountedFromDurataAlone) {
    const std::pair<const char*, int> cases[] = {{"250", 50}, {"100", 0}};
    for (const auto& [length, refusals] : cases) {
        Fresh run;
        run.handlers.confermaClick();
        run.fields.setText(ParamField::durata, length);
        run.handlers.AutomaticoClick();
        EXPECT_EQ(run[BoardField::giorno], length == std::string("100") ? "100" : "200");
        EXPECT_EQ(run.services.messages, std::vector<std::string>(refusals, "Simulazione Terminata"));
    }
}

// A manual day step during the tenth round moves the day on, but the run keeps the turn count it
// set at its start. It still ends at day 200 after 200 rounds, and the one turn left over is
// refused with a single message.
TEST_F(AutomaticRun, ADayStepBetweenTurnsDoesNotChangeTheirNumber) {
    int rounds = 0;
    g.services.onEvents = [&] {
        if (++rounds == 10) g.handlers.calcoloClick();
    };
    g.handlers.AutomaticoClick();
    EXPECT_EQ(g[BoardField::giorno], "200");
    EXPECT_EQ(g.services.eventRounds, 200);
    EXPECT_EQ(g.services.messages, std::vector<std::string>{"Simulazione Terminata"});
}

TEST_F(AutomaticRun, StopsWhenTheProgramIsEnding) {
    // Closing the main window between two turns must end the run, not play on unseen.
    g.services.onEvents = [&] {
        // The flag is raised during the third round, and the day stays at 3. So the run checks for
        // ending after processing events and before the next day step.
        if (g.services.eventRounds == 3) g.services.ending = true;
    };
    g.handlers.AutomaticoClick();
    EXPECT_EQ(g[BoardField::giorno], "3");
    EXPECT_EQ(g.services.eventRounds, 3);
}

// The day is already at durata 0, so the run returns before any day step or event round.
TEST_F(AutomaticRun, NothingWhenTheDayHasReachedDurata) {
    g.fields.setText(ParamField::durata, "0");
    const auto before = g.snapshot();
    g.handlers.AutomaticoClick();
    EXPECT_EQ(g.snapshot(), before);
    EXPECT_EQ(g.services.eventRounds, 0);
}

TEST_F(AutomaticRun, FailuresEndTheRun) {
    // A durata that is not an integer fails before the first day; the error is shown with its
    // final period and giorno stays 0.
    g.fields.setText(ParamField::durata, "20,0");
    g.handlers.AutomaticoClick();
    EXPECT_EQ(g.services.errors, std::vector<std::string>{"''20,0'' is not a valid integer value."});
    EXPECT_EQ(g[BoardField::giorno], "0");

    // A shop quantity that the day step cannot read stops the run on the first day a
    // shop reorders; the days before stay played.
    g.fields.setText(ParamField::durata, "200");
    g.fields.setText(BoardField::Qm_N, "14 pezzi");
    g.handlers.AutomaticoClick();
    ASSERT_EQ(g.services.errors.size(), 2u);
    EXPECT_EQ(g.services.errors[1], "''14 pezzi'' is not a valid integer value.");
    // The field giorno reads one more than the number of event rounds, because the failing turn
    // gets no round.
    const Quantity stoppedOn = toQuantity(g[BoardField::giorno]);
    EXPECT_GT(stoppedOn, 1);
    EXPECT_LT(stoppedOn, 200);
    EXPECT_EQ(g.services.eventRounds, stoppedOn - 1);
}

// The planning keys are ignored until the marker is on. Among the conferma keys only 'p' or 'P'
// shows Suggerimento_IMG, and pressing it again keeps it shown. After that, 's' suggests (N1 gets
// 14) and 'a' runs to day 200, in either case.
TEST(PlanningKeys, MarkerSwitchesTheKeysOn) {
    Fresh g;
    g.handlers.confermaClick();
    g.set({{BoardField::Pos_N1, "0"}});
    for (char32_t key : {U'A', U'a', U'S', U's'}) g.handlers.calcoloKeyPress(key);
    EXPECT_EQ(g[BoardField::giorno], "0");
    EXPECT_EQ(g[BoardField::ordine_N1], "0");

    for (char32_t key : {U'Q', U'x', U'é', U'1', U'П'}) g.handlers.confermaKeyPress(key);
    EXPECT_FALSE(g.fields.visible(Flag::Suggerimento_IMG));
    g.handlers.confermaKeyPress(U'p');
    EXPECT_TRUE(g.fields.visible(Flag::Suggerimento_IMG));
    g.handlers.confermaKeyPress(U'P');
    EXPECT_TRUE(g.fields.visible(Flag::Suggerimento_IMG));

    for (char32_t key : {U'B', U'z', U'1', U'á'}) g.handlers.calcoloKeyPress(key);
    EXPECT_EQ(g[BoardField::giorno], "0");
    EXPECT_EQ(g[BoardField::ordine_N1], "0");
    g.handlers.calcoloKeyPress(U's');
    EXPECT_EQ(g[BoardField::ordine_N1], "14");
    EXPECT_EQ(g[BoardField::giorno], "0");
    g.handlers.calcoloKeyPress(U'a');
    EXPECT_EQ(g[BoardField::giorno], "200");
}

TEST(WindowFlow, NewSimulationResetsTheBoard) {
    Fresh g;
    g.handlers.confermaKeyPress(U'P');
    g.handlers.confermaClick();
    g.set({{BoardField::ordine_N1, "10"}, {BoardField::ordine_M, "50"}});
    for (int day = 0; day < 3; ++day) g.handlers.calcoloClick();
    g.set({{BoardField::ordine_N2, "4"}});
    g.set({{ParamField::Pos_M, "77"}, {ParamField::viaggio_N, "3"}});
    // The truck's position is recorded after three day steps so that the last check can show
    // NuovaClick leaves it alone.
    const int truck = g.fields.truckLeft(Node::N1);
    ASSERT_NE(truck, 503);

    g.handlers.NuovaClick();
    EXPECT_TRUE(g.services.shown);
    EXPECT_TRUE(g.fields.visible(Flag::conferma));
    EXPECT_FALSE(g.fields.visible(Flag::Suggerimento_IMG));
    // After NuovaClick every board field is reset. Qm_M, Qm_N and Viaggio_M go back to their
    // defaults, viaggio_N and Pos_M take the edited parameters 3 and 77, shop stocks read 20, and
    // every other field reads 0.
    for (std::size_t i = 0; i < kBoardCount; ++i) {
        const auto f = static_cast<BoardField>(i);
        SCOPED_TRACE(std::string(info(f).name));
        switch (f) {
            case BoardField::Qm_M: EXPECT_EQ(g[f], "218"); break;
            case BoardField::Qm_N: EXPECT_EQ(g[f], "14"); break;
            case BoardField::Viaggio_M: EXPECT_EQ(g[f], "14"); break;
            case BoardField::viaggio_N: EXPECT_EQ(g[f], "3"); break;
            case BoardField::Pos_M: EXPECT_EQ(g[f], "77"); break;
            case BoardField::Pos_N1:
            case BoardField::Pos_N2:
            case BoardField::Pos_N3: EXPECT_EQ(g[f], "20"); break;
            default: EXPECT_EQ(g[f], "0");
        }
    }
    for (Node r : kNodes) EXPECT_EQ(g.fields.barPosition(r), 0);
    EXPECT_EQ(g.fields.truckLeft(Node::N1), truck);  // trucks wait for the next day step
}

// VediDati shows the parameter window without its confirm button and changes no field.
TEST(WindowFlow, ViewingTheParametersChangesNothing) {
    Fresh g;
    g.handlers.confermaClick();
    const auto before = g.snapshot();
    g.handlers.VediDatiClick();
    EXPECT_TRUE(g.services.shown);
    EXPECT_FALSE(g.fields.visible(Flag::conferma));
    EXPECT_EQ(g.snapshot(), before);
}

}  // namespace
