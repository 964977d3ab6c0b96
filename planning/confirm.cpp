#include <array>
#include <cassert>

#include "core/arith.hpp"
#include "core/fast_fields.hpp"
#include "core/value.hpp"
#include "planning/planning.hpp"
#include "planning/rules.hpp"

namespace fornaval {

namespace {

// The node's costs are those of its column: the warehouse's, or the one set that all
// shops share.
template <class Store>
Money economicOrderQuantity(const Store& f, char mark, Node n, double shopDemand) {
    const NodeInfo& node = info(n);
    const Money perOrder = f.money(node.costPerOrder, mark);
    const Money rate = f.money(node.holdingRate, mark);
    const Money value = f.money(node.pieceValue, mark);
    const Money days = f.money(ParamField::anno, mark);
    const Money daily = rules::dailyHoldingCost(rate, value, days);
    return rules::orderQuantity(rules::orderQuantityRadicand(perOrder, shopDemand, n, daily));
}

}  // namespace

template <class Store>
void confirmParameters(GameContext& game, Store& f) {
    assert(static_cast<const Fields*>(&f) == &game.fields());
    const char mark = game.decimalMark();
    f.copyText(info(Node::M).tripTime, info(Node::M).trip);
    f.copyText(info(Node::N1).tripTime, info(Node::N1).trip);
    for (Node n : kNodes) f.copyText(info(n).startingStock, info(n).stock);

    // All four are read before any is added, so a text that does not convert is the
    // error even when the stocks before it would overflow the sum.
    std::array<Money, kNodeCount> stocks;
    for (Node n : kNodes) stocks[idx(n)] = f.money(info(n).startingStock, mark);
    Money started;
    for (Money stock : stocks) started += stock;
    f.setMoney(BoardField::Ven_F, started, mark);

    const double shopDemand = rules::meanShopDemand(f.money(ParamField::venditemax, mark));
    f.setMoney(BoardField::Qm_M, economicOrderQuantity(f, mark, Node::M, shopDemand), mark);
    f.setMoney(BoardField::Qm_N, economicOrderQuantity(f, mark, Node::N1, shopDemand), mark);

    game.services().closeParameters();
}
template void confirmParameters(GameContext&, Fields&);
template void confirmParameters(GameContext&, FastFields&);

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
