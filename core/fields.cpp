/*
 * Holds the tables that name every board and parameter field with its initial text, kind and
 * meaning, and the lookups by enum or by name. The text-backed Fields turns each typed read or
 * write into a conversion of the field's text, so a value written as a quantity is read back by
 * parsing the text it was formatted to. copyFields carries texts, bars, trucks and flags between
 * any two stores. StoredChain keeps bars, trucks and flags in memory, and MemoryFields also keeps
 * the texts in plain arrays seeded from these tables.
 */
#include "core/fields.hpp"

#include "core/value.hpp"

namespace fornaval {

namespace {

using K = FieldKind;

// clang-format off
constexpr std::array<BoardFieldInfo, kBoardCount> kBoard = {{
    {"giorno", "0", false, K::Quantity, "last simulated day; 0 before the first day"},
    {"Profitto", "#####,##", false, K::Money, "profit so far: revenue less every cost, to the hundredth"},
    {"Ven_F", "0", false, K::Quantity, "pieces the factory has put into the chain: starting stocks plus warehouse orders"},
    {"Qm_M", "####", false, K::Quantity, "average order quantity of the warehouse (economic order quantity)"},
    {"Qm_N", "####", false, K::Quantity, "average order quantity of one shop (economic order quantity)"},
    {"Viaggio_M", "14", false, K::Quantity, "trip time factory to warehouse, in days (copy of the parameter)"},
    {"viaggio_N", "5", false, K::Quantity, "trip time warehouse to each shop, in days (copy of the parameter)"},
    {"Pos_M", "100", false, K::Quantity, "pieces in the warehouse now"},
    {"Pos_N1", "20", false, K::Quantity, "pieces in shop 1 now"},
    {"Pos_N2", "20", false, K::Quantity, "pieces in shop 2 now"},
    {"Pos_N3", "20", false, K::Quantity, "pieces in shop 3 now"},
    {"inv_M", "0", false, K::Quantity, "pieces on the way to the warehouse; 0 when none"},
    {"inv_N1", "0", false, K::Quantity, "pieces on the way to shop 1; 0 when none"},
    {"inv_N2", "0", false, K::Quantity, "pieces on the way to shop 2; 0 when none"},
    {"inv_N3", "0", false, K::Quantity, "pieces on the way to shop 3; 0 when none"},
    {"gg_M", "0", false, K::Quantity, "days until the warehouse's shipment arrives"},
    {"gg_N1", "0", false, K::Quantity, "days until shop 1's shipment arrives"},
    {"gg_N2", "0", false, K::Quantity, "days until shop 2's shipment arrives"},
    {"gg_N3", "0", false, K::Quantity, "days until shop 3's shipment arrives"},
    {"ordine_M", "0", true, K::Quantity, "pieces the warehouse orders from the factory today"},
    {"ordine_N1", "0", true, K::Quantity, "pieces shop 1 orders from the warehouse today"},
    {"ordine_N2", "0", true, K::Quantity, "pieces shop 2 orders from the warehouse today"},
    {"ordine_N3", "0", true, K::Quantity, "pieces shop 3 orders from the warehouse today"},
    {"Ven_N1", "0", false, K::Quantity, "demand drawn for shop 1 on the last day, also when it could not all be served"},
    {"Ven_N2", "0", false, K::Quantity, "demand drawn for shop 2 on the last day, also when it could not all be served"},
    {"Ven_N3", "0", false, K::Quantity, "demand drawn for shop 3 on the last day, also when it could not all be served"},
    {"Ven_TN", "0", false, K::Quantity, "pieces the three shops really sold on the last day"},
    {"Pos_TN", "0", false, K::Quantity, "pieces in the three shops together after the last day's sales"},
    {"Ric_N1", "0", false, K::Money, "revenue of shop 1 so far"},
    {"Ric_N2", "0", false, K::Money, "revenue of shop 2 so far"},
    {"Ric_N3", "0", false, K::Money, "revenue of shop 3 so far"},
    {"Acq_N1", "0", false, K::Money, "purchase cost of the pieces shop 1 has sold"},
    {"Acq_N2", "0", false, K::Money, "purchase cost of the pieces shop 2 has sold"},
    {"Acq_N3", "0", false, K::Money, "purchase cost of the pieces shop 3 has sold"},
    {"Ord_N1", "0", false, K::Money, "order cost of shop 1 so far"},
    {"Ord_N2", "0", false, K::Money, "order cost of shop 2 so far"},
    {"Ord_N3", "0", false, K::Money, "order cost of shop 3 so far"},
    {"Mant_N1", "0", false, K::Money, "holding cost of shop 1 so far"},
    {"Mant_N2", "0", false, K::Money, "holding cost of shop 2 so far"},
    {"Mant_N3", "0", false, K::Money, "holding cost of shop 3 so far"},
    {"Ord_M", "0", false, K::Money, "order cost of the warehouse so far"},
    {"Mant_M", "0", false, K::Money, "holding cost of the warehouse so far"},
    {"Ric_TN", "0", false, K::Money, "revenue of the three shops"},
    {"Acq_TN", "0", false, K::Money, "purchase cost of the three shops"},
    {"Ord_TN", "0", false, K::Money, "order cost of the warehouse and the three shops"},
    {"Mant_TN", "0", false, K::Money, "holding cost of the warehouse and the three shops"},
}};

// Initial texts use the comma as decimal mark, so fields such as C_scorte_M ("0,21") or riduzione
// ("0,875") are read with ',' as the mark. TipoVendite is the one Text entry here and is compared
// as text, not converted.
constexpr std::array<ParamFieldInfo, kParamCount> kParams = {{
    {"durata", "200", K::Quantity, "length of the game in days: the end of the automatic run and the suggestion's horizon"},
    {"R_pezzo", "100", K::Money, "revenue for each piece a shop sells, euro"},
    {"anno", "365", K::Quantity, "days in a year, over which the yearly holding rate is spread"},
    {"venditemax", "4", K::Quantity, "largest demand of one shop in one day; demand is drawn from 0 to it"},
    {"TipoVendite", "fisse", K::Text, "\"casuali\" reseeds the demand from the clock every day; anything else keeps one sequence"},
    {"C_ordine_M", "160", K::Money, "cost of one warehouse order (one trip from the factory), euro"},
    {"C_pezzo_M", "70", K::Money, "value of one piece held by the warehouse, euro"},
    {"C_scorte_M", "0,21", K::Money, "yearly holding rate of the warehouse: share of a piece's value per year"},
    {"C_ordine_N", "2,5", K::Money, "cost of one shop order (one trip from the warehouse), euro"},
    {"C_pezzo_N", "70", K::Money, "cost of one piece to a shop, paid when sold; the value for its holding cost"},
    {"C_scorte_N", "0,25", K::Money, "yearly holding rate of a shop"},
    {"Viaggio_M", "14", K::Quantity, "trip time factory to warehouse, days"},
    {"viaggio_N", "5", K::Quantity, "trip time warehouse to each shop, days"},
    {"Pos_M", "120", K::Quantity, "starting stock of the warehouse, pieces"},
    {"Pos_N1", "20", K::Quantity, "starting stock of shop 1, pieces"},
    {"Pos_N2", "20", K::Quantity, "starting stock of shop 2, pieces"},
    {"Pos_N3", "20", K::Quantity, "starting stock of shop 3, pieces"},
    {"ScortaSicurezza", "18", K::Money, "safety stock of the suggestion's reorder rules, pieces"},
    {"riduzione", "0,875", K::Money, "share of durata from which the warehouse orders the smaller final lot"},
    {"moltiplicatore", "3", K::Quantity, "multiple of a shop's average order that makes the final warehouse lot"},
}};

// clang-format on

constexpr std::array<std::string_view, kFlagCount> kFlagNames = {"Suggerimento_IMG", "conferma"};

}  // namespace

// f must be one of the enumerators: the index is not range-checked before it reads the table.
const BoardFieldInfo& info(BoardField f) { return kBoard[idx(f)]; }
const ParamFieldInfo& info(ParamField f) { return kParams[idx(f)]; }
std::string_view name(Flag f) { return kFlagNames[idx(f)]; }

// Several names (Viaggio_M, viaggio_N, Pos_M, Pos_N1 to Pos_N3) appear in both tables, so each
// search covers only its own table. Matching is exact and case-sensitive, and the first match in
// table order is returned.
std::optional<BoardField> boardFieldByName(std::string_view name) {
    for (std::size_t i = 0; i < kBoardCount; ++i)
        if (kBoard[i].name == name) return static_cast<BoardField>(i);
    // An unknown name gives nullopt rather than an error, and the caller decides what to do with
    // it.
    return std::nullopt;
}

// Same linear scan over the parameter table: "Pos_M" found here means the starting stock (120),
// not the board's current stock.
std::optional<ParamField> paramFieldByName(std::string_view name) {
    for (std::size_t i = 0; i < kParamCount; ++i)
        if (kParams[i].name == name) return static_cast<ParamField>(i);
    return std::nullopt;
}

// Every typed read of this base goes through the virtual text(), so a conversion failure raises
// the same Error its text would.
Quantity Fields::quantity(BoardField f) const { return toQuantity(text(f)); }
Quantity Fields::quantity(ParamField f) const { return toQuantity(text(f)); }
Money Fields::money(BoardField f, char mark) const { return toMoney(text(f), mark); }
Money Fields::money(ParamField f, char mark) const { return toMoney(text(f), mark); }
// Writes are formatted to text and stored with setText, so a later quantity() parses what
// quantityText produced.
void Fields::setQuantity(BoardField f, Quantity v) { setText(f, quantityText(v)); }
void Fields::setMoney(BoardField f, Money v, char mark) { setText(f, moneyText(v, mark)); }
// A profit takes its own format, separate from setMoney; the board starts Profitto at the
// placeholder "#####,##" rather than a number.
void Fields::setProfit(BoardField f, Money v, char mark) { setText(f, profitText(v, mark)); }

// Works through the virtual interface only. Reading text() from a FastFields source makes any
// field that was written by value format its text first.
void copyFields(const Fields& from, Fields& to) {
    for (std::size_t i = 0; i < kBoardCount; ++i)
        to.setText(static_cast<BoardField>(i), from.text(static_cast<BoardField>(i)));
    for (std::size_t i = 0; i < kParamCount; ++i)
        to.setText(static_cast<ParamField>(i), from.text(static_cast<ParamField>(i)));
    // Bars and trucks are copied node by node, then the visibility flags, so the destination ends
    // up with the same chain picture as well as the same texts.
    for (Node n : kNodes) {
        to.setBarPosition(n, from.barPosition(n));
        to.setTruckLeft(n, from.truckLeft(n));
    }
    for (std::size_t i = 0; i < kFlagCount; ++i)
        to.setVisible(static_cast<Flag>(i), from.visible(static_cast<Flag>(i)));
}

// Each truck starts at its node's own offset from the node table, and the conferma flag starts
// visible so a fresh game can confirm its data.
StoredChain::StoredChain() {
    for (Node n : kNodes) trucks_[idx(n)] = info(n).offset;
    flags_[idx(Flag::conferma)] = true;
}

// Copies only bars, trucks and flags from the other store; a derived store such as FastFields
// takes over the texts itself.
StoredChain::StoredChain(const Fields& from) {
    for (Node n : kNodes) {
        bars_[idx(n)] = from.barPosition(n);
        trucks_[idx(n)] = from.truckLeft(n);
    }
    for (std::size_t i = 0; i < kFlagCount; ++i) flags_[i] = from.visible(static_cast<Flag>(i));
}

// A fresh store reads the tables' initial texts. For example, the board's Pos_M is "100" while the
// parameter Pos_M is "120", until a game copies the parameters over.
MemoryFields::MemoryFields() {
    for (std::size_t i = 0; i < kBoardCount; ++i) board_[i] = kBoard[i].initial;
    for (std::size_t i = 0; i < kParamCount; ++i) params_[i] = kParams[i].initial;
}

// The typed reads are overridden to parse the stored string directly instead of going through
// text(). Writes are not overridden, so they still format through the base and land in setText.
Quantity MemoryFields::quantity(BoardField f) const { return toQuantity(board_[idx(f)]); }
Quantity MemoryFields::quantity(ParamField f) const { return toQuantity(params_[idx(f)]); }
Money MemoryFields::money(BoardField f, char mark) const { return toMoney(board_[idx(f)], mark); }
Money MemoryFields::money(ParamField f, char mark) const { return toMoney(params_[idx(f)], mark); }

}  // namespace fornaval
