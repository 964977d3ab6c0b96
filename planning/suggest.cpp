#include <array>

#include "core/arith.hpp"
#include "planning/planning.hpp"
#include "core/value.hpp"

namespace fornaval {

namespace {

struct ShopOrder {
    BoardField stock, onTheWay, order;
};

constexpr std::array<ShopOrder, 3> kShops = {{
    {BoardField::Pos_N1, BoardField::inv_N1, BoardField::ordine_N1},
    {BoardField::Pos_N2, BoardField::inv_N2, BoardField::ordine_N2},
    {BoardField::Pos_N3, BoardField::inv_N3, BoardField::ordine_N3},
}};

// Each test reads its fields only when the tests before it have held, so a bad text
// in a field that no test reaches never fails.
class Suggestion {
public:
    explicit Suggestion(Fields& f) : f_(f) {}

    void run() {
        if (warehouseLow() && nothingOnTheWay(BoardField::inv_M) && beforeWarehouseHorizon())
            f_.setText(BoardField::ordine_M, f_.text(BoardField::Qm_M));
        if (warehouseLow() && nothingOnTheWay(BoardField::inv_M) && finalPhase() && beforeWarehouseHorizon())
            f_.setText(BoardField::ordine_M, finalPhaseOrder());
        for (const ShopOrder& s : kShops) {
            if (shopLow(s.stock) && nothingOnTheWay(s.onTheWay) && beforeShopHorizon())
                f_.setText(s.order, f_.text(BoardField::Qm_N));
        }
    }

private:
    Money m(BoardField b) const { return toMoney(f_.text(b)); }
    Money m(ParamField d) const { return toMoney(f_.text(d)); }
    Quantity q(BoardField b) const { return toQuantity(f_.text(b)); }
    Quantity q(ParamField d) const { return toQuantity(f_.text(d)); }

    bool nothingOnTheWay(BoardField b) const { return f_.text(b) == "0"; }

    // The warehouse serves three shops, so it reorders at three times the safety stock.
    bool warehouseLow() const {
        const Money stock = m(BoardField::Pos_M);
        return fp::mul(countAsNumber(m(ParamField::ScortaSicurezza)), 3.0) >= countAsNumber(stock);
    }

    // durata - Viaggio_M - viaggio_N - viaggio_N / 2 >= giorno, the half not rounded.
    bool beforeWarehouseHorizon() const {
        const Money day = m(BoardField::giorno);
        const Money length = m(ParamField::durata);
        const Money toWarehouse = m(BoardField::Viaggio_M);
        const Money toShop = m(BoardField::viaggio_N);
        const double whole = countAsNumber(msub(msub(length, toWarehouse), toShop));
        const double bound = fp::sub(whole, fp::div(countAsNumber(m(BoardField::viaggio_N)), 2.0));
        return bound >= countAsNumber(day);
    }

    bool shopLow(BoardField stock) const {
        const Money held = m(stock);
        return held <= m(ParamField::ScortaSicurezza);
    }

    // A whole multiple of the shop quantity.
    std::string finalPhaseOrder() const {
        const Quantity lot = q(BoardField::Qm_N);
        return quantityText(qmul(lot, q(ParamField::moltiplicatore)));
    }

    bool finalPhase() const {
        const Money day = m(BoardField::giorno);
        const Money length = m(ParamField::durata);
        return day >= moneyProduct(length, m(ParamField::riduzione));
    }

    bool beforeShopHorizon() const {
        const Money day = m(BoardField::giorno);
        const Money length = m(ParamField::durata);
        return day <= msub(msub(length, m(BoardField::viaggio_N)), kMoneyOne);
    }

    Fields& f_;
};

}  // namespace

void suggestOrders(Fields& f) { Suggestion(f).run(); }

}  // namespace fornaval
