#include "core/daystep.hpp"

#include <array>
#include <cassert>
#include <cstdint>
#include <initializer_list>

#include "core/arith.hpp"
#include "core/fast_fields.hpp"

namespace fornaval {

namespace {

using enum BoardField;

// The record's own differences never fail the day: the step has already checked every
// total it wrote, and a difference of two of them is only ever meaningless, not fatal.
Money increase(Money now, Money before) {
    return Money::fromCount(static_cast<std::int64_t>(static_cast<std::uint64_t>(now.count()) -
                                                      static_cast<std::uint64_t>(before.count())));
}

// Zeros are written as the number 0, whose text is "0": a store that keeps values need
// not read the text back. A quantity the step has just written is taken as it wrote it,
// which is what its text reads back as. The loops over the stock points are unrolled, so
// that each field read or written is one fixed place to a store compiled in.
template <class Store>
class DayStep {
public:
    DayStep(GameContext& game, Store& fields) : g_(game), f_(fields), mark_(game.decimalMark()) {
        assert(static_cast<const Fields*>(&fields) == &game.fields());
    }

    void run() {
        const Quantity day = q(giorno);
        if (day >= kLastDay) {
            g_.services().showMessage(kSimulationOver);
            return;
        }
        rec_.parameters = g_.beginDay();
        rec_.day = qadd(day, 1);
        f_.setQuantity(giorno, rec_.day);
#pragma GCC unroll 4
        for (Node n : {Node::N1, Node::N2, Node::N3, Node::M}) countDown(n);
#pragma GCC unroll 4
        for (Node n : kShops) dispatchToShop(n);
        orderFromFactory();
        demand();
        sales();
        stockAndSalesTotals();
        revenueAndPurchases();
        orderCostTotal();
        holdingCosts();
        profit();
        tripIndicators();
        g_.recordDay(rec_);
    }

private:
    Quantity q(BoardField b) const { return f_.quantity(b); }
    Quantity q(ParamField p) const { return f_.quantity(p); }
    Money m(BoardField b) const { return f_.money(b, mark_); }
    Money m(ParamField p) const { return f_.money(p, mark_); }

    void deliver(Node n) {
        const NodeInfo& node = info(n);
        const Quantity stock = q(node.stock);
        const Quantity pieces = q(node.onTheWay);
        f_.setQuantity(node.stock, qadd(stock, pieces));
        f_.setQuantity(node.onTheWay, 0);
        rec_.node(n).arrived += pieces;
    }

    void countDown(Node n) {
        const NodeInfo& node = info(n);
        NodeDay& r = rec_.node(n);
        const Quantity left = q(node.daysLeft);
        r.daysLeft = left;
        if (left <= 0) return;
        r.daysLeft = left - 1;
        f_.setQuantity(node.daysLeft, r.daysLeft);
        if (r.daysLeft == 0) deliver(n);
    }

    // The pieces are already written as on the way. A trip of one day or less would
    // never count down, so such a shipment arrives on the day it leaves.
    void startTrip(Node n) {
        const NodeInfo& node = info(n);
        NodeDay& r = rec_.node(n);
        r.tripStarted = true;
        const Quantity left = qsub(q(node.trip), 1);
        if (left > 0) {
            f_.setQuantity(node.daysLeft, left);
            r.daysLeft = left;
            return;
        }
        deliver(n);
        f_.setQuantity(node.daysLeft, 0);
        r.daysLeft = 0;
    }

    void bookOrder(Node n) {
        const NodeInfo& node = info(n);
        NodeDay& r = rec_.node(n);
        const Money booked = m(node.orderCost);
        r.orderCost = m(node.costPerOrder);
        r.orderCostTotal = booked + r.orderCost;
        f_.setMoney(node.orderCost, r.orderCostTotal, mark_);
    }

    // A dispatch writes the node's slot whatever it held: pieces still travelling there
    // never arrive. The slot always holds a number the step itself wrote.
    void noteReplaced(Node n) {
        NodeDay& r = rec_.node(n);
        if (r.daysLeft > 0) r.wipedOut = q(info(n).onTheWay);
    }

    void dispatchToShop(Node n) {
        const NodeInfo& shop = info(n);
        NodeDay& r = rec_.node(n);
        const Quantity order = q(shop.order);
        if (order <= 0) return;
        r.ordered = order;
        noteReplaced(n);
        const Quantity left = qsub(q(Pos_M), order);
        f_.setQuantity(Pos_M, left);
        if (left > 0) {
            r.shipped = order;
            f_.copyText(shop.order, shop.onTheWay);
            startTrip(n);
            bookOrder(n);
        } else {
            // The warehouse ships what it had; the rest of the order is lost.
            r.shipped = qadd(order, left);
            f_.setQuantity(Pos_M, 0);
            f_.setQuantity(shop.onTheWay, r.shipped);
            if (r.shipped != 0) {
                startTrip(n);
                bookOrder(n);
            } else {
                f_.setQuantity(shop.daysLeft, 0);
                r.daysLeft = 0;
            }
            rec_.unshipped += order - r.shipped;
        }
        f_.setQuantity(shop.order, 0);
    }

    void orderFromFactory() {
        const Quantity order = q(ordine_M);
        if (order <= 0) return;
        NodeDay& r = rec_.node(Node::M);
        r.ordered = order;
        r.shipped = order;
        noteReplaced(Node::M);
        f_.setQuantity(Ven_F, qadd(q(Ven_F), order));
        f_.copyText(ordine_M, inv_M);
        startTrip(Node::M);
        bookOrder(Node::M);
        f_.setQuantity(ordine_M, 0);
    }

    void demand() {
        if (f_.textIs(ParamField::TipoVendite, "casuali")) g_.reseedFromClock();
        rec_.seed = g_.seed();
#pragma GCC unroll 4
        for (Node n : kShops) {
            // A negative maximum gives no demand; the draw still advances the sequence.
            const std::int64_t range = static_cast<std::int64_t>(q(ParamField::venditemax)) + 1;
            const auto drawn = static_cast<Quantity>(g_.draw(range < 0 ? 0u : static_cast<std::uint32_t>(range)));
            f_.setQuantity(info(n).demand, drawn);
            rec_.node(n).demand = drawn;
        }
    }

    void sales() {
#pragma GCC unroll 4
        for (std::size_t i = 0; i < kShops.size(); ++i) {
            const NodeInfo& shop = info(kShops[i]);
            NodeDay& r = rec_.node(kShops[i]);
            const Quantity stock = q(shop.stock);
            const Quantity left = qsub(stock, r.demand);
            f_.setQuantity(shop.stock, left);
            r.sold = r.demand;
            if (left <= 0) {
                // Demand the stock cannot serve is lost.
                r.sold = qadd(r.demand, left);
                f_.setQuantity(shop.stock, 0);
            }
            r.lost = static_cast<std::int64_t>(r.demand) - r.sold;
        }
    }

    void stockAndSalesTotals() {
        const Quantity first = q(Pos_N1);
        f_.setQuantity(Pos_TN, qadd(qadd(first, q(Pos_N2)), q(Pos_N3)));
        // Each partial sum is written, as an overflow leaves the ones before it.
        Quantity total = 0;
        f_.setQuantity(Ven_TN, total);
#pragma GCC unroll 4
        for (std::size_t i = 0; i < kShops.size(); ++i) {
            total = qadd(total, rec_.node(kShops[i]).sold);
            f_.setQuantity(Ven_TN, total);
        }
    }

    // account := nearest(account + pieces x price), the product formed first. Keeps
    // today's amount and the new total in the record.
    void bookSale(BoardField account, Quantity pieces, ParamField priceField, Money& price, Money& today,
                  Money& total) {
        const Money old = m(account);
        price = m(priceField);
        total = nearestCount(fp::formula([&](auto op) {
            const double amount = op.mul(static_cast<double>(pieces), countAsNumber(price));
            return op.add(countAsNumber(old), amount);
        }));
        today = increase(total, old);
        f_.setMoney(account, total, mark_);
    }

    // Reads the accounts in the given order and writes their sum into total.
    Money sum(BoardField total, std::initializer_list<BoardField> accounts, Money NodeDay::*kept) {
        Money s;
        std::size_t i = 0;
#pragma GCC unroll 4
        for (BoardField a : accounts) {
            const Money v = m(a);
            if (kept) rec_.nodes[i++].*kept = v;
            s += v;
        }
        f_.setMoney(total, s, mark_);
        return s;
    }

    void revenueAndPurchases() {
#pragma GCC unroll 4
        for (std::size_t i = 0; i < kShops.size(); ++i) {
            NodeDay& r = rec_.node(kShops[i]);
            bookSale(info(kShops[i]).revenue, r.sold, ParamField::R_pezzo, rec_.price, r.revenue, r.revenueTotal);
        }
        rec_.totals.revenue = sum(Ric_TN, {Ric_N1, Ric_N2, Ric_N3}, nullptr);
#pragma GCC unroll 4
        for (std::size_t i = 0; i < kShops.size(); ++i) {
            NodeDay& r = rec_.node(kShops[i]);
            bookSale(info(kShops[i]).purchase, r.sold, ParamField::C_pezzo_N, rec_.pieceCost, r.purchase,
                     r.purchaseTotal);
        }
        rec_.totals.purchase = sum(Acq_TN, {Acq_N1, Acq_N2, Acq_N3}, nullptr);
    }

    void orderCostTotal() {
        // Node order: warehouse first, as the total reads them.
        rec_.totals.orderCost = sum(Ord_TN, {Ord_M, Ord_N1, Ord_N2, Ord_N3}, &NodeDay::orderCostTotal);
    }

    // cost := nearest((cost x 10000 + pieces x rate x value / anno) / 10000), on counts,
    // so the rounding to the ten-thousandth accumulates day by day.
    void holdingCosts() {
#pragma GCC unroll 4
        for (Node n : {Node::N1, Node::N2, Node::N3, Node::M}) {
            const NodeInfo& node = info(n);
            NodeDay& r = rec_.node(n);
            const Money old = m(node.holdingCost);
            const Money rate = m(node.holdingRate);
            const Money value = m(node.pieceValue);
            r.onTheWay = q(node.onTheWay);
            r.stock = q(node.stock);
            const Quantity days = q(ParamField::anno);
            const Quantity pieces = qadd(r.onTheWay, r.stock);
            r.holdingTotal = nearestCount(fp::formula([&](auto op) {
                double add = op.mul(static_cast<double>(pieces), countAsNumber(rate));
                add = op.mul(add, countAsNumber(value));
                add = op.div(add, static_cast<double>(days));
                const double total = op.add(op.mul(countAsNumber(old), kMoneyOneAsNumber), add);
                return op.div(total, kMoneyOneAsNumber);
            }));
            r.holding = increase(r.holdingTotal, old);
            f_.setMoney(node.holdingCost, r.holdingTotal, mark_);
        }
        rec_.totals.holding = sum(Mant_TN, {Mant_N1, Mant_N2, Mant_N3, Mant_M}, nullptr);
    }

    void profit() {
        Money p = m(Ric_TN);
        p -= m(Acq_TN);
        p -= m(Ord_TN);
        p -= m(Mant_TN);
        rec_.profit = p;
        f_.setProfit(Profitto, p, mark_);
    }

    void tripIndicators() {
#pragma GCC unroll 4
        for (Node n : kNodes) {
            const NodeInfo& route = info(n);
            if (f_.textIs(route.daysLeft, "0") && f_.textIs(route.onTheWay, "0")) {
                f_.setBarPosition(n, 0);
            } else {
                const Quantity trip = q(route.trip);
                f_.setBarPosition(n, qadd(qsub(trip, q(route.daysLeft)), 1));
            }
        }
#pragma GCC unroll 4
        for (Node n : kNodes) {
            const NodeInfo& route = info(n);
            const std::int64_t position = f_.barPosition(n);
            const Quantity trip = q(route.trip);
            std::int64_t left = route.offset;
            if (trip != 0) {
                const double span = static_cast<double>(f_.barWidth(n) - f_.truckWidth(n));
                const std::int64_t step = truncation(fp::div(span, static_cast<double>(trip)));
                left += position * step;
            }
            if (left < INT32_MIN || left > INT32_MAX) fail(kArithmeticOverflow);
            f_.setTruckLeft(n, static_cast<int>(left));
        }
    }

    GameContext& g_;
    Store& f_;
    const char mark_;
    DayRecord rec_;
};

}  // namespace

template <class Store>
void dayStep(GameContext& game, Store& fields) {
    DayStep<Store>(game, fields).run();
}
template void dayStep<Fields>(GameContext&, Fields&);
template void dayStep<FastFields>(GameContext&, FastFields&);

}  // namespace fornaval
