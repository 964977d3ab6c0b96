#pragma once

#include "core/arith.hpp"
#include "core/fields.hpp"

// The figures of the planning aids, each worked out here once, from values already read:
// the confirmation and the suggestion compute with them, and the help shows them. The
// order of the operations is part of each figure, since it fixes the rounding.
namespace fornaval::rules {

// The economic order quantity of a stock point, as "conferma dati" computes it.

// The shops whose demand a stock point serves: the warehouse all three, a shop its own.
constexpr double shopsServed(Node n) { return n == Node::M ? 3.0 : 1.0; }

// A shop's mean daily demand: its demand is drawn evenly from 0 to venditemax.
inline double meanShopDemand(Money maxDemand) { return moneyAsNumber(maxDemand) / 2.0; }

// D: the mean daily demand a stock point serves, in pieces.
inline double meanDemand(Money maxDemand, Node n) { return meanShopDemand(maxDemand) * shopsServed(n); }

// H: the daily holding cost of one piece, rate x value / anno, truncated to four decimals
// at the product and at the quotient.
inline Money dailyHoldingCost(Money rate, Money value, Money year) {
    return moneyQuotient(moneyProduct(rate, value), year);
}

// X = 2 x S x D / H, with S and H as counts: multiplied from left to right (the shop's
// demand, then the shops served) and divided last.
inline double orderQuantityRadicand(Money perOrder, double shopDemand, Node n, Money dailyHolding) {
    double x = fp::mul(countAsNumber(perOrder), 2.0);
    x = fp::mul(x, shopDemand);
    x = fp::mul(x, shopsServed(n));
    return fp::div(x, countAsNumber(dailyHolding));
}

// Q: the whole part of the square root of X, a whole amount.
inline Money orderQuantity(double radicand) {
    return nearestCount(fp::mul(wholePart(fp::sqrt(radicand)), kMoneyOneAsNumber));
}

// The reorder-point policy of the suggestion.

// The warehouse reorders when it holds this many pieces or fewer, as a count: three times
// the safety stock, as it serves three shops.
inline double warehouseReorderPoint(Money safetyStock) { return fp::mul(countAsNumber(safetyStock), 3.0); }

// The last day on which the warehouse orders, as a count: durata - Viaggio_M - viaggio_N
// - viaggio_N / 2, the half not rounded.
inline double warehouseHorizon(Money length, Money toWarehouse, Money toShop) {
    return fp::sub(countAsNumber(length - toWarehouse - toShop), fp::div(countAsNumber(toShop), 2.0));
}

// From this day on the warehouse orders the final-phase lot: durata x riduzione.
inline Money finalPhaseStart(Money length, Money reduction) { return moneyProduct(length, reduction); }

// The final-phase lot: a whole multiple of the shop quantity.
inline Quantity finalPhaseOrder(Quantity shopLot, Quantity multiplier) { return qmul(shopLot, multiplier); }

// The last day on which a shop orders: durata - viaggio_N - 1.
inline Money shopHorizon(Money length, Money toShop) { return length - toShop - kMoneyOne; }

}  // namespace fornaval::rules
