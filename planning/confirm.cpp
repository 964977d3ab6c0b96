#include <array>

#include "arith.hpp"
#include "planning.hpp"
#include "value.hpp"

namespace fornaval {

namespace {

struct OrderCosts {
    D perOrder, rate, value;
    double demandFactor;  // the warehouse serves three shops
    B result;
};

constexpr OrderCosts kWarehouse = {D::C_ordine_M, D::C_scorte_M, D::C_pezzo_M, 3.0, B::Qm_M};
constexpr OrderCosts kShop = {D::C_ordine_N, D::C_scorte_N, D::C_pezzo_N, 1.0, B::Qm_N};

Money money(const Fields& f, D d) { return toMoney(f.text(d)); }

// Q = whole part of sqrt(2 x S x demand / H), with the daily holding cost per piece
// H = rate x value / anno truncated to four decimals at each step.
void economicOrderQuantity(Fields& f, const OrderCosts& c, double meanDemand) {
    const Money perOrder = money(f, c.perOrder);
    const Money rate = money(f, c.rate);
    const Money value = money(f, c.value);
    const Money days = money(f, D::anno);
    const Money daily = moneyQuotient(moneyProduct(rate, value), days);

    double x = fp::mul(countAsNumber(perOrder), 2.0);
    x = fp::mul(x, meanDemand);
    x = fp::mul(x, c.demandFactor);
    x = fp::div(x, countAsNumber(daily));
    const double q = wholePart(fp::sqrt(x));
    f.setText(c.result, moneyText(nearestCount(fp::mul(q, 10000.0))));
}

}  // namespace

void confirmParameters(Fields& f, Services& services) {
    static constexpr std::array<std::pair<D, B>, 6> kCopies = {{
        {D::Viaggio_M, B::Viaggio_M},
        {D::viaggio_N, B::viaggio_N},
        {D::Pos_M, B::Pos_M},
        {D::Pos_N1, B::Pos_N1},
        {D::Pos_N2, B::Pos_N2},
        {D::Pos_N3, B::Pos_N3},
    }};
    for (const auto& [from, to] : kCopies) f.setText(to, f.text(from));

    Money started = 0;
    for (D stock : {D::Pos_M, D::Pos_N1, D::Pos_N2, D::Pos_N3}) started = madd(started, money(f, stock));
    f.setText(B::Ven_F, moneyText(started));

    // A shop's daily demand is drawn evenly from 0 to venditemax: its mean is half.
    const double meanDemand = countAsNumber(money(f, D::venditemax)) / 20000.0;
    economicOrderQuantity(f, kWarehouse, meanDemand);
    economicOrderQuantity(f, kShop, meanDemand);

    services.closeParameters();
}

}  // namespace fornaval
