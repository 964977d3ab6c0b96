/*
 * Checks dayStep, which moves the warehouse and three shops (N1–N3) of a Board forward one day.
 * Each test writes board texts, runs one or more steps, then reads back texts, bar positions and
 * truck offsets. From what the tests assert, the defaults are day 0, warehouse stock 120, 20
 * pieces per shop and a Ven_F of 180. A shop trip lasts five steps and a warehouse trip fifteen.
 * Failures come back as message text through errorOf, and the tests also check which fields a
 * failing step had already written.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "board.hpp"
#include "core/daystep.hpp"

using namespace fornaval;
using fornaval::test::Board;
using fornaval::test::errorOf;
using namespace fornaval::test;

namespace {

class DayStepTest : public ::testing::Test {
protected:
    // Each call is one simulated day. Several tests call it in loops to carry a shipment through
    // its trip.
    void step() { dayStep(b.game); }
    std::string failingStep() {
        // Yields the text that errorOf reports for the step, so a test can compare it with the
        // exact message and then inspect the half-updated board.
        return errorOf([this] { step(); });
    }
    // With a demand maximum of 0 no shop sells anything, so the expected stocks depend only on
    // orders, shipments and arrivals.
    void noDemand() { b.set({{ParamField::venditemax, "0"}}); }

    // A fresh default board for each test. Tests that loop over cases build their own local Board
    // so no case sees another's changes.
    Board b;
};

// Day 199 steps to 200 with no message. The step after that must change nothing at all, not even
// the pending order or the random seed, and it only posts the end message.
TEST_F(DayStepTest, LastDayThenRefusal) {
    b.set({{BoardField::giorno, "199"}});
    step();
    EXPECT_EQ(b[BoardField::giorno], "200");
    EXPECT_TRUE(b.services.messages.empty());

    b.set({{BoardField::ordine_N1, "5"}});
    // The snapshot is compared after the refused step to show that every field is left alone.
    const auto before = b.snapshot();
    const std::uint32_t seed = b.game.seed();
    step();
    EXPECT_EQ(b.snapshot(), before);
    EXPECT_EQ(b.game.seed(), seed);
    EXPECT_EQ(b.services.messages, std::vector<std::string>{"Simulazione Terminata"});
}

// Shops are served in order N1, N2, N3 from a warehouse of 10. N1 gets its full 6, N2 gets the 4
// left and N3 gets nothing. Only shipped shops pay the fixed 2,5 order cost, so Ord_TN is 2 × 2,5
// = 5.
TEST_F(DayStepTest, ShortWarehouseServesShopsInTurn) {
    noDemand();
    b.set({{BoardField::Pos_M, "10"},
           {BoardField::ordine_N1, "6"},
           {BoardField::ordine_N2, "6"},
           {BoardField::ordine_N3, "6"}});
    step();
    EXPECT_EQ(b[BoardField::Pos_M], "0");
    EXPECT_EQ(b[BoardField::inv_N1], "6");
    EXPECT_EQ(b[BoardField::gg_N1], "4");
    EXPECT_EQ(b[BoardField::inv_N2], "4");
    EXPECT_EQ(b[BoardField::gg_N2], "4");
    EXPECT_EQ(b[BoardField::inv_N3], "0");
    EXPECT_EQ(b[BoardField::gg_N3], "0");
    EXPECT_EQ(b[BoardField::Ord_N1], "2,5");
    EXPECT_EQ(b[BoardField::Ord_N2], "2,5");
    EXPECT_EQ(b[BoardField::Ord_N3], "0");
    // Every order field is cleared, even N3's, which shipped nothing.
    for (BoardField order : {BoardField::ordine_N1, BoardField::ordine_N2, BoardField::ordine_N3})
        EXPECT_EQ(b[order], "0");
    EXPECT_EQ(b[BoardField::Ord_TN], "5");
}

// An order of exactly the stock on hand empties the warehouse to 0 and still ships all 6 pieces.
TEST_F(DayStepTest, OrderThatEmptiesTheWarehouseShipsInFull) {
    noDemand();
    b.set({{BoardField::Pos_M, "6"}, {BoardField::ordine_N1, "06"}});
    step();
    EXPECT_EQ(b[BoardField::Pos_M], "0");
    EXPECT_EQ(b[BoardField::inv_N1], "6");  // re-formatted, unlike an order the warehouse covers
    EXPECT_EQ(b[BoardField::gg_N1], "4");
    EXPECT_EQ(b[BoardField::Ord_N1], "2,5");
}

// An order covered by the warehouse is copied as text, so "007" stays "007". Stock drops 120 − 7 =
// 113. Days 2–4 count the trip down to 1 with the shop still at 20. The fifth step delivers 20 + 7
// = 27 and clears both slot fields.
TEST_F(DayStepTest, OrderTextIsShippedAsTypedAndArrivesAfterTheTrip) {
    noDemand();
    b.set({{BoardField::ordine_N1, "007"}});
    step();
    EXPECT_EQ(b[BoardField::inv_N1], "007");
    EXPECT_EQ(b[BoardField::Pos_M], "113");
    for (int day = 2; day <= 4; ++day) step();
    EXPECT_EQ(b[BoardField::gg_N1], "1");
    EXPECT_EQ(b[BoardField::Pos_N1], "20");
    step();
    EXPECT_EQ(b[BoardField::Pos_N1], "27");
    EXPECT_EQ(b[BoardField::inv_N1], "0");
    EXPECT_EQ(b[BoardField::gg_N1], "0");
}

// A negative order is left in its field and moves nothing: warehouse stock stays at 120, Ven_F at
// 180 and the order total at 0.
TEST_F(DayStepTest, NegativeOrdersStayAndCostNothing) {
    noDemand();
    b.set({{BoardField::ordine_N1, "-3"}, {BoardField::ordine_M, "-1"}});
    step();
    EXPECT_EQ(b[BoardField::ordine_N1], "-3");
    EXPECT_EQ(b[BoardField::ordine_M], "-1");
    EXPECT_EQ(b[BoardField::Pos_M], "120");
    EXPECT_EQ(b[BoardField::Ven_F], "180");
    EXPECT_EQ(b[BoardField::Ord_TN], "0");
}

// The warehouse arrival is taken first: stock 0 + 100 = 100, then 30 ships out, leaving 70. In the
// reverse order the empty warehouse could not serve N1.
TEST_F(DayStepTest, ArrivalsComeBeforeDispatches) {
    noDemand();
    b.set(
        {{BoardField::gg_M, "1"}, {BoardField::inv_M, "100"}, {BoardField::Pos_M, "0"}, {BoardField::ordine_N1, "30"}});
    step();
    EXPECT_EQ(b[BoardField::Pos_M], "70");
    EXPECT_EQ(b[BoardField::inv_N1], "30");
    EXPECT_EQ(b[BoardField::inv_M], "0");
    EXPECT_EQ(b[BoardField::gg_M], "0");
}

// A new order overwrites the slot of a shipment still on its way. The 9 pieces with 3 days left
// become 14 with 4 days. The warehouse's 50 become 218 with 13 days, Ven_F grows 230 + 218 = 448,
// and the fixed warehouse cost of 160 is charged.
TEST_F(DayStepTest, NewShipmentReplacesTheOneOnTheWay) {
    noDemand();
    b.set({{BoardField::inv_N1, "9"},
           {BoardField::gg_N1, "3"},
           {BoardField::ordine_N1, "14"},
           {BoardField::inv_M, "50"},
           {BoardField::gg_M, "5"},
           {BoardField::Ven_F, "230"},
           {BoardField::ordine_M, "218"}});
    step();
    EXPECT_EQ(b[BoardField::inv_N1], "14");
    EXPECT_EQ(b[BoardField::gg_N1], "4");
    EXPECT_EQ(b[BoardField::inv_M], "218");
    EXPECT_EQ(b[BoardField::gg_M], "13");
    EXPECT_EQ(b[BoardField::Ven_F], "448");
    EXPECT_EQ(b[BoardField::Ord_M], "160");
    for (int day = 2; day <= 5; ++day) step();
    // After five steps N1 holds 20 + 14 = 34.
    EXPECT_EQ(b[BoardField::Pos_N1], "34");  // the 9 pieces never arrive
}

// Ven_N1 records the demand drawn even when stock is short, while money and totals follow the
// pieces actually sold. Stock 3 with demand 4 sells 3: revenue 3 × 100 = 300, purchase 3 × 70 =
// 210. Shops N2 and N3 hold nothing, so the totals equal N1's figures.
TEST_F(DayStepTest, SalesLimitedByStock) {
    struct Case {
        const char* stock;
        std::uint32_t demand;
        const char* stockAfter;
        const char* revenue;
        const char* purchase;
        const char* soldTotal;
    };
    const Case cases[] = {
        {"3", 4, "0", "300", "210", "3"},
        {"4", 4, "0", "400", "280", "4"},
        {"0", 2, "0", "0", "0", "0"},
        {"20", 3, "17", "300", "210", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        Board board;
        board.set({{BoardField::Pos_N1, c.stock}, {BoardField::Pos_N2, "0"}, {BoardField::Pos_N3, "0"}});
        // Sets a seed under which the shops' demands come out as listed, which the Ven_N1 check
        // confirms.
        board.seedGiving({c.demand, 0, 0}, 5);
        dayStep(board.game);
        EXPECT_EQ(board[BoardField::Pos_N1], c.stockAfter);
        EXPECT_EQ(board[BoardField::Ven_N1], std::to_string(c.demand));
        EXPECT_EQ(board[BoardField::Ric_N1], c.revenue);
        EXPECT_EQ(board[BoardField::Acq_N1], c.purchase);
        EXPECT_EQ(board[BoardField::Ven_TN], c.soldTotal);
        EXPECT_EQ(board[BoardField::Ric_TN], c.revenue);
        EXPECT_EQ(board[BoardField::Pos_TN], c.stockAfter);
    }
}

TEST(DayStepNodes, EachNodeKeepsToItsOwnFields) {
    // Distinct stocks, shipments, orders and piece values per node; worked by hand.
    DistinctBoard b;
    // Worked example: shops sell 2, 4 and 3 pieces. N3 is short of its demand of 4, hence Ric_N3
    // 300. So Ven_TN is 2 + 4 + 3 = 9, and the stock total is 19 + 23 + 0 = 42.
    b.seedGiving({2, 4, 4}, 5);
    dayStep(b.game);
    const std::pair<BoardField, const char*> expected[] = {
        {BoardField::Pos_M, "110"},      {BoardField::inv_M, "50"},       {BoardField::gg_M, "13"},
        {BoardField::Ord_M, "160"},      {BoardField::Mant_M, "5,5233"},  {BoardField::Pos_N1, "19"},
        {BoardField::inv_N1, "6"},       {BoardField::gg_N1, "4"},        {BoardField::Ven_N1, "2"},
        {BoardField::Ric_N1, "200"},     {BoardField::Acq_N1, "140"},     {BoardField::Ord_N1, "2,5"},
        {BoardField::Mant_N1, "1,1986"}, {BoardField::Pos_N2, "23"},      {BoardField::inv_N2, "0"},
        {BoardField::gg_N2, "0"},        {BoardField::Ven_N2, "4"},       {BoardField::Ric_N2, "400"},
        {BoardField::Ord_N2, "0"},       {BoardField::Mant_N2, "1,1027"}, {BoardField::Pos_N3, "0"},
        {BoardField::inv_N3, "8"},       {BoardField::Ven_N3, "4"},       {BoardField::Ric_N3, "300"},
        {BoardField::Acq_N3, "210"},     {BoardField::Mant_N3, "0,3836"}, {BoardField::Ven_TN, "9"},
        {BoardField::Pos_TN, "42"},      {BoardField::Ven_F, "230"},      {BoardField::Profitto, "96,79"},
    };
    // The field's name is streamed so a failure shows which of the many fields differs.
    for (const auto& [field, text] : expected) EXPECT_EQ(b[field], text) << info(field).name;
}

// Holding cost builds up day by day: 0,863 on N1 after one day becomes 1,726 after two. N2's 20
// pieces in transit cost even with empty shelves. The total is 0,863 + 0,9589 + 0 + 4,8329 =
// 6,6548, and with no sales the profit is that total negated, rounded to cents.
TEST_F(DayStepTest, HoldingCostsRoundEveryDay) {
    noDemand();
    b.set({{BoardField::Pos_N1, "18"},
           {BoardField::Pos_N2, "0"},
           {BoardField::inv_N2, "20"},
           {BoardField::gg_N2, "3"},
           {BoardField::Pos_N3, "0"}});
    step();
    EXPECT_EQ(b[BoardField::Mant_N1], "0,863");
    EXPECT_EQ(b[BoardField::Mant_N2], "0,9589");
    EXPECT_EQ(b[BoardField::Mant_N3], "0");
    EXPECT_EQ(b[BoardField::Mant_M], "4,8329");
    EXPECT_EQ(b[BoardField::Mant_TN], "6,6548");
    EXPECT_EQ(b[BoardField::Profitto], "-6,65");
    step();
    EXPECT_EQ(b[BoardField::Mant_N1], "1,726");
}

// One sale per shop at 99,99 totals 299,97 exactly, with no drift from adding fractions. The
// purchase total of 3 × 70 = 210 does not follow the sale price.
TEST_F(DayStepTest, RevenueAtACentBelowAHundred) {
    b.set({{ParamField::R_pezzo, "99,99"}, {ParamField::venditemax, "1"}});
    b.seedGiving({1, 1, 1}, 2);
    step();
    for (BoardField revenue : {BoardField::Ric_N1, BoardField::Ric_N2, BoardField::Ric_N3})
        EXPECT_EQ(b[revenue], "99,99");
    EXPECT_EQ(b[BoardField::Ric_TN], "299,97");
    EXPECT_EQ(b[BoardField::Acq_TN], "210");
}

// With zero days a year the holding-cost division fails. 20 pieces gives a division by zero; 0
// pieces gives 0 / 0, which fails as an invalid operation. Both cases fail after the day count,
// shipments and stock and order totals are updated. The preset Ord_M of 160 plus N2's 2,5 gives
// 162,5. The cost fields, the profit text and N2's bar are not yet written.
TEST_F(DayStepTest, ZeroDaysAYearStopsBeforeTheHoldingCosts) {
    const std::pair<const char*, const char*> cases[] = {
        {"20", "Floating point division by zero"},
        {"0", "Invalid floating point operation"},  // shop 1 holds nothing: 0 / 0
    };
    for (const auto& [stock, message] : cases) {
        Board board;
        board.set({{ParamField::anno, "0"}, {ParamField::venditemax, "0"}});
        board.set({{BoardField::Pos_N1, stock}, {BoardField::Ord_M, "160"}, {BoardField::ordine_N2, "5"}});
        EXPECT_EQ(errorOf([&] { dayStep(board.game); }), message);
        EXPECT_EQ(board[BoardField::giorno], "1");
        EXPECT_EQ(board[BoardField::inv_N2], "5");
        EXPECT_EQ(board[BoardField::Pos_TN], std::to_string(std::stoi(stock) + 40));
        EXPECT_EQ(board[BoardField::Ord_TN], "162,5");
        EXPECT_EQ(board[BoardField::Mant_N1], "0");
        EXPECT_EQ(board[BoardField::Mant_M], "0");
        EXPECT_EQ(board[BoardField::Profitto], "#####,##");
        EXPECT_EQ(board.fields.barPosition(Node::N2), 0);
    }
}

// N1's truck advances 52 per bar position from a rest offset of 503: position 2 is 503 + 2 × 52 =
// 607. The fifth step returns it to position 0 and offset 503, while N2's idle truck stays at 503.
TEST_F(DayStepTest, TrucksFollowTheShopTrip) {
    noDemand();
    b.set({{BoardField::ordine_N1, "10"}});
    const std::array<std::pair<int, int>, 5> course = {{{2, 607}, {3, 659}, {4, 711}, {5, 763}, {0, 503}}};
    for (const auto& [position, left] : course) {
        step();
        EXPECT_EQ(b.fields.barPosition(Node::N1), position);
        EXPECT_EQ(b.fields.truckLeft(Node::N1), left);
        EXPECT_EQ(b.fields.truckLeft(Node::N2), 503);
    }
}

// The warehouse truck sits at 21 × position + 8 over positions 2–14. The fifteenth step delivers:
// 120 + 50 = 170 pieces, with the truck back at 8.
TEST_F(DayStepTest, TruckFollowsTheWarehouseTrip) {
    noDemand();
    b.set({{BoardField::ordine_M, "50"}});
    for (int position = 2; position <= 14; ++position) {
        step();
        EXPECT_EQ(b.fields.barPosition(Node::M), position);
        EXPECT_EQ(b.fields.truckLeft(Node::M), position * 21 + 8);
    }
    step();
    EXPECT_EQ(b.fields.barPosition(Node::M), 0);
    EXPECT_EQ(b.fields.truckLeft(Node::M), 8);
    EXPECT_EQ(b[BoardField::Pos_M], "170");
}

// A 20-day warehouse trip moves 14 per position instead of 21, so day 1 gives 2 × 14 + 8 = 36. A
// 3-day shop trip moves 87: 2 × 87 + 503 = 677.
TEST_F(DayStepTest, TripTimesOtherThanTheBarRange) {
    noDemand();
    b.set({{BoardField::Viaggio_M, "20"},
           {BoardField::viaggio_N, "3"},
           {BoardField::ordine_M, "50"},
           {BoardField::ordine_N3, "5"}});
    step();
    EXPECT_EQ(b.fields.truckLeft(Node::M), 2 * 14 + 8);
    EXPECT_EQ(b.fields.barPosition(Node::N3), 2);
    EXPECT_EQ(b.fields.truckLeft(Node::N3), 2 * 87 + 503);
    step();
    EXPECT_EQ(b.fields.barPosition(Node::N3), 3);
    EXPECT_EQ(b.fields.truckLeft(Node::N3), 764);
    for (int day = 3; day <= 19; ++day) step();
    EXPECT_EQ(b.fields.barPosition(Node::M), 14);  // position 20 held as the bar's end
    EXPECT_EQ(b.fields.truckLeft(Node::M), 204);
    // Day 20 delivers 120 − 5 + 50 = 165 pieces to the warehouse, 5 having gone to N3.
    step();
    EXPECT_EQ(b.fields.truckLeft(Node::M), 8);
    EXPECT_EQ(b[BoardField::Pos_M], "165");
}

// Trips of 1, 0 or a negative length all deliver within the same step. N1 gets 20 + 5 = 25 and the
// warehouse 120 − 5 + 50 = 165. Slots stay empty and trucks at rest, but order costs and Ven_F are
// still charged.
TEST_F(DayStepTest, ShortTripsArriveOnTheDayOfDispatch) {
    for (const char* trip : {"1", "0", "-3"}) {
        SCOPED_TRACE(trip);
        Board board;
        board.set({{ParamField::venditemax, "0"}});
        board.set({{BoardField::viaggio_N, trip},
                   {BoardField::Viaggio_M, trip},
                   {BoardField::ordine_N1, "5"},
                   {BoardField::ordine_M, "50"}});
        dayStep(board.game);
        EXPECT_EQ(board[BoardField::Pos_N1], "25");
        EXPECT_EQ(board[BoardField::Pos_M], "165");
        EXPECT_EQ(board[BoardField::Ven_F], "230");
        for (BoardField slot : {BoardField::inv_N1, BoardField::gg_N1, BoardField::inv_M, BoardField::gg_M})
            EXPECT_EQ(board[slot], "0");
        EXPECT_EQ(board[BoardField::Ord_N1], "2,5");
        EXPECT_EQ(board[BoardField::Ord_M], "160");
        EXPECT_EQ(board.fields.truckLeft(Node::N1), 503);
        EXPECT_EQ(board.fields.truckLeft(Node::M), 8);
    }
}

// A negative demand maximum, down to the most negative int, gives zero demand. The step still uses
// three draws with bound 0, so the seed ends where the reference Random's does after those same
// three draws.
TEST_F(DayStepTest, NegativeMaximumDemandGivesNoDemand) {
    for (const char* maximum : {"-1", "-5", "-2147483648"}) {
        Board board;
        board.set({{ParamField::venditemax, maximum}});
        board.game.setSeed(12345);
        dayStep(board.game);
        for (BoardField demand : {BoardField::Ven_N1, BoardField::Ven_N2, BoardField::Ven_N3})
            EXPECT_EQ(board[demand], "0") << maximum;
        Random r;
        r.setSeed(12345);
        for (int i = 0; i < 3; ++i) r.draw(0);
        board.game.setSeed(12345);
        dayStep(board.game);
        EXPECT_EQ(board.game.seed(), r.seed());
    }
}

// A maximum of INT32_MAX makes the draw bound 2147483648 as an unsigned value, and Ven_N1 must
// equal the first draw under that bound.
TEST_F(DayStepTest, LargestMaximumDemandDrawsBelowItsRange) {
    b.set({{ParamField::venditemax, "2147483647"}});
    b.game.setSeed(7);
    step();
    Random r;
    r.setSeed(7);
    EXPECT_EQ(b[BoardField::Ven_N1], std::to_string(r.draw(2147483648u)));
}

// N1 is fully handled before N2's bad text fails: 10 pieces shipped, its order cleared and
// charged, and the warehouse at 120 − 10 = 110. N3's order is untouched, the order total still
// reads 0 and N1's bar still reads 0. Retrying advances the day again, counts N1's trip down to 3
// and fails at the same place.
TEST_F(DayStepTest, BadShopOrderStopsAfterTheEarlierShops) {
    noDemand();
    b.set({{BoardField::ordine_N1, "10"}, {BoardField::ordine_N2, "abc"}, {BoardField::ordine_N3, "4"}});
    EXPECT_EQ(failingStep(), "''abc'' is not a valid integer value");
    EXPECT_EQ(b[BoardField::giorno], "1");
    EXPECT_EQ(b[BoardField::inv_N1], "10");
    EXPECT_EQ(b[BoardField::ordine_N1], "0");
    EXPECT_EQ(b[BoardField::Ord_N1], "2,5");
    EXPECT_EQ(b[BoardField::ordine_N2], "abc");
    EXPECT_EQ(b[BoardField::ordine_N3], "4");
    EXPECT_EQ(b[BoardField::Pos_M], "110");
    EXPECT_EQ(b[BoardField::Ord_TN], "0");
    EXPECT_EQ(b.fields.barPosition(Node::N1), 0);
    EXPECT_EQ(failingStep(), "''abc'' is not a valid integer value");
    EXPECT_EQ(b[BoardField::giorno], "2");
    EXPECT_EQ(b[BoardField::gg_N1], "3");
}

// Each case pairs a bad text with one field that is written before its first reading and one
// written after it. Integer messages wrap the text in doubled quotes and floating messages in
// single ones. Floats expect a decimal comma, so "1.5" fails.
TEST_F(DayStepTest, BadTextsStopAtTheirFirstReading) {
    struct Case {
        BoardField field;
        const char* text;
        const char* message;
        BoardField written;    // written before the failing reading
        BoardField untouched;  // would have been written after it
    };
    const Case cases[] = {
        {BoardField::viaggio_N, "5,0", "''5,0'' is not a valid integer value", BoardField::inv_N1, BoardField::Ord_N1},
        {BoardField::Pos_N1, "20,5", "''20,5'' is not a valid integer value", BoardField::Ven_N1, BoardField::Pos_TN},
        {BoardField::Ric_N2, "1.5", "'1.5' is not a valid floating point value", BoardField::Ven_TN,
         BoardField::Ric_TN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Board board;
        board.set({{BoardField::ordine_N1, "3"}});
        // The "keep" marker shows which side of the failure each field fell on. The bad text
        // itself must stay as typed.
        board.fields.setText(c.written, "keep");
        board.fields.setText(c.untouched, "keep");
        board.fields.setText(c.field, c.text);
        EXPECT_EQ(errorOf([&] { dayStep(board.game); }), c.message);
        EXPECT_EQ(board[c.field], c.text);
        EXPECT_NE(board[c.written], "keep");
        EXPECT_EQ(board[c.untouched], "keep");
    }

    // The day count is read before any field is written, so a bad day text leaves the whole board
    // as it was.
    b.set({{BoardField::giorno, "x"}, {BoardField::ordine_N1, "3"}});
    const auto before = b.snapshot();
    EXPECT_EQ(failingStep(), "''x'' is not a valid integer value");
    EXPECT_EQ(b.snapshot(), before);
}

// A 1-piece arrival on top of INT32_MAX fails with overflow and leaves the stock text as it was.
// Likewise Ven_F 2147483600 + 100 fails, leaving both Ven_F and the warehouse order unchanged.
TEST_F(DayStepTest, StocksAndAccountsNeverWrap) {
    noDemand();
    b.set({{BoardField::Pos_N1, "2147483647"}, {BoardField::inv_N1, "1"}, {BoardField::gg_N1, "1"}});
    EXPECT_EQ(failingStep(), "Arithmetic overflow");
    EXPECT_EQ(b[BoardField::Pos_N1], "2147483647");

    Board factory;
    factory.set({{BoardField::Ven_F, "2147483600"}, {BoardField::ordine_M, "100"}});
    EXPECT_EQ(errorOf([&] { dayStep(factory.game); }), "Arithmetic overflow");
    EXPECT_EQ(factory[BoardField::Ven_F], "2147483600");
    EXPECT_EQ(factory[BoardField::ordine_M], "100");
}

// After every day of a game with random orders, the board is consistent.
TEST_F(DayStepTest, InvariantsHoldThroughAGame) {
    b.game.setSeed(2024);
    std::uint32_t orders = 99;
    // A local linear congruential generator picks the orders, so choosing them never consumes the
    // game's random draws. It takes the bits from 8 upward.
    auto next = [&orders](std::uint32_t below) {
        orders = orders * 1664525u + 1013904223u;
        return static_cast<int>((orders >> 8) % below);
    };
    const BoardField stocks[] = {BoardField::Pos_M, BoardField::Pos_N1, BoardField::Pos_N2, BoardField::Pos_N3};
    const std::pair<BoardField, BoardField> slots[] = {{BoardField::inv_M, BoardField::gg_M},
                                                       {BoardField::inv_N1, BoardField::gg_N1},
                                                       {BoardField::inv_N2, BoardField::gg_N2},
                                                       {BoardField::inv_N3, BoardField::gg_N3}};
    auto money = [this](BoardField f) { return toMoney(b[f]); };
    for (int day = 1; day <= 200; ++day) {
        SCOPED_TRACE(day);
        const BoardField orderFields[] = {BoardField::ordine_M, BoardField::ordine_N1, BoardField::ordine_N2,
                                          BoardField::ordine_N3};
        for (BoardField o : orderFields)
            if (next(4) == 0) b.fields.setText(o, std::to_string(next(o == BoardField::ordine_M ? 300 : 25)));
        step();
        // After every day, stocks are non-negative, a slot's quantity and days are zero together,
        // orders are cleared, each total equals the sum of its parts, and profit equals revenue
        // minus purchases, order costs and holding costs, formatted by profitText.
        for (BoardField s : stocks) EXPECT_GE(toQuantity(b[s]), 0);
        for (const auto& [inv, gg] : slots) EXPECT_EQ(b[inv] == "0", b[gg] == "0");
        for (BoardField o : orderFields) EXPECT_EQ(b[o], "0");
        EXPECT_EQ(
            toQuantity(b[BoardField::Pos_TN]),
            toQuantity(b[BoardField::Pos_N1]) + toQuantity(b[BoardField::Pos_N2]) + toQuantity(b[BoardField::Pos_N3]));
        EXPECT_EQ(money(BoardField::Ric_TN),
                  money(BoardField::Ric_N1) + money(BoardField::Ric_N2) + money(BoardField::Ric_N3));
        EXPECT_EQ(money(BoardField::Acq_TN),
                  money(BoardField::Acq_N1) + money(BoardField::Acq_N2) + money(BoardField::Acq_N3));
        EXPECT_EQ(money(BoardField::Ord_TN), money(BoardField::Ord_M) + money(BoardField::Ord_N1) +
                                                 money(BoardField::Ord_N2) + money(BoardField::Ord_N3));
        EXPECT_EQ(money(BoardField::Mant_TN), money(BoardField::Mant_M) + money(BoardField::Mant_N1) +
                                                  money(BoardField::Mant_N2) + money(BoardField::Mant_N3));
        EXPECT_EQ(b[BoardField::Profitto], profitText(money(BoardField::Ric_TN) - money(BoardField::Acq_TN) -
                                                      money(BoardField::Ord_TN) - money(BoardField::Mant_TN)));
    }
    // 200 steps from the default day 0 end on the last day, 200.
    EXPECT_EQ(b[BoardField::giorno], "200");
}

}  // namespace
