#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/arith.hpp"

// The named fields of the two windows, the stock points they describe, and the one
// interface through which every handler reads and writes them. The windows implement it
// over widgets, the headless driver and the tests over MemoryFields.
namespace fornaval {

// The fields stand in groups, as on the windows.
// clang-format off
// Text fields of the board window (MenuGEN).
enum class BoardField : std::uint8_t {
    giorno, Profitto, Ven_F, Qm_M, Qm_N,
    Viaggio_M, viaggio_N,
    Pos_M, Pos_N1, Pos_N2, Pos_N3,
    inv_M, inv_N1, inv_N2, inv_N3,
    gg_M, gg_N1, gg_N2, gg_N3,
    ordine_M, ordine_N1, ordine_N2, ordine_N3,
    Ven_N1, Ven_N2, Ven_N3, Ven_TN, Pos_TN,
    Ric_N1, Ric_N2, Ric_N3,
    Acq_N1, Acq_N2, Acq_N3,
    Ord_N1, Ord_N2, Ord_N3,
    Mant_N1, Mant_N2, Mant_N3,
    Ord_M, Mant_M,
    Ric_TN, Acq_TN, Ord_TN, Mant_TN,
    count
};

// Text fields of the parameter window (Dati).
enum class ParamField : std::uint8_t {
    durata, R_pezzo, anno, venditemax, TipoVendite,
    C_ordine_M, C_pezzo_M, C_scorte_M,
    C_ordine_N, C_pezzo_N, C_scorte_N,
    Viaggio_M, viaggio_N,
    Pos_M, Pos_N1, Pos_N2, Pos_N3,
    ScortaSicurezza, riduzione, moltiplicatore,
    count
};
// clang-format on

// The four stock points: the warehouse, then the three shops. Each has one incoming
// route (factory to warehouse, warehouse to shop) with a progress bar and a truck.
enum class Node : std::uint8_t { M, N1, N2, N3, count };

// Controls whose visibility handlers set or read.
enum class Flag : std::uint8_t {
    Suggerimento_IMG,  // the planning marker: the hidden planning mode is on while visible
    conferma,          // "conferma dati": visible in entry mode, hidden in view mode
    count
};

inline constexpr std::size_t kBoardCount = static_cast<std::size_t>(BoardField::count);
inline constexpr std::size_t kParamCount = static_cast<std::size_t>(ParamField::count);
inline constexpr std::size_t kNodeCount = static_cast<std::size_t>(Node::count);
inline constexpr std::size_t kFlagCount = static_cast<std::size_t>(Flag::count);

constexpr std::size_t idx(BoardField f) { return static_cast<std::size_t>(f); }
constexpr std::size_t idx(ParamField f) { return static_cast<std::size_t>(f); }
constexpr std::size_t idx(Node n) { return static_cast<std::size_t>(n); }
constexpr std::size_t idx(Flag f) { return static_cast<std::size_t>(f); }

// What a field holds. Some fields are read in more than one way (durata is a money value
// to the suggestion and a quantity to the automatic run); the kind is the one that the
// field's meaning calls for.
enum class FieldKind : std::uint8_t {
    Quantity,  // a whole number of pieces or days, integer text
    Money,     // an amount in euro with up to four decimals
    Text,      // compared as text, never converted
};

struct BoardFieldInfo {
    std::string_view name;
    std::string_view initial;
    bool editable;  // only the four order fields take typing
    FieldKind kind;
    std::string_view meaning;
};

struct ParamFieldInfo {
    std::string_view name;
    std::string_view initial;
    FieldKind kind;
    std::string_view meaning;
};

// A stock point in all its roles. The day step, the suggestion, the confirmation and the
// reset for a new simulation take their fields from here.
struct NodeInfo {
    std::string_view label;  // as the board captions it
    bool isShop;
    BoardField stock, onTheWay, daysLeft, trip, order, orderCost, holdingCost;
    ParamField startingStock, tripTime, costPerOrder, holdingRate, pieceValue;
    // Shops only: the warehouse neither sells nor buys pieces (kNoField there).
    BoardField demand, revenue, purchase;
    // The incoming route's trip indicator as the rules compute it (the truck's left edge is
    // part of the board's state, which dump prints): the bar's and the truck's names, the
    // bar's range, and the numbers a day's step of the truck is worked out from. Where a bar
    // or a truck is drawn, and how, is the view's (view/layout.hpp).
    std::string_view barName, truckName;
    int barMax;    // the bar holds positions 0 to barMax
    int barWidth;  // less the truck's width, divided by the trip time: a day's step
    int offset;    // the truck's left edge at position 0, and the bar's
};

// The truck's width, which the day step takes from the bar's.
inline constexpr int kTruckWidth = 50;
// The last day of every game: the day step refuses to go past it.
inline constexpr int kLastDay = 200;
inline constexpr BoardField kNoField = BoardField::count;

inline constexpr std::array<Node, 3> kShops = {Node::N1, Node::N2, Node::N3};
inline constexpr std::array<Node, kNodeCount> kNodes = {Node::M, Node::N1, Node::N2, Node::N3};

namespace detail {
// clang-format off
using F = BoardField;
using P = ParamField;

inline constexpr std::array<NodeInfo, kNodeCount> kNodeTable = {{
    {"Magazzino", false, F::Pos_M, F::inv_M, F::gg_M, F::Viaggio_M, F::ordine_M, F::Ord_M, F::Mant_M,
     P::Pos_M, P::Viaggio_M, P::C_ordine_M, P::C_scorte_M, P::C_pezzo_M,
     kNoField, kNoField, kNoField, "Barra_M", "Veicolo_M", 14, 349, 8},
    {"Negozio 1", true, F::Pos_N1, F::inv_N1, F::gg_N1, F::viaggio_N, F::ordine_N1, F::Ord_N1, F::Mant_N1,
     P::Pos_N1, P::viaggio_N, P::C_ordine_N, P::C_scorte_N, P::C_pezzo_N,
     F::Ven_N1, F::Ric_N1, F::Acq_N1, "barra_N1", "Veicolo_N1", 5, 312, 503},
    {"Negozio 2", true, F::Pos_N2, F::inv_N2, F::gg_N2, F::viaggio_N, F::ordine_N2, F::Ord_N2, F::Mant_N2,
     P::Pos_N2, P::viaggio_N, P::C_ordine_N, P::C_scorte_N, P::C_pezzo_N,
     F::Ven_N2, F::Ric_N2, F::Acq_N2, "barra_N2", "Veicolo_N2", 5, 312, 503},
    {"Negozio 3", true, F::Pos_N3, F::inv_N3, F::gg_N3, F::viaggio_N, F::ordine_N3, F::Ord_N3, F::Mant_N3,
     P::Pos_N3, P::viaggio_N, P::C_ordine_N, P::C_scorte_N, P::C_pezzo_N,
     F::Ven_N3, F::Ric_N3, F::Acq_N3, "barra_N3", "Veicolo_N3", 5, 312, 503},
}};
// clang-format on
}  // namespace detail

const BoardFieldInfo& info(BoardField f);
const ParamFieldInfo& info(ParamField f);
constexpr const NodeInfo& info(Node n) { return detail::kNodeTable[idx(n)]; }
std::string_view name(Flag f);

std::optional<BoardField> boardFieldByName(std::string_view name);
std::optional<ParamField> paramFieldByName(std::string_view name);

class Fields {
public:
    virtual ~Fields() = default;

    virtual std::string text(BoardField f) const = 0;
    virtual void setText(BoardField f, std::string_view text) = 0;
    virtual std::string text(ParamField f) const = 0;
    virtual void setText(ParamField f, std::string_view text) = 0;

    // A position outside 0..maximum is held, and read back, as the nearest end.
    virtual int barPosition(Node n) const = 0;
    virtual void setBarPosition(Node n, int position) = 0;
    virtual int barWidth(Node n) const = 0;

    virtual int truckLeft(Node n) const = 0;
    virtual void setTruckLeft(Node n, int left) = 0;
    virtual int truckWidth(Node n) const = 0;

    virtual bool visible(Flag f) const = 0;
    virtual void setVisible(Flag f, bool shown) = 0;

    // Typed access, the way every handler reads and writes. These convert the text; a
    // store may keep values beside its texts and answer faster, provided every answer,
    // failure and message included, is the one the text would give.
    virtual Quantity quantity(BoardField f) const;
    virtual Quantity quantity(ParamField f) const;
    virtual Money money(BoardField f, char mark) const;
    virtual Money money(ParamField f, char mark) const;
    virtual void setQuantity(BoardField f, Quantity v);
    virtual void setMoney(BoardField f, Money v, char mark);
    virtual void setProfit(BoardField f, Money v, char mark);
    virtual bool textIs(BoardField f, std::string_view t) const { return text(f) == t; }
    virtual bool textIs(ParamField f, std::string_view t) const { return text(f) == t; }
    virtual void copyText(BoardField from, BoardField to) { setText(to, text(from)); }
    virtual void copyText(ParamField from, BoardField to) { setText(to, text(from)); }
};

// The bar position as a bar of the given maximum holds it.
constexpr int clampBarPosition(int position, int maximum) {
    return position < 0 ? 0 : position > maximum ? maximum : position;
}

// Every text, bar, truck and flag of one store written into another.
void copyFields(const Fields& from, Fields& to);

// The bars, trucks and flags of a store held in memory, starting as the windows start;
// the texts are left to the store.
class StoredChain : public Fields {
public:
    int barPosition(Node n) const override { return bars_[idx(n)]; }
    void setBarPosition(Node n, int position) override { bars_[idx(n)] = clampBarPosition(position, info(n).barMax); }
    int barWidth(Node n) const override { return info(n).barWidth; }

    int truckLeft(Node n) const override { return trucks_[idx(n)]; }
    void setTruckLeft(Node n, int left) override { trucks_[idx(n)] = left; }
    int truckWidth(Node) const override { return kTruckWidth; }

    bool visible(Flag f) const override { return flags_[idx(f)]; }
    void setVisible(Flag f, bool shown) override { flags_[idx(f)] = shown; }

protected:
    StoredChain();
    // The bars, trucks and flags of any store.
    explicit StoredChain(const Fields& from);

private:
    std::array<int, kNodeCount> bars_{};
    std::array<int, kNodeCount> trucks_{};
    std::array<bool, kFlagCount> flags_{};
};

// The fields held in memory, starting from the windows' initial texts.
class MemoryFields final : public StoredChain {
public:
    MemoryFields();

    std::string text(BoardField f) const override { return board_[idx(f)]; }
    void setText(BoardField f, std::string_view t) override { board_[idx(f)].assign(t); }
    std::string text(ParamField f) const override { return params_[idx(f)]; }
    void setText(ParamField f, std::string_view t) override { params_[idx(f)].assign(t); }

    // Reading without a copy.
    Quantity quantity(BoardField f) const override;
    Quantity quantity(ParamField f) const override;
    Money money(BoardField f, char mark) const override;
    Money money(ParamField f, char mark) const override;
    bool textIs(BoardField f, std::string_view t) const override { return board_[idx(f)] == t; }
    bool textIs(ParamField f, std::string_view t) const override { return params_[idx(f)] == t; }

private:
    std::array<std::string, kBoardCount> board_;
    std::array<std::string, kParamCount> params_;
};

}  // namespace fornaval
