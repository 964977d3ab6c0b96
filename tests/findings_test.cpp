#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/findings.hpp"
#include "analysis/indicators.hpp"
#include "board.hpp"
#include "core/daystep.hpp"

using namespace fornaval;
using namespace fornaval::test;

namespace {

// A short game worked by hand. A shop's trip takes 3 days (a dispatch arrives two days
// later), the warehouse's 4; demand is drawn from 0 to 4, 2 a day expected, so a shop
// expects to sell 4 pieces before an order arrives. A piece is worth 73 and held at a
// yearly 0,5 in a shop (0,10 € a day) and 1 in the warehouse (0,20 € a day); sold at 100
// it earns 27 €, what a lost sale costs.
struct Played : Board {
    // Starting stocks of the warehouse and the three shops.
    Played(const char* warehouse, const char* shop1, const char* shop2, const char* shop3) {
        set({{ParamField::viaggio_N, "3"},
             {ParamField::Viaggio_M, "4"},
             {ParamField::C_pezzo_N, "73"},
             {ParamField::C_scorte_N, "0,5"},
             {ParamField::C_pezzo_M, "73"},
             {ParamField::C_scorte_M, "1"}});
        set({{BoardField::viaggio_N, "3"},
             {BoardField::Viaggio_M, "4"},
             {BoardField::Pos_M, warehouse},
             {BoardField::Pos_N1, shop1},
             {BoardField::Pos_N2, shop2},
             {BoardField::Pos_N3, shop3}});
    }

    // One day: the orders typed for the warehouse and the three shops (0: none), and the
    // demand each shop meets.
    void day(std::array<int, 4> orders, std::array<std::uint32_t, 3> demand) {
        const BoardField typed[] = {BoardField::ordine_M, BoardField::ordine_N1, BoardField::ordine_N2,
                                    BoardField::ordine_N3};
        for (std::size_t i = 0; i < 4; ++i) fields.setText(typed[i], std::to_string(orders[i]));
        seedGiving({demand[0], demand[1], demand[2]}, 5);
        dayStep(game);
        ASSERT_TRUE(services.errors.empty());
    }

    GameAnalysis analysis() const {
        GameAnalysis a = analyseGame(game.log());
        EXPECT_EQ(a.failure, "");
        return a;
    }
};

std::vector<Finding> only(const GameAnalysis& a, FindingKind kind, Node node) {
    std::vector<Finding> out;
    for (const Finding& f : a.findings)
        if (f.kind == kind && f.node == node) out.push_back(f);
    return out;
}

Money euro(const char* text) { return toMoney(text); }

TEST(Findings, ShipmentsReplacedOnTheirWayAndTheSalesTheyWouldHaveSaved) {
    Played g("100", "6", "30", "31");
    g.day({50, 5, 0, 0}, {1, 0, 0});
    g.day({40, 4, 0, 0}, {2, 0, 0});  // both earlier shipments are still on their way
    g.day({0, 0, 0, 0}, {4, 0, 0});   // shop 1 has 3: the 5 wiped out were due today
    g.day({0, 0, 0, 0}, {4, 0, 0});   // the 4 arrive and sell
    g.day({0, 0, 0, 0}, {2, 0, 0});   // nothing left, and no order could arrive before day 6
    const GameAnalysis a = g.analysis();

    // The warehouse paid a trip of 160 for nothing, and on day 1 held 95 pieces and had
    // 50 on the way: 29 € of holding, 10 of them for the 50.
    const auto warehouse = only(a, FindingKind::replacedShipment, Node::M);
    ASSERT_EQ(warehouse.size(), 1u);
    EXPECT_EQ(warehouse[0].day, 2);
    EXPECT_EQ(warehouse[0].lastDay, 2);
    EXPECT_EQ(warehouse[0].pieces, 50);
    EXPECT_EQ(warehouse[0].euro, euro("170"));
    EXPECT_EQ(warehouse[0].text,
              "Il giorno 2 il magazzino ha ordinato 40 pezzi alla fabbrica mentre 50 pezzi erano ancora in viaggio: i "
              "50 pezzi non sono mai arrivati (costo stimato 170 €: 160 € del viaggio che non è arrivato e 10 € di "
              "mantenimento durante il viaggio).");

    // Shop 1: a trip of 2,5, half of day 1's 1 € of holding, and the one sale of day 3.
    const auto shop = only(a, FindingKind::replacedShipment, Node::N1);
    ASSERT_EQ(shop.size(), 1u);
    EXPECT_EQ(shop[0].pieces, 5);
    EXPECT_EQ(shop[0].euro, euro("30"));
    EXPECT_EQ(shop[0].text,
              "Il giorno 2 è partita una spedizione di 4 pezzi per il Negozio 1 mentre 5 pezzi erano ancora in "
              "viaggio: i 5 pezzi non sono mai arrivati (costo stimato 30 €: 2,50 € del viaggio che non è arrivato, "
              "0,50 € di mantenimento durante il viaggio e il margine di 1 vendita persa (27 € di margine) che sarebbe "
              "stata salvata).");
    EXPECT_TRUE(shop[0].policy.known);
    EXPECT_FALSE(shop[0].policy.text.empty());

    const auto lost = only(a, FindingKind::lostSales, Node::N1);
    ASSERT_EQ(lost.size(), 2u);
    const Finding& replaced = lost[0].day == 3 ? lost[0] : lost[1];
    const Finding& small = lost[0].day == 3 ? lost[1] : lost[0];
    EXPECT_EQ(replaced.cause, LostSaleCause::replacedShipment);
    EXPECT_EQ(replaced.causeDay, 2);
    EXPECT_EQ(replaced.pieces, 1);
    EXPECT_EQ(replaced.euro, euro("27"));
    EXPECT_EQ(replaced.text,
              "Il giorno 3 il Negozio 1 ha perso 1 vendita (27 € di margine): l'ordine del giorno 2 ha cancellato i 5 "
              "pezzi in viaggio, che sarebbero arrivati il giorno 3.");
    // The replacement arrived on day 4: from then on the wiped pieces no longer count.
    EXPECT_EQ(small.cause, LostSaleCause::smallOrder);
    EXPECT_EQ(small.day, 5);
    EXPECT_EQ(small.causeDay, 4);
    EXPECT_EQ(small.euro, euro("54"));
    EXPECT_EQ(small.text,
              "Il giorno 5 il Negozio 1 ha perso 2 vendite (54 € di margine): i 4 pezzi arrivati il giorno 4 non sono "
              "bastati fino al giorno 6, il primo in cui poteva arrivare un nuovo ordine.");
}

TEST(Findings, OrdersTheWarehouseCouldNotFill) {
    // The warehouse holds 10: shop 1 gets its 7, shop 2 3 of its 6, shop 3 nothing of its 5.
    Played g("10", "9", "3", "2");
    g.day({0, 7, 6, 5}, {0, 1, 1});
    g.day({0, 0, 0, 0}, {0, 2, 2});  // shop 3 runs out before any order could arrive
    g.day({0, 0, 0, 0}, {0, 4, 3});  // shop 2 gets 3 and loses 1, shop 3 loses 3
    g.day({0, 0, 0, 0}, {0, 3, 4});
    g.day({0, 0, 0, 0}, {0, 2, 2});  // the missing pieces would have been gone by now
    const GameAnalysis a = g.analysis();

    const auto partly = only(a, FindingKind::partlyFilledOrder, Node::N2);
    ASSERT_EQ(partly.size(), 1u);
    EXPECT_EQ(partly[0].day, 1);
    EXPECT_EQ(partly[0].pieces, 3);  // not shipped
    EXPECT_EQ(partly[0].euro, euro("81"));
    EXPECT_EQ(partly[0].text,
              "Il giorno 1 il Negozio 2 ha ordinato 6 pezzi ma il magazzino ne aveva solo 3: 3 pezzi non sono partiti, "
              "e con la merce mancante il negozio avrebbe evitato 3 vendite perse (81 € di margine).");
    const auto unfilled = only(a, FindingKind::unfilledOrder, Node::N3);
    ASSERT_EQ(unfilled.size(), 1u);
    EXPECT_EQ(unfilled[0].pieces, 5);  // ordered
    // 5 pieces would have served day 3's 3 lost sales and 2 of day 4's 4.
    EXPECT_EQ(unfilled[0].euro, euro("135"));
    EXPECT_TRUE(only(a, FindingKind::partlyFilledOrder, Node::N1).empty());
    EXPECT_TRUE(only(a, FindingKind::unfilledOrder, Node::N1).empty());

    struct Expected {
        Node node;
        Quantity day, lastDay;
        LostSaleCause cause;
        Quantity causeDay;
        std::int64_t pieces;
        const char* text;
    };
    const Expected expected[] = {
        {Node::N2, 3, 4, LostSaleCause::emptyWarehouse, 1, 4,
         "Dal giorno 3 al giorno 4 il Negozio 2 ha perso 4 vendite (108 € di margine): il magazzino non ha spedito 3 "
         "dei 6 pezzi ordinati il giorno 1, che sarebbero arrivati il giorno 3."},
        {Node::N2, 5, 5, LostSaleCause::noOrder, 3, 2,
         "Il giorno 5 il Negozio 2 ha perso 2 vendite (54 € di margine): dopo l'arrivo del giorno 3 non è partito "
         "nessun ordine."},
        {Node::N3, 2, 2, LostSaleCause::noOrder, 0, 1,
         "Il giorno 2 il Negozio 3 ha perso 1 vendita (27 € di margine): nessun ordine poteva arrivare prima del "
         "giorno 3 e la scorta iniziale (2 pezzi) non è bastata."},
        // A whole day goes to the cause that covers it first, although the 5 pieces
        // would have saved only 2 of day 4's 4 sales.
        {Node::N3, 3, 4, LostSaleCause::emptyWarehouse, 1, 7,
         "Dal giorno 3 al giorno 4 il Negozio 3 ha perso 7 vendite (189 € di margine): il magazzino, vuoto, non ha "
         "spedito l'ordine di 5 pezzi del giorno 1, che sarebbe arrivato il giorno 3."},
        {Node::N3, 5, 5, LostSaleCause::noOrder, 1, 2,
         "Il giorno 5 il Negozio 3 ha perso 2 vendite (54 € di margine): dopo l'ordine del giorno 1, che non ha "
         "portato nulla, non è partito nessun altro ordine."},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(info(e.node).label) + " day " + std::to_string(e.day));
        const std::vector<Finding> lost = only(a, FindingKind::lostSales, e.node);
        const Finding* found = nullptr;
        for (const Finding& f : lost)
            if (f.day == e.day) found = &f;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->lastDay, e.lastDay);
        EXPECT_EQ(found->cause, e.cause);
        EXPECT_EQ(found->causeDay, e.causeDay);
        EXPECT_EQ(found->pieces, e.pieces);
        EXPECT_EQ(found->euro, Money::units(27 * e.pieces));
        EXPECT_EQ(found->text, e.text);
    }
    EXPECT_TRUE(only(a, FindingKind::lostSales, Node::N1).empty());
}

// An order placed in time that the warehouse could not ship, too small to matter even
// had it come: the lesson is its size, and once it would have run out, the lack of a
// next order.
TEST(Findings, AnOrderTooSmallEvenInFull) {
    Played g("0", "20", "21", "1");
    g.day({0, 0, 0, 2}, {0, 0, 1});  // shop 3 orders 2 from an empty warehouse
    g.day({0, 0, 0, 0}, {0, 0, 0});
    g.day({0, 0, 0, 0}, {0, 0, 4});  // the 2 would have arrived today: they save 2 of 4
    g.day({0, 0, 0, 0}, {0, 0, 3});
    g.day({0, 0, 0, 0}, {0, 0, 1});
    const GameAnalysis a = g.analysis();
    const auto lost = only(a, FindingKind::lostSales, Node::N3);
    ASSERT_EQ(lost.size(), 3u);
    std::map<Quantity, Finding> byDay;
    for (const Finding& f : lost) byDay[f.day] = f;
    EXPECT_EQ(byDay[3].cause, LostSaleCause::emptyWarehouse);
    EXPECT_EQ(byDay[4].cause, LostSaleCause::smallOrder);
    EXPECT_EQ(byDay[4].causeDay, 1);
    EXPECT_EQ(byDay[4].text,
              "Il giorno 4 il Negozio 3 ha perso 3 vendite (81 € di margine): l'ordine di 2 pezzi del giorno 1 non "
              "sarebbe bastato, nemmeno arrivando per intero, fino al giorno 5, il primo in cui poteva arrivare un "
              "nuovo ordine.");
    EXPECT_EQ(byDay[5].cause, LostSaleCause::noOrder);
    ASSERT_EQ(only(a, FindingKind::unfilledOrder, Node::N3).size(), 1u);
    EXPECT_EQ(only(a, FindingKind::unfilledOrder, Node::N3)[0].euro, euro("54"));
}

// Three shops that lose sales for want of an order: one ordered after stock plus pieces
// on the way had fallen below the 4 pieces expected before an arrival, one never
// ordered, one ordered while they still covered it and met a demand above expectation.
TEST(Findings, OrdersLateOrMissing) {
    Played g("100", "6", "7", "9");
    g.day({0, 0, 0, 0}, {1, 2, 2});  // 5, 5, 7
    g.day({0, 0, 0, 0}, {2, 2, 2});  // 3 (below 4), 3, 5
    g.day({0, 0, 0, 0}, {1, 2, 0});  // 2, 1, 5
    g.day({0, 5, 0, 6}, {2, 2, 4});  // 0, 0 (1 lost), 1
    g.day({0, 0, 0, 0}, {3, 2, 4});  // lost 3, 2, 3: the orders of day 4 arrive tomorrow
    g.day({0, 0, 0, 0}, {0, 0, 0});
    const GameAnalysis a = g.analysis();

    const auto late = only(a, FindingKind::lostSales, Node::N1);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].cause, LostSaleCause::lateOrder);
    EXPECT_EQ(late[0].day, 5);
    EXPECT_EQ(late[0].causeDay, 4);
    EXPECT_EQ(late[0].pieces, 3);
    EXPECT_EQ(late[0].text,
              "Il giorno 5 il Negozio 1 ha perso 3 vendite (81 € di margine): l'ordine è partito il giorno 4, troppo "
              "tardi: per arrivare entro il giorno 5 doveva partire entro il giorno 3, e già a fine giorno 2 scorta e "
              "merce in viaggio (3 pezzi) erano meno della domanda attesa prima dell'arrivo di un ordine (4 pezzi in 2 "
              "giorni).");

    const auto never = only(a, FindingKind::lostSales, Node::N2);
    ASSERT_EQ(never.size(), 1u);
    EXPECT_EQ(never[0].cause, LostSaleCause::noOrder);
    EXPECT_EQ(never[0].day, 4);
    EXPECT_EQ(never[0].lastDay, 5);
    EXPECT_EQ(never[0].pieces, 3);
    EXPECT_EQ(never[0].causeDay, 0);
    EXPECT_EQ(never[0].text,
              "Dal giorno 4 al giorno 5 il Negozio 2 ha perso 3 vendite (81 € di margine): dall'inizio della partita "
              "non è partito nessun ordine.");

    const auto unlucky = only(a, FindingKind::lostSales, Node::N3);
    ASSERT_EQ(unlucky.size(), 1u);
    EXPECT_EQ(unlucky[0].cause, LostSaleCause::noOrder);
    EXPECT_EQ(unlucky[0].causeDay, 4);
    EXPECT_EQ(
        unlucky[0].text,
        "Il giorno 5 il Negozio 3 ha perso 3 vendite (81 € di margine): l'ordine è partito il giorno 4, quando "
        "scorta e merce in viaggio (5 pezzi) coprivano ancora la domanda attesa prima dell'arrivo di un ordine (4 "
        "pezzi in 2 giorni), ma la domanda è stata più alta: serviva una scorta di sicurezza.");

    // The policy on the same demand: shop 1 held 6, at most the safety stock of 18, so it
    // ordered 14 on day 1; they came on day 3, and 16 left it at 18 again: 14 more on day 4.
    ASSERT_TRUE(late[0].policy.known);
    EXPECT_EQ(late[0].policy.ordered, 0);
    EXPECT_EQ(late[0].policy.stock, 11);
    EXPECT_EQ(late[0].policy.onTheWay, 14);
    EXPECT_EQ(late[0].policy.lost, 0);
    EXPECT_EQ(late[0].policy.text,
              "La politica sulla stessa domanda, il giorno 5, non ha ordinato; a fine giorno aveva 11 pezzi in "
              "deposito e 14 in viaggio, e il giorno 5 non ha perso vendite.");
}

TEST(Findings, StockFarBeyondWhatWasUsedBeforeTheNextDelivery) {
    // Two trips' demand is 2 x 2 x 3 = 12 pieces. Shop 1 orders 30 and sells 1 a day;
    // shop 2 holds exactly 12 and shop 3 20, as the policy would, and neither orders.
    Played g("100", "6", "12", "20");
    g.day({0, 30, 0, 0}, {1, 0, 0});
    for (int d = 2; d <= 6; ++d) g.day({0, 0, 0, 0}, {1, 0, 0});
    const GameAnalysis a = g.analysis();

    // From day 3, when the 30 arrive, shop 1 holds 33, 32, 31, 30 at the end of its days:
    // 30 of them were never used, at 0,10 € a day each. The policy held 17, 16 + 14 on
    // the way, 15 + 14, 28.
    const auto excess = only(a, FindingKind::excessStock, Node::N1);
    ASSERT_EQ(excess.size(), 1u);
    EXPECT_EQ(excess[0].day, 3);
    EXPECT_EQ(excess[0].lastDay, 6);
    EXPECT_EQ(excess[0].pieces, 30);
    EXPECT_EQ(excess[0].euro, euro("12"));
    EXPECT_EQ(excess[0].text,
              "Dal giorno 3 al giorno 6 il Negozio 1 ha tenuto fino a 30 pezzi che non ha usato prima della fine della "
              "partita, oltre la domanda attesa in 2 viaggi (12 pezzi): in quei giorni ha pagato 12,60 € di "
              "mantenimento, la politica 10,40 €, e 12 € erano per i pezzi inutilizzati.");
    // At the threshold, and above it with no more holding than the policy's: no finding.
    EXPECT_TRUE(only(a, FindingKind::excessStock, Node::N2).empty());
    EXPECT_TRUE(only(a, FindingKind::excessStock, Node::N3).empty());
}

TEST(Findings, OrdersSwingingFarMoreThanDemand) {
    // Shops above the safety stock of 18, a warehouse above 54: the policy orders nothing.
    Played g("100", "30", "31", "32");
    g.day({0, 0, 2, 0}, {1, 1, 1});
    g.day({0, 8, 2, 0}, {3, 3, 3});
    g.day({0, 0, 2, 0}, {1, 1, 1});
    g.day({0, 0, 1, 0}, {3, 3, 3});
    const GameAnalysis a = g.analysis();

    // Shop 1's orders 0, 8, 0, 0 have a variance of 12, its demand 1, 3, 1, 3 one of 1.
    const auto swinging = only(a, FindingKind::variableOrders, Node::N1);
    ASSERT_EQ(swinging.size(), 1u);
    ASSERT_TRUE(swinging[0].ratio && swinging[0].policyRatio);
    EXPECT_DOUBLE_EQ(*swinging[0].ratio, 12.0);
    EXPECT_DOUBLE_EQ(*swinging[0].policyRatio, 0.0);
    EXPECT_EQ(swinging[0].pieces, 8);
    EXPECT_EQ(swinging[0].day, 1);
    EXPECT_EQ(swinging[0].lastDay, 4);
    // It held 29, 26 + 8, 25 + 8, 30 pieces against the policy's 29, 26, 25, 22.
    EXPECT_EQ(swinging[0].euro, euro("2,4"));
    EXPECT_EQ(swinging[0].text,
              "La varianza degli ordini del Negozio 1 è stata 12,00 volte quella della domanda a cui rispondevano (i "
              "clienti), per la politica 0,00 volte, con ordini fino a 8 pezzi: il mantenimento del Negozio 1 è "
              "costato 2,40 € più che alla politica.");
    EXPECT_EQ(swinging[0].policy.text, "La politica sulla stessa domanda ha fatto 0 ordini.");
    // Shop 2's steady orders vary less than its demand.
    EXPECT_TRUE(only(a, FindingKind::variableOrders, Node::N2).empty());
}

TEST(Findings, TheDaysTheGapToThePolicyGrew) {
    // Nothing for the policy to order; the player orders 50 for the warehouse on day 1.
    Played g("100", "30", "31", "32");
    g.day({50, 0, 0, 0}, {1, 2, 3});
    g.day({0, 0, 0, 0}, {2, 2, 2});
    const GameAnalysis a = g.analysis();
    ASSERT_EQ(a.gapDays.size(), 2u);
    const GapDay& first = a.gapDays[0];
    EXPECT_EQ(first.day, 1);
    EXPECT_EQ(first.orders, euro("160"));
    EXPECT_EQ(first.holding, euro("10"));  // 50 pieces on their way
    EXPECT_EQ(first.sales, Money());
    EXPECT_EQ(first.growth, euro("170"));
    EXPECT_EQ(first.text,
              "Giorno 1: il distacco dalla politica è cresciuto di 170 €, soprattutto per i costi degli ordini (160 "
              "€); avete ordinato: magazzino 50, negozi 0, 0 e 0; la politica: magazzino 0, negozi 0, 0 e 0.");
    EXPECT_EQ(a.gapDays[1].day, 2);
    EXPECT_EQ(a.gapDays[1].growth, euro("10"));
    EXPECT_EQ(a.gapDays[1].playerOrders[idx(Node::M)], 0);
}

// The sentences say amounts to the cent, as the windows show them: the holding costs'
// ten-thousandths ("266,6952 €") are not for people.
TEST(Findings, AmountsInTheSentencesAreToTheCent) {
    struct Case {
        std::int64_t count;  // ten-thousandths
        const char* said;
    };
    const Case cases[] = {
        {0, "0"},
        {1700000, "170"},
        {25000, "2,50"},
        {2666952, "266,70"},
        {49, "0"},  // under half a cent: no minus either
        {-49, "0"},
        {50, "0,01"},
        {-50, "-0,01"},
        {-1234567, "-123,46"},
        {std::numeric_limits<std::int64_t>::max(), "922337203685477,58"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477,58"},
    };
    for (const Case& c : cases) EXPECT_EQ(sentenceEuro(Money::fromCount(c.count)), c.said) << "count " << c.count;
}

// Every list of findings heads them alike: kind, cause of lost sales, stock point, days.
TEST(Findings, HeadingsNameKindCauseNodeAndDays) {
    struct Case {
        FindingKind kind;
        LostSaleCause cause;
        Node node;
        Quantity day, lastDay;
        const char* heading;
    };
    const Case cases[] = {
        {FindingKind::lostSales, LostSaleCause::lateOrder, Node::N3, 55, 58,
         "Vendite perse (ordine tardivo) \u00B7 Negozio 3 \u00B7 giorni 55\u201358"},
        {FindingKind::unfilledOrder, LostSaleCause::none, Node::N1, 94, 94,
         "Ordine non evaso \u00B7 Negozio 1 \u00B7 giorno 94"},
        {FindingKind::replacedShipment, LostSaleCause::none, Node::M, 12, 12,
         "Spedizione sostituita \u00B7 Magazzino \u00B7 giorno 12"},
    };
    for (const Case& c : cases) {
        Finding f;
        f.kind = c.kind;
        f.cause = c.cause;
        f.node = c.node;
        f.day = c.day;
        f.lastDay = c.lastDay;
        EXPECT_EQ(findingHeading(f), c.heading) << "days " << c.day << "-" << c.lastDay;
    }
}

TEST(Findings, NoGameNoFindingsAndAmountsBeyondRangeAreReported) {
    const GameLog empty;
    const GameAnalysis none = analyseGame(empty);
    EXPECT_TRUE(none.findings.empty());
    EXPECT_TRUE(none.gapDays.empty());
    EXPECT_EQ(none.failure, "");

    // Lost sales at a price near the top of the money range: their margin does not fit.
    Played g("100", "0", "0", "0");
    g.set({{ParamField::R_pezzo, "900000000000000"}});
    g.day({0, 0, 0, 0}, {4, 4, 4});
    const GameAnalysis a = analyseGame(g.game.log());
    EXPECT_EQ(a.failure, "Arithmetic overflow");
    EXPECT_TRUE(a.findings.empty());
}

// Random games played by a careless player: the lost-sale findings share out the lost
// margin exactly, every lost day has one cause, no two findings of a kind overlap at a
// stock point, the texts carry their numbers, and the ranking holds.
TEST(Findings, RandomGamesAddUpAndNeverOverlap) {
    std::mt19937 random(20261215);
    for (int game = 0; game < 300; ++game) {
        Board b;
        const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        // Now and then a trip that never ends within the game: days worked out from it must
        // not wrap around.
        const auto trip = [&](int most) {
            return pick(0, 9) == 0 ? std::string("2147483647") : std::to_string(pick(1, most));
        };
        const std::string shopTrip = trip(6), warehouseTrip = trip(9);
        const std::string maxDemand = std::to_string(pick(0, 8));
        b.set({{ParamField::viaggio_N, shopTrip.c_str()},
               {ParamField::Viaggio_M, warehouseTrip.c_str()},
               {ParamField::venditemax, maxDemand.c_str()},
               {ParamField::R_pezzo, pick(0, 1) ? "100" : "99,99"}});
        b.set({{BoardField::viaggio_N, shopTrip.c_str()}, {BoardField::Viaggio_M, warehouseTrip.c_str()}});
        for (BoardField f : {BoardField::Pos_M, BoardField::Pos_N1, BoardField::Pos_N2, BoardField::Pos_N3})
            b.fields.setText(f, std::to_string(pick(0, f == BoardField::Pos_M ? 150 : 25)));
        b.game.setSeed(static_cast<std::uint32_t>(random()));
        const int days = pick(1, kLastDay);
        for (int d = 0; d < days; ++d) {
            for (Node n : kNodes)
                if (pick(0, 9) < 2) b.fields.setText(info(n).order, std::to_string(pick(0, n == Node::M ? 300 : 30)));
            dayStep(b.game);
        }
        const std::string input = "game " + std::to_string(game) + ": trips " + warehouseTrip + "/" + shopTrip +
                                  ", venditemax " + maxDemand + ", " + std::to_string(days) + " days";
        SCOPED_TRACE(input);
        ASSERT_EQ(b.game.log().days().size(), static_cast<std::size_t>(days));
        const GameAnalysis a = analyseGame(b.game.log());
        ASSERT_EQ(a.failure, "");
        const Indicators ind = indicators(b.game.log());

        Money lostMargin;
        std::int64_t lostPieces = 0;
        std::map<std::pair<FindingKind, Node>, std::vector<std::pair<Quantity, Quantity>>> spans;
        for (std::size_t i = 0; i < a.findings.size(); ++i) {
            const Finding& f = a.findings[i];
            SCOPED_TRACE(f.text);
            if (i > 0) {
                EXPECT_GE(a.findings[i - 1].euro, f.euro);
            }
            EXPECT_LE(f.day, f.lastDay);
            EXPECT_TRUE(
                f.text.starts_with("Il giorno " + std::to_string(f.day)) ||
                f.text.starts_with("Dal giorno " + std::to_string(f.day) + " al giorno " + std::to_string(f.lastDay)) ||
                f.kind == FindingKind::variableOrders);
            spans[{f.kind, f.node}].emplace_back(f.day, f.lastDay);
            if (f.kind != FindingKind::lostSales) {
                EXPECT_EQ(f.cause, LostSaleCause::none);
                continue;
            }
            EXPECT_NE(f.cause, LostSaleCause::none);
            EXPECT_TRUE(info(f.node).isShop);
            lostMargin += f.euro;
            lostPieces += f.pieces;
            EXPECT_NE(
                f.text.find(" ha perso " + std::to_string(f.pieces) + (f.pieces == 1 ? " vendita (" : " vendite (") +
                            sentenceEuro(f.euro) + " € di margine): "),
                std::string::npos);
        }
        EXPECT_EQ(lostMargin, ind.total.lostMargin);
        EXPECT_EQ(lostPieces, ind.total.lost);
        for (auto& [key, list] : spans) {
            std::sort(list.begin(), list.end());
            for (std::size_t k = 1; k < list.size(); ++k)
                EXPECT_LT(list[k - 1].second, list[k].first)
                    << info(key.first).name << " at " << info(key.second).label << " overlap";
        }
        for (std::size_t k = 1; k < a.gapDays.size(); ++k) EXPECT_GE(a.gapDays[k - 1].growth, a.gapDays[k].growth);
        for (const GapDay& gd : a.gapDays) {
            EXPECT_GT(gd.growth, Money());
            EXPECT_EQ(gd.growth, gd.sales + gd.orders + gd.holding);
        }
    }
}

}  // namespace
