#include <array>

#include "core/arith.hpp"
#include "planning/planning.hpp"
#include "core/value.hpp"

namespace fornaval {

namespace {

struct OrderCosts {
    ParamField perOrder, rate, value;
    double demandFactor;  // the warehouse serves three shops
    BoardField result;
};

constexpr OrderCosts kWarehouse = {ParamField::C_ordine_M, ParamField::C_scorte_M, ParamField::C_pezzo_M, 3.0, BoardField::Qm_M};
constexpr OrderCosts kShop = {ParamField::C_ordine_N, ParamField::C_scorte_N, ParamField::C_pezzo_N, 1.0, BoardField::Qm_N};

Money money(const Fields& f, ParamField d) { return toMoney(f.text(d)); }

// Q = whole part of sqrt(2 x S x demand / H), with the daily holding cost per piece
// H = rate x value / anno truncated to four decimals at each step.
void economicOrderQuantity(Fields& f, const OrderCosts& c, double meanDemand) {
    const Money perOrder = money(f, c.perOrder);
    const Money rate = money(f, c.rate);
    const Money value = money(f, c.value);
    const Money days = money(f, ParamField::anno);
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
    static constexpr std::array<std::pair<ParamField, BoardField>, 6> kCopies = {{
        {ParamField::Viaggio_M, BoardField::Viaggio_M},
        {ParamField::viaggio_N, BoardField::viaggio_N},
        {ParamField::Pos_M, BoardField::Pos_M},
        {ParamField::Pos_N1, BoardField::Pos_N1},
        {ParamField::Pos_N2, BoardField::Pos_N2},
        {ParamField::Pos_N3, BoardField::Pos_N3},
    }};
    for (const auto& [from, to] : kCopies) f.setText(to, f.text(from));

    Money started = 0;
    for (ParamField stock : {ParamField::Pos_M, ParamField::Pos_N1, ParamField::Pos_N2, ParamField::Pos_N3}) started = madd(started, money(f, stock));
    f.setText(BoardField::Ven_F, moneyText(started));

    // A shop's daily demand is drawn evenly from 0 to venditemax: its mean is half.
    const double meanDemand = countAsNumber(money(f, ParamField::venditemax)) / 20000.0;
    economicOrderQuantity(f, kWarehouse, meanDemand);
    economicOrderQuantity(f, kShop, meanDemand);

    services.closeParameters();
}

}  // namespace fornaval
