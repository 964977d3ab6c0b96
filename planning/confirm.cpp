#include <array>

#include "core/arith.hpp"
#include "core/value.hpp"
#include "planning/planning.hpp"
#include "planning/rules.hpp"

namespace fornaval {

namespace {

// The node's costs are those of its column: the warehouse's, or the one set that all
// shops share.
Money economicOrderQuantity(const GameContext& game, Node n, double shopDemand) {
    const NodeInfo& node = info(n);
    const Money perOrder = game.money(node.costPerOrder);
    const Money rate = game.money(node.holdingRate);
    const Money value = game.money(node.pieceValue);
    const Money days = game.money(ParamField::anno);
    const Money daily = rules::dailyHoldingCost(rate, value, days);
    return rules::orderQuantity(rules::orderQuantityRadicand(perOrder, shopDemand, n, daily));
}

}  // namespace

void confirmParameters(GameContext& game) {
    Fields& f = game.fields();
    f.copyText(info(Node::M).tripTime, info(Node::M).trip);
    f.copyText(info(Node::N1).tripTime, info(Node::N1).trip);
    for (Node n : kNodes) f.copyText(info(n).startingStock, info(n).stock);

    // All four are read before any is added, so a text that does not convert is the
    // error even when the stocks before it would overflow the sum.
    std::array<Money, kNodeCount> stocks;
    for (Node n : kNodes) stocks[idx(n)] = game.money(info(n).startingStock);
    Money started;
    for (Money stock : stocks) started += stock;
    game.setMoney(BoardField::Ven_F, started);

    const double shopDemand = rules::meanShopDemand(game.money(ParamField::venditemax));
    game.setMoney(BoardField::Qm_M, economicOrderQuantity(game, Node::M, shopDemand));
    game.setMoney(BoardField::Qm_N, economicOrderQuantity(game, Node::N1, shopDemand));

    game.services().closeParameters();
}

void resetBoard(Fields& f) {
    using enum BoardField;
    for (BoardField b : {Ven_F, giorno, Profitto, Pos_TN, Ven_TN, Ric_TN, Acq_TN, Ord_TN, Mant_TN}) f.setText(b, "0");
    for (Node n : kNodes) {
        const NodeInfo& node = info(n);
        for (BoardField b : {node.order, node.onTheWay, node.daysLeft, node.orderCost, node.holdingCost})
            f.setText(b, "0");
        if (node.isShop)
            for (BoardField b : {node.demand, node.revenue, node.purchase}) f.setText(b, "0");
        f.copyText(node.tripTime, node.trip);
        f.copyText(node.startingStock, node.stock);
        f.setBarPosition(n, 0);
    }
}

}  // namespace fornaval
