#include <array>

#include "arith.hpp"
#include "planning.hpp"
#include "value.hpp"

namespace fornaval {

namespace {

struct ShopOrder {
    B stock, onTheWay, order;
};

constexpr std::array<ShopOrder, 3> kShops = {{
    {B::Pos_N1, B::inv_N1, B::ordine_N1},
    {B::Pos_N2, B::inv_N2, B::ordine_N2},
    {B::Pos_N3, B::inv_N3, B::ordine_N3},
}};

// Each test reads its fields only when the tests before it have held, so a bad text
// in a field that no test reaches never fails.
class Suggestion {
public:
    explicit Suggestion(Fields& f) : f_(f) {}

    void run() {
        if (warehouseLow() && nothingOnTheWay(B::inv_M) && beforeWarehouseHorizon())
            f_.setText(B::ordine_M, f_.text(B::Qm_M));
        if (warehouseLow() && nothingOnTheWay(B::inv_M) && finalPhase() && beforeWarehouseHorizon())
            f_.setText(B::ordine_M, finalPhaseOrder());
        for (const ShopOrder& s : kShops) {
            if (shopLow(s.stock) && nothingOnTheWay(s.onTheWay) && beforeShopHorizon())
                f_.setText(s.order, f_.text(B::Qm_N));
        }
    }

private:
    Money m(B b) const { return toMoney(f_.text(b)); }
    Money m(D d) const { return toMoney(f_.text(d)); }
    Quantity q(B b) const { return toQuantity(f_.text(b)); }
    Quantity q(D d) const { return toQuantity(f_.text(d)); }

    bool nothingOnTheWay(B b) const { return f_.text(b) == "0"; }

    // The warehouse serves three shops, so it reorders at three times the safety stock.
    bool warehouseLow() const {
        const Money stock = m(B::Pos_M);
        return fp::mul(countAsNumber(m(D::ScortaSicurezza)), 3.0) >= countAsNumber(stock);
    }

    // durata - Viaggio_M - viaggio_N - viaggio_N / 2 >= giorno, the half not rounded.
    bool beforeWarehouseHorizon() const {
        const Money day = m(B::giorno);
        const Money length = m(D::durata);
        const Money toWarehouse = m(B::Viaggio_M);
        const Money toShop = m(B::viaggio_N);
        const double whole = countAsNumber(msub(msub(length, toWarehouse), toShop));
        const double bound = fp::sub(whole, fp::div(countAsNumber(m(B::viaggio_N)), 2.0));
        return bound >= countAsNumber(day);
    }

    bool shopLow(B stock) const {
        const Money held = m(stock);
        return held <= m(D::ScortaSicurezza);
    }

    // A whole multiple of the shop quantity.
    std::string finalPhaseOrder() const {
        const Quantity lot = q(B::Qm_N);
        return quantityText(qmul(lot, q(D::moltiplicatore)));
    }

    bool finalPhase() const {
        const Money day = m(B::giorno);
        const Money length = m(D::durata);
        return day >= moneyProduct(length, m(D::riduzione));
    }

    bool beforeShopHorizon() const {
        const Money day = m(B::giorno);
        const Money length = m(D::durata);
        return day <= msub(msub(length, m(B::viaggio_N)), kMoneyOne);
    }

    Fields& f_;
};

}  // namespace

void suggestOrders(Fields& f) { Suggestion(f).run(); }

}  // namespace fornaval
