#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The named fields of the two windows and the one interface through which every
// handler reads and writes them. The windows implement it over widgets, the headless
// driver and the tests over MemoryFields.
namespace fornaval {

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

// The four routes, each with a progress bar and a truck: factory to warehouse, then
// warehouse to each shop.
enum class Route : std::uint8_t { M, N1, N2, N3, count };

// Controls whose visibility handlers set or read.
enum class Flag : std::uint8_t {
    Suggerimento_IMG,  // the planning marker: the hidden planning mode is on while visible
    conferma,          // "conferma dati": visible in entry mode, hidden in view mode
    count
};

inline constexpr std::size_t kBoardCount = static_cast<std::size_t>(BoardField::count);
inline constexpr std::size_t kParamCount = static_cast<std::size_t>(ParamField::count);
inline constexpr std::size_t kRouteCount = static_cast<std::size_t>(Route::count);
inline constexpr std::size_t kFlagCount = static_cast<std::size_t>(Flag::count);

constexpr std::size_t idx(BoardField f) { return static_cast<std::size_t>(f); }
constexpr std::size_t idx(ParamField f) { return static_cast<std::size_t>(f); }
constexpr std::size_t idx(Route r) { return static_cast<std::size_t>(r); }
constexpr std::size_t idx(Flag f) { return static_cast<std::size_t>(f); }

struct BoardFieldInfo {
    std::string_view name;
    std::string_view initial;
    bool editable;  // only the four order fields take typing
};

struct ParamFieldInfo {
    std::string_view name;
    std::string_view initial;
};

struct RouteInfo {
    std::string_view barName;
    std::string_view truckName;
    int barMax;
    int barWidth;   // design pixels
    int offset;     // left edge of the bar and of the truck at position 0
    BoardField trip, daysLeft, onTheWay;
};

inline constexpr int kTruckWidth = 50;

const BoardFieldInfo& info(BoardField f);
const ParamFieldInfo& info(ParamField f);
const RouteInfo& info(Route r);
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
    virtual int barPosition(Route r) const = 0;
    virtual void setBarPosition(Route r, int position) = 0;
    virtual int barWidth(Route r) const = 0;

    virtual int truckLeft(Route r) const = 0;
    virtual void setTruckLeft(Route r, int left) = 0;
    virtual int truckWidth(Route r) const = 0;

    virtual bool visible(Flag f) const = 0;
    virtual void setVisible(Flag f, bool shown) = 0;
};

// The fields held in memory, starting from the windows' initial texts.
class MemoryFields final : public Fields {
public:
    MemoryFields();

    std::string text(BoardField f) const override { return board_[idx(f)]; }
    void setText(BoardField f, std::string_view t) override;
    std::string text(ParamField f) const override { return params_[idx(f)]; }
    void setText(ParamField f, std::string_view t) override;

    int barPosition(Route r) const override { return bars_[idx(r)]; }
    void setBarPosition(Route r, int position) override;
    int barWidth(Route r) const override { return info(r).barWidth; }

    int truckLeft(Route r) const override { return trucks_[idx(r)]; }
    void setTruckLeft(Route r, int left) override { trucks_[idx(r)] = left; }
    int truckWidth(Route) const override { return kTruckWidth; }

    bool visible(Flag f) const override { return flags_[idx(f)]; }
    void setVisible(Flag f, bool shown) override { flags_[idx(f)] = shown; }

private:
    std::array<std::string, kBoardCount> board_;
    std::array<std::string, kParamCount> params_;
    std::array<int, kRouteCount> bars_{};
    std::array<int, kRouteCount> trucks_{};
    std::array<bool, kFlagCount> flags_{};
};

// The bar position as a bar of the given maximum holds it.
constexpr int clampBarPosition(int position, int maximum) {
    return position < 0 ? 0 : position > maximum ? maximum : position;
}

}  // namespace fornaval
