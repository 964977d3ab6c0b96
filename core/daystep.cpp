#include "core/daystep.hpp"

#include <array>
#include <cstdint>
#include <initializer_list>

#include "core/arith.hpp"
#include "core/random.hpp"
#include "core/value.hpp"

namespace fornaval {

namespace {

// A stock point in its roles for arrivals and dispatches.
struct Node {
    BoardField stock, onTheWay, daysLeft, trip, order, orderCost;
    ParamField costPerOrder;
};

constexpr std::array<Node, 3> kShops = {{
    {BoardField::Pos_N1, BoardField::inv_N1, BoardField::gg_N1, BoardField::viaggio_N, BoardField::ordine_N1, BoardField::Ord_N1, ParamField::C_ordine_N},
    {BoardField::Pos_N2, BoardField::inv_N2, BoardField::gg_N2, BoardField::viaggio_N, BoardField::ordine_N2, BoardField::Ord_N2, ParamField::C_ordine_N},
    {BoardField::Pos_N3, BoardField::inv_N3, BoardField::gg_N3, BoardField::viaggio_N, BoardField::ordine_N3, BoardField::Ord_N3, ParamField::C_ordine_N},
}};
constexpr Node kWarehouse = {BoardField::Pos_M,    BoardField::inv_M, BoardField::gg_M,        BoardField::Viaggio_M,
                             BoardField::ordine_M, BoardField::Ord_M, ParamField::C_ordine_M};

// A shop in its roles for demand and sales.
struct Shop {
    BoardField stock, demand, revenue, purchase;
};

constexpr std::array<Shop, 3> kSales = {{
    {BoardField::Pos_N1, BoardField::Ven_N1, BoardField::Ric_N1, BoardField::Acq_N1},
    {BoardField::Pos_N2, BoardField::Ven_N2, BoardField::Ric_N2, BoardField::Acq_N2},
    {BoardField::Pos_N3, BoardField::Ven_N3, BoardField::Ric_N3, BoardField::Acq_N3},
}};

// A node in its roles for the holding cost.
struct Holding {
    BoardField cost;
    ParamField rate, value;
    BoardField onTheWay, stock;
};

constexpr std::array<Holding, 4> kHolding = {{
    {BoardField::Mant_N1, ParamField::C_scorte_N, ParamField::C_pezzo_N, BoardField::inv_N1, BoardField::Pos_N1},
    {BoardField::Mant_N2, ParamField::C_scorte_N, ParamField::C_pezzo_N, BoardField::inv_N2, BoardField::Pos_N2},
    {BoardField::Mant_N3, ParamField::C_scorte_N, ParamField::C_pezzo_N, BoardField::inv_N3, BoardField::Pos_N3},
    {BoardField::Mant_M, ParamField::C_scorte_M, ParamField::C_pezzo_M, BoardField::inv_M, BoardField::Pos_M},
}};

constexpr std::array<Route, 4> kRoutes = {Route::M, Route::N1, Route::N2, Route::N3};

class DayStep {
public:
    DayStep(Fields& f, Services& services) : f_(f), services_(services) {}

    void run() {
        const Quantity day = q(BoardField::giorno);
        if (day >= kLastDay) {
            services_.showMessage(kSimulationOver);
            return;
        }
        put(BoardField::giorno, qadd(day, 1));
        arrivals();
        for (const Node& shop : kShops) dispatchToShop(shop);
        orderFromFactory();
        demand();
        sales();
        stockAndSalesTotals();
        revenueAndPurchases();
        putMoney(BoardField::Ord_TN, sum({BoardField::Ord_M, BoardField::Ord_N1, BoardField::Ord_N2, BoardField::Ord_N3}));
        holdingCosts();
        profit();
        tripIndicators();
    }

private:
    Quantity q(BoardField b) const { return toQuantity(f_.text(b)); }
    Quantity q(ParamField d) const { return toQuantity(f_.text(d)); }
    Money m(BoardField b) const { return toMoney(f_.text(b)); }
    Money m(ParamField d) const { return toMoney(f_.text(d)); }
    void put(BoardField b, Quantity v) { f_.setText(b, quantityText(v)); }
    void putMoney(BoardField b, Money v) { f_.setText(b, moneyText(v)); }
    bool isZeroText(BoardField b) const { return f_.text(b) == "0"; }

    // Operands are read left to right: which text fails first is part of the behaviour.
    Quantity plus(BoardField a, BoardField b) const {
        const Quantity first = q(a);
        return qadd(first, q(b));
    }

    void deliver(const Node& n) {
        put(n.stock, plus(n.stock, n.onTheWay));
        f_.setText(n.onTheWay, "0");
    }

    void arrivals() {
        for (const Node* n : {&kShops[0], &kShops[1], &kShops[2], &kWarehouse}) {
            const Quantity left = q(n->daysLeft);
            if (left <= 0) continue;
            put(n->daysLeft, left - 1);
            if (q(n->daysLeft) == 0) deliver(*n);
        }
    }

    // The pieces are already written as on the way. A trip of one day or less would
    // never count down, so such a shipment arrives on the day it leaves.
    void startTrip(const Node& n) {
        const Quantity left = qsub(q(n.trip), 1);
        if (left > 0) {
            put(n.daysLeft, left);
            return;
        }
        deliver(n);
        f_.setText(n.daysLeft, "0");
    }

    void bookOrder(const Node& n) {
        const Money booked = m(n.orderCost);
        putMoney(n.orderCost, madd(booked, m(n.costPerOrder)));
    }

    void dispatchToShop(const Node& shop) {
        const Quantity order = q(shop.order);
        if (order <= 0) return;
        put(BoardField::Pos_M, qsub(q(BoardField::Pos_M), order));
        const Quantity left = q(BoardField::Pos_M);
        if (left > 0) {
            f_.setText(shop.onTheWay, f_.text(shop.order));
            startTrip(shop);
            bookOrder(shop);
        } else {
            // The warehouse ships what it had; the rest of the order is lost.
            const Quantity shipped = qadd(order, left);
            f_.setText(BoardField::Pos_M, "0");
            put(shop.onTheWay, shipped);
            if (shipped != 0) {
                startTrip(shop);
                bookOrder(shop);
            } else {
                f_.setText(shop.daysLeft, "0");
            }
        }
        f_.setText(shop.order, "0");
    }

    void orderFromFactory() {
        const Quantity order = q(BoardField::ordine_M);
        if (order <= 0) return;
        put(BoardField::Ven_F, qadd(q(BoardField::Ven_F), order));
        f_.setText(BoardField::inv_M, f_.text(BoardField::ordine_M));
        startTrip(kWarehouse);
        bookOrder(kWarehouse);
        f_.setText(BoardField::ordine_M, "0");
    }

    void demand() {
        if (f_.text(ParamField::TipoVendite) == "casuali") random::reseedFromClock();
        for (const Shop& s : kSales) {
            // A negative maximum gives no demand; the draw still advances the sequence.
            const std::int64_t range = static_cast<std::int64_t>(q(ParamField::venditemax)) + 1;
            const std::uint32_t drawn = random::draw(range < 0 ? 0u : static_cast<std::uint32_t>(range));
            put(s.demand, static_cast<Quantity>(drawn));
        }
    }

    void sales() {
        for (std::size_t i = 0; i < kSales.size(); ++i) {
            const Shop& s = kSales[i];
            const Quantity stock = q(s.stock);
            put(s.stock, qsub(stock, q(s.demand)));
            const Quantity left = q(s.stock);
            if (left <= 0) {
                // Demand the stock cannot serve is lost.
                short_[i] = qadd(q(s.demand), left);
                f_.setText(s.stock, "0");
            }
        }
    }

    // The pieces shop i really sold today.
    Quantity sold(std::size_t i) const {
        const Shop& s = kSales[i];
        return q(s.stock) <= 0 ? short_[i] : q(s.demand);
    }

    // account := nearest(account + pieces x price), the product formed first.
    void bookSale(BoardField account, Quantity pieces, ParamField price) {
        const Money old = m(account);
        const double amount = fp::mul(static_cast<double>(pieces), countAsNumber(m(price)));
        putMoney(account, nearestCount(fp::add(countAsNumber(old), amount)));
    }

    Money sum(std::initializer_list<BoardField> accounts) const {
        Money total = 0;
        for (BoardField a : accounts) total = madd(total, m(a));
        return total;
    }

    void stockAndSalesTotals() {
        put(BoardField::Pos_TN, qadd(plus(BoardField::Pos_N1, BoardField::Pos_N2), q(BoardField::Pos_N3)));
        f_.setText(BoardField::Ven_TN, "0");
        for (std::size_t i = 0; i < kSales.size(); ++i) {
            const Quantity pieces = sold(i);
            put(BoardField::Ven_TN, qadd(q(BoardField::Ven_TN), pieces));
        }
    }

    void revenueAndPurchases() {
        for (std::size_t i = 0; i < kSales.size(); ++i) bookSale(kSales[i].revenue, sold(i), ParamField::R_pezzo);
        putMoney(BoardField::Ric_TN, sum({BoardField::Ric_N1, BoardField::Ric_N2, BoardField::Ric_N3}));
        for (std::size_t i = 0; i < kSales.size(); ++i) bookSale(kSales[i].purchase, sold(i), ParamField::C_pezzo_N);
        putMoney(BoardField::Acq_TN, sum({BoardField::Acq_N1, BoardField::Acq_N2, BoardField::Acq_N3}));
    }

    // cost := nearest((cost x 10000 + pieces x rate x value / anno) / 10000), on counts,
    // so the rounding to the ten-thousandth accumulates day by day.
    void holdingCosts() {
        for (const Holding& h : kHolding) {
            const Money old = m(h.cost);
            const Money rate = m(h.rate);
            const Money value = m(h.value);
            const Quantity onTheWay = q(h.onTheWay);
            const Quantity stock = q(h.stock);
            const Quantity days = q(ParamField::anno);
            double add = fp::mul(static_cast<double>(qadd(onTheWay, stock)), countAsNumber(rate));
            add = fp::mul(add, countAsNumber(value));
            add = fp::div(add, static_cast<double>(days));
            const double total = fp::add(fp::mul(countAsNumber(old), 10000.0), add);
            putMoney(h.cost, nearestCount(fp::div(total, 10000.0)));
        }
        putMoney(BoardField::Mant_TN, sum({BoardField::Mant_N1, BoardField::Mant_N2, BoardField::Mant_N3, BoardField::Mant_M}));
    }

    void profit() {
        Money p = m(BoardField::Ric_TN);
        p = msub(p, m(BoardField::Acq_TN));
        p = msub(p, m(BoardField::Ord_TN));
        p = msub(p, m(BoardField::Mant_TN));
        f_.setText(BoardField::Profitto, profitText(p));
    }

    void tripIndicators() {
        for (Route r : kRoutes) {
            const RouteInfo& route = info(r);
            if (isZeroText(route.daysLeft) && isZeroText(route.onTheWay)) {
                f_.setBarPosition(r, 0);
            } else {
                const Quantity trip = q(route.trip);
                f_.setBarPosition(r, qadd(qsub(trip, q(route.daysLeft)), 1));
            }
        }
        for (Route r : kRoutes) {
            const RouteInfo& route = info(r);
            const std::int64_t position = f_.barPosition(r);
            const Quantity trip = q(route.trip);
            std::int64_t left = route.offset;
            if (trip != 0) {
                const double span = static_cast<double>(f_.barWidth(r) - f_.truckWidth(r));
                const std::int64_t step = truncation(fp::div(span, static_cast<double>(trip)));
                left += position * step;
            }
            if (left < INT32_MIN || left > INT32_MAX) fail(kArithmeticOverflow);
            f_.setTruckLeft(r, static_cast<int>(left));
        }
    }

    Fields& f_;
    Services& services_;
    std::array<Quantity, 3> short_{};  // sold by a shop whose stock ran out today
};

}  // namespace

void dayStep(Fields& f, Services& services) { DayStep(f, services).run(); }

}  // namespace fornaval
