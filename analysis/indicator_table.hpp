#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/indicators.hpp"
#include "core/error.hpp"

// The indicators as every presentation names and writes them: the command line's table
// and JSON, the report and its CSV, a glossary. One row each; a new indicator is a new
// field of NodeIndicators and a new row here.
namespace fornaval {

// How an indicator's value is written.
enum class IndicatorFormat : std::uint8_t {
    count,    // a whole number
    money,    // an amount in euro
    share,    // a fraction, shown as a percentage
    decimal,  // a number with decimals
};

// What an indicator counts.
enum class IndicatorUnit : std::uint8_t { pieces, euro, share, days, orders };

// Which stock points have the indicator; the total of the chain has every one (for the
// warehouse's own, the warehouse's figure).
enum class IndicatorScope : std::uint8_t { everyNode, shops, warehouse };

// The figure in NodeIndicators, of the type its format calls for.
using IndicatorField = std::variant<std::int64_t NodeIndicators::*, Money NodeIndicators::*, double NodeIndicators::*>;

struct IndicatorInfo {
    std::string_view name;        // for programs: JSON keys, CSV rows
    std::string_view label;       // as the report heads its row, the unit in brackets
    std::string_view shortLabel;  // as a plain-text table heads its row
    std::string_view meaning;     // what it is, for notes and a glossary
    IndicatorUnit unit;
    IndicatorFormat format;
    IndicatorScope scope;
    IndicatorField field;
};

namespace indicator_rows {
using I = NodeIndicators;
using U = IndicatorUnit;
using F = IndicatorFormat;
using S = IndicatorScope;
// clang-format off
inline constexpr IndicatorInfo kIndicators[] = {
    {"domanda", "Domanda dei clienti (pezzi)", "domanda (pezzi)",
     "i pezzi chiesti dai clienti",
     U::pieces, F::count, S::shops, &I::demand},
    {"venduto", "Pezzi venduti", "venduto (pezzi)",
     "i pezzi venduti ai clienti",
     U::pieces, F::count, S::shops, &I::sold},
    {"perso", "Vendite perse (pezzi)", "perso (pezzi)",
     "i pezzi chiesti dai clienti che il negozio non aveva",
     U::pieces, F::count, S::shops, &I::lost},
    {"tasso_servizio", "Tasso di servizio", "tasso di servizio",
     "la quota della domanda dei clienti servita",
     U::share, F::share, S::shops, &I::fillRate},
    {"giorni_vendite_perse", "Giorni con vendite perse", "giorni con vendite perse",
     "i giorni in cui una parte della domanda non è stata servita",
     U::days, F::count, S::shops, &I::stockoutDays},
    {"margine_perso", "Margine delle vendite perse (euro)", "margine perso (€)",
     "quanto avrebbero reso, al ricavo meno il costo di un pezzo",
     U::euro, F::money, S::shops, &I::lostMargin},
    {"scorta_media", "Scorta media a fine giorno (pezzi)", "scorta media (pezzi)",
     "i pezzi in deposito a fine giorno, in media sui giorni giocati",
     U::pieces, F::decimal, S::everyNode, &I::averageStock},
    {"ordini_effettuati", "Ordini effettuati", "ordini effettuati",
     "gli ordini passati al fornitore (il magazzino per un negozio, la fabbrica per il magazzino)",
     U::orders, F::count, S::everyNode, &I::ordersPlaced},
    {"spedizioni", "Spedizioni partite", "spedizioni",
     "le spedizioni partite verso il punto, ognuna al costo di un ordine",
     U::orders, F::count, S::everyNode, &I::dispatches},
    {"ordini_evasi_in_parte", "Ordini evasi in parte", "ordini evasi in parte",
     "gli ordini che il magazzino ha spedito solo in parte, perché non aveva abbastanza pezzi",
     U::orders, F::count, S::shops, &I::partlyFilled},
    {"ordini_non_evasi", "Ordini non evasi", "ordini non evasi",
     "gli ordini di cui il magazzino, vuoto, non ha spedito nulla",
     U::orders, F::count, S::shops, &I::unfilled},
    {"pezzi_non_spediti", "Pezzi ordinati e non spediti", "non spediti (pezzi)",
     "i pezzi ordinati che il magazzino non ha spedito perché non li aveva",
     U::pieces, F::count, S::shops, &I::unshipped},
    {"pezzi_persi_in_viaggio", "Pezzi persi in viaggio", "persi in viaggio (pezzi)",
     "i pezzi ancora in viaggio che una nuova spedizione verso lo stesso punto ha sostituito: non sono mai arrivati",
     U::pieces, F::count, S::everyNode, &I::wipedOut},
    {"pezzi_richiesti_dai_negozi", "Pezzi richiesti dai negozi", "richiesti dai negozi (pezzi)",
     "i pezzi che i negozi hanno ordinato al magazzino",
     U::pieces, F::count, S::warehouse, &I::requestedByShops},
    {"pezzi_spediti_ai_negozi", "Pezzi spediti ai negozi", "spediti ai negozi (pezzi)",
     "i pezzi partiti dal magazzino per i negozi",
     U::pieces, F::count, S::warehouse, &I::shippedToShops},
    {"livello_servizio", "Livello di servizio del magazzino", "livello di servizio",
     "la quota dei pezzi chiesti dai negozi che il magazzino ha spedito",
     U::share, F::share, S::warehouse, &I::serviceLevel},
    {"giorni_spedizioni_incomplete", "Giorni con spedizioni incomplete", "giorni spedizioni incomplete",
     "i giorni in cui il magazzino non ha potuto spedire tutto ciò che i negozi chiedevano",
     U::days, F::count, S::warehouse, &I::shortDays},
    {"ricavo", "Ricavi (euro)", "ricavo (€)",
     "i pezzi venduti per il ricavo di un pezzo",
     U::euro, F::money, S::shops, &I::revenue},
    {"costo_acquisto", "Costo di acquisto (euro)", "costo di acquisto (€)",
     "i pezzi venduti per il costo di un pezzo, pagato quando il pezzo è venduto",
     U::euro, F::money, S::shops, &I::purchase},
    {"costo_ordine", "Costo degli ordini (euro)", "costo di ordine (€)",
     "gli ordini fatti per il costo di un ordine",
     U::euro, F::money, S::everyNode, &I::orderCost},
    {"costo_mantenimento", "Costo di mantenimento (euro)", "costo di mantenimento (€)",
     "il costo dei pezzi in deposito e in viaggio, giorno per giorno",
     U::euro, F::money, S::everyNode, &I::holding},
    {"profitto", "Profitto (euro)", "profitto (€)",
     "i ricavi meno i costi di acquisto, degli ordini e di mantenimento",
     U::euro, F::money, S::everyNode, &I::profit},
};
// clang-format on

constexpr bool fieldFitsFormat(const IndicatorInfo& i) {
    switch (i.format) {
        case F::count: return std::holds_alternative<std::int64_t I::*>(i.field);
        case F::money: return std::holds_alternative<Money I::*>(i.field);
        case F::share:
        case F::decimal: return std::holds_alternative<double I::*>(i.field);
    }
    return false;
}
constexpr bool everyFieldFitsItsFormat() {
    for (const IndicatorInfo& i : kIndicators)
        if (!fieldFitsFormat(i)) return false;
    return true;
}
static_assert(everyFieldFitsItsFormat(), "an indicator's field must be of the type its format writes");
constexpr bool namesAreUnique() {
    for (const IndicatorInfo& a : kIndicators)
        for (const IndicatorInfo& b : kIndicators)
            if (&a != &b && a.name == b.name) return false;
    return true;
}
static_assert(namesAreUnique(), "a name stands for one indicator");
}  // namespace indicator_rows

// Every indicator, in the order the presentations list them.
constexpr std::span<const IndicatorInfo> indicatorRows() { return indicator_rows::kIndicators; }

// The indicator of that name; in a constant expression, a name not in the table does
// not compile.
constexpr const IndicatorInfo& indicatorNamed(std::string_view name) {
    for (const IndicatorInfo& i : indicator_rows::kIndicators)
        if (i.name == name) return i;
    fail("no indicator is named " + std::string(name));
}

// Whether the stock point has the indicator.
constexpr bool hasIndicator(const IndicatorInfo& i, Node n) {
    switch (i.scope) {
        case IndicatorScope::everyNode: return true;
        case IndicatorScope::shops: return info(n).isShop;
        case IndicatorScope::warehouse: return !info(n).isShop;
    }
    return false;
}

// The label without its unit: "Margine delle vendite perse".
constexpr std::string_view indicatorTerm(const IndicatorInfo& i) { return i.label.substr(0, i.label.find(" (")); }

// The value, read as the indicator's format says: count, money, or a number for shares
// and decimals.
inline std::int64_t countOf(const IndicatorInfo& i, const NodeIndicators& n) {
    return n.*std::get<std::int64_t NodeIndicators::*>(i.field);
}
inline Money moneyOf(const IndicatorInfo& i, const NodeIndicators& n) {
    return n.*std::get<Money NodeIndicators::*>(i.field);
}
inline double numberOf(const IndicatorInfo& i, const NodeIndicators& n) {
    return n.*std::get<double NodeIndicators::*>(i.field);
}

}  // namespace fornaval
