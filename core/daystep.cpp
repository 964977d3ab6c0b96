#include "daystep.hpp"

#include <array>
#include <cstdint>
#include <initializer_list>

#include "arith.hpp"
#include "random.hpp"
#include "value.hpp"

namespace fornaval {

namespace {

// A stock point in its roles for arrivals and dispatches.
struct Node {
    B stock, onTheWay, daysLeft, trip, order, orderCost;
    D costPerOrder;
};

constexpr std::array<Node, 3> kShops = {{
    {B::Pos_N1, B::inv_N1, B::gg_N1, B::viaggio_N, B::ordine_N1, B::Ord_N1, D::C_ordine_N},
    {B::Pos_N2, B::inv_N2, B::gg_N2, B::viaggio_N, B::ordine_N2, B::Ord_N2, D::C_ordine_N},
    {B::Pos_N3, B::inv_N3, B::gg_N3, B::viaggio_N, B::ordine_N3, B::Ord_N3, D::C_ordine_N},
}};
constexpr Node kWarehouse = {B::Pos_M,    B::inv_M, B::gg_M,        B::Viaggio_M,
                             B::ordine_M, B::Ord_M, D::C_ordine_M};

// A shop in its roles for demand and sales.
struct Shop {
    B stock, demand, revenue, purchase;
};

constexpr std::array<Shop, 3> kSales = {{
    {B::Pos_N1, B::Ven_N1, B::Ric_N1, B::Acq_N1},
    {B::Pos_N2, B::Ven_N2, B::Ric_N2, B::Acq_N2},
    {B::Pos_N3, B::Ven_N3, B::Ric_N3, B::Acq_N3},
}};

// A node in its roles for the holding cost.
struct Holding {
    B cost;
    D rate, value;
    B onTheWay, stock;
};

constexpr std::array<Holding, 4> kHolding = {{
    {B::Mant_N1, D::C_scorte_N, D::C_pezzo_N, B::inv_N1, B::Pos_N1},
    {B::Mant_N2, D::C_scorte_N, D::C_pezzo_N, B::inv_N2, B::Pos_N2},
    {B::Mant_N3, D::C_scorte_N, D::C_pezzo_N, B::inv_N3, B::Pos_N3},
    {B::Mant_M, D::C_scorte_M, D::C_pezzo_M, B::inv_M, B::Pos_M},
}};

constexpr std::array<Route, 4> kRoutes = {Route::M, Route::N1, Route::N2, Route::N3};

class DayStep {
public:
    DayStep(Fields& f, Services& services) : f_(f), services_(services) {}

    void run() {
        const Quantity day = q(B::giorno);
        if (day >= kLastDay) {
            services_.showMessage(kSimulationOver);
            return;
        }
        put(B::giorno, qadd(day, 1));
        arrivals();
        for (const Node& shop : kShops) dispatchToShop(shop);
        orderFromFactory();
        demand();
        sales();
        stockAndSalesTotals();
        revenueAndPurchases();
        putMoney(B::Ord_TN, sum({B::Ord_M, B::Ord_N1, B::Ord_N2, B::Ord_N3}));
        holdingCosts();
        profit();
        tripIndicators();
    }

private:
    Quantity q(B b) const { return toQuantity(f_.text(b)); }
    Quantity q(D d) const { return toQuantity(f_.text(d)); }
    Money m(B b) const { return toMoney(f_.text(b)); }
    Money m(D d) const { return toMoney(f_.text(d)); }
    void put(B b, Quantity v) { f_.setText(b, quantityText(v)); }
    void putMoney(B b, Money v) { f_.setText(b, moneyText(v)); }
    bool isZeroText(B b) const { return f_.text(b) == "0"; }

    // Operands are read left to right: which text fails first is part of the behaviour.
    Quantity plus(B a, B b) const {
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
        put(B::Pos_M, qsub(q(B::Pos_M), order));
        const Quantity left = q(B::Pos_M);
        if (left > 0) {
            f_.setText(shop.onTheWay, f_.text(shop.order));
            startTrip(shop);
            bookOrder(shop);
        } else {
            // The warehouse ships what it had; the rest of the order is lost.
            const Quantity shipped = qadd(order, left);
            f_.setText(B::Pos_M, "0");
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
        const Quantity order = q(B::ordine_M);
        if (order <= 0) return;
        put(B::Ven_F, qadd(q(B::Ven_F), order));
        f_.setText(B::inv_M, f_.text(B::ordine_M));
        startTrip(kWarehouse);
        bookOrder(kWarehouse);
        f_.setText(B::ordine_M, "0");
    }

    void demand() {
        if (f_.text(D::TipoVendite) == "casuali") random::reseedFromClock();
        for (const Shop& s : kSales) {
            // A negative maximum gives no demand; the draw still advances the sequence.
            const std::int64_t range = static_cast<std::int64_t>(q(D::venditemax)) + 1;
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
    void bookSale(B account, Quantity pieces, D price) {
        const Money old = m(account);
        const double amount = fp::mul(static_cast<double>(pieces), countAsNumber(m(price)));
        putMoney(account, nearestCount(fp::add(countAsNumber(old), amount)));
    }

    Money sum(std::initializer_list<B> accounts) const {
        Money total = 0;
        for (B a : accounts) total = madd(total, m(a));
        return total;
    }

    void stockAndSalesTotals() {
        put(B::Pos_TN, qadd(plus(B::Pos_N1, B::Pos_N2), q(B::Pos_N3)));
        f_.setText(B::Ven_TN, "0");
        for (std::size_t i = 0; i < kSales.size(); ++i) {
            const Quantity pieces = sold(i);
            put(B::Ven_TN, qadd(q(B::Ven_TN), pieces));
        }
    }

    void revenueAndPurchases() {
        for (std::size_t i = 0; i < kSales.size(); ++i) bookSale(kSales[i].revenue, sold(i), D::R_pezzo);
        putMoney(B::Ric_TN, sum({B::Ric_N1, B::Ric_N2, B::Ric_N3}));
        for (std::size_t i = 0; i < kSales.size(); ++i) bookSale(kSales[i].purchase, sold(i), D::C_pezzo_N);
        putMoney(B::Acq_TN, sum({B::Acq_N1, B::Acq_N2, B::Acq_N3}));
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
            const Quantity days = q(D::anno);
            double add = fp::mul(static_cast<double>(qadd(onTheWay, stock)), countAsNumber(rate));
            add = fp::mul(add, countAsNumber(value));
            add = fp::div(add, static_cast<double>(days));
            const double total = fp::add(fp::mul(countAsNumber(old), 10000.0), add);
            putMoney(h.cost, nearestCount(fp::div(total, 10000.0)));
        }
        putMoney(B::Mant_TN, sum({B::Mant_N1, B::Mant_N2, B::Mant_N3, B::Mant_M}));
    }

    void profit() {
        Money p = m(B::Ric_TN);
        p = msub(p, m(B::Acq_TN));
        p = msub(p, m(B::Ord_TN));
        p = msub(p, m(B::Mant_TN));
        f_.setText(B::Profitto, profitText(p));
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
