/*
 * Fills the order fields for the coming day by the reorder-point policy. suggestOrders builds a
 * Suggestion over the game's own store and decimal mark and runs it once. run tests the warehouse
 * twice: the first pass copies Qm_M into ordine_M, and the second, in the final phase, writes the
 * final-phase lot over it. It then tests each shop, copying Qm_N into that shop's order field. The
 * figures come from rules.hpp; the Suggestion only reads fields, compares them and writes orders.
 */
#include <cassert>

#include "core/arith.hpp"
#include "core/fast_fields.hpp"
#include "core/value.hpp"
#include "planning/planning.hpp"
#include "planning/rules.hpp"

namespace fornaval {

namespace {

using enum BoardField;

// Each test reads its fields only when the tests before it have held, so a bad text
// in a field that no test reaches never fails.
template <class Store>
class Suggestion {
public:
    Suggestion(GameContext& game, Store& fields) : f_(fields), mark_(game.decimalMark()) {
        assert(static_cast<const Fields*>(&fields) == &game.fields());
    }

    void run() {
        if (warehouseLow() && nothingOnTheWay(inv_M) && beforeWarehouseHorizon()) f_.copyText(Qm_M, ordine_M);
        // This holds only where the test above held, so in the final phase the lot replaces the
        // Qm_M just copied. Each && stops before the fields of later tests are read.
        if (warehouseLow() && nothingOnTheWay(inv_M) && finalPhase() && beforeWarehouseHorizon())
            f_.setQuantity(ordine_M, finalPhaseOrder());
#pragma GCC unroll 4
        for (Node n : kShops) {
            const NodeInfo& shop = info(n);
            if (shopLow(shop.stock) && nothingOnTheWay(shop.onTheWay) && beforeShopHorizon())
                f_.copyText(Qm_N, shop.order);
        }
    }

private:
    Money m(BoardField b) const { return f_.money(b, mark_); }
    Money m(ParamField p) const { return f_.money(p, mark_); }

    // A text comparison: "00" counts as something on the way.
    bool nothingOnTheWay(BoardField b) const { return f_.textIs(b, "0"); }

    bool warehouseLow() const {
        const Money stock = m(Pos_M);
        // Both sides are in counts. With ScortaSicurezza 18 (count 180000) the point is 540000, so
        // a Pos_M of 54 is low and 55 is not.
        return rules::warehouseReorderPoint(m(ParamField::ScortaSicurezza)) >= countAsNumber(stock);
    }

    bool beforeWarehouseHorizon() const {
        const Money day = m(giorno);
        const Money length = m(ParamField::durata);
        const Money toWarehouse = m(Viaggio_M);
        const Money toShop = m(viaggio_N);
        // With durata 200, Viaggio_M 5 and viaggio_N 3 the horizon is 190.5 units, so day 190
        // still orders and day 191 does not.
        return rules::warehouseHorizon(length, toWarehouse, toShop) >= countAsNumber(day);
    }

    bool shopLow(BoardField stock) const {
        const Money held = m(stock);
        // A shop compares against the safety stock itself, not three times it.
        return held <= m(ParamField::ScortaSicurezza);
    }

    Quantity finalPhaseOrder() const {
        const Quantity lot = f_.quantity(Qm_N);
        return rules::finalPhaseOrder(lot, f_.quantity(ParamField::moltiplicatore));
    }

    bool finalPhase() const {
        const Money day = m(giorno);
        const Money length = m(ParamField::durata);
        return day >= rules::finalPhaseStart(length, m(ParamField::riduzione));
    }

    bool beforeShopHorizon() const {
        const Money day = m(giorno);
        const Money length = m(ParamField::durata);
        // With durata 200 and viaggio_N 2, day 197 is the last on which a shop orders.
        return day <= rules::shopHorizon(length, m(viaggio_N));
    }

    Store& f_;
    const char mark_;
};

}  // namespace

template <class Store>
void suggestOrders(GameContext& game, Store& fields) {
    Suggestion<Store>(game, fields).run();
}
template void suggestOrders(GameContext&, Fields&);
template void suggestOrders(GameContext&, FastFields&);

}  // namespace fornaval
