#include "core/fields.hpp"

namespace fornaval {

namespace {

constexpr std::array<BoardFieldInfo, kBoardCount> kBoard = {{
    {"giorno", "0", false},
    {"Profitto", "#####,##", false},
    {"Ven_F", "0", false},
    {"Qm_M", "####", false},
    {"Qm_N", "####", false},
    {"Viaggio_M", "14", false},
    {"viaggio_N", "5", false},
    {"Pos_M", "100", false},
    {"Pos_N1", "20", false},
    {"Pos_N2", "20", false},
    {"Pos_N3", "20", false},
    {"inv_M", "0", false},
    {"inv_N1", "0", false},
    {"inv_N2", "0", false},
    {"inv_N3", "0", false},
    {"gg_M", "0", false},
    {"gg_N1", "0", false},
    {"gg_N2", "0", false},
    {"gg_N3", "0", false},
    {"ordine_M", "0", true},
    {"ordine_N1", "0", true},
    {"ordine_N2", "0", true},
    {"ordine_N3", "0", true},
    {"Ven_N1", "0", false},
    {"Ven_N2", "0", false},
    {"Ven_N3", "0", false},
    {"Ven_TN", "0", false},
    {"Pos_TN", "0", false},
    {"Ric_N1", "0", false},
    {"Ric_N2", "0", false},
    {"Ric_N3", "0", false},
    {"Acq_N1", "0", false},
    {"Acq_N2", "0", false},
    {"Acq_N3", "0", false},
    {"Ord_N1", "0", false},
    {"Ord_N2", "0", false},
    {"Ord_N3", "0", false},
    {"Mant_N1", "0", false},
    {"Mant_N2", "0", false},
    {"Mant_N3", "0", false},
    {"Ord_M", "0", false},
    {"Mant_M", "0", false},
    {"Ric_TN", "0", false},
    {"Acq_TN", "0", false},
    {"Ord_TN", "0", false},
    {"Mant_TN", "0", false},
}};

constexpr std::array<ParamFieldInfo, kParamCount> kParams = {{
    {"durata", "200"},
    {"R_pezzo", "100"},
    {"anno", "365"},
    {"venditemax", "4"},
    {"TipoVendite", "fisse"},
    {"C_ordine_M", "160"},
    {"C_pezzo_M", "70"},
    {"C_scorte_M", "0,21"},
    {"C_ordine_N", "2,5"},
    {"C_pezzo_N", "70"},
    {"C_scorte_N", "0,25"},
    {"Viaggio_M", "14"},
    {"viaggio_N", "5"},
    {"Pos_M", "120"},
    {"Pos_N1", "20"},
    {"Pos_N2", "20"},
    {"Pos_N3", "20"},
    {"ScortaSicurezza", "18"},
    {"riduzione", "0,875"},
    {"moltiplicatore", "3"},
}};

constexpr std::array<RouteInfo, kRouteCount> kRoutes = {{
    {"Barra_M", "Veicolo_M", 14, 349, 8, BoardField::Viaggio_M, BoardField::gg_M, BoardField::inv_M},
    {"barra_N1", "Veicolo_N1", 5, 312, 503, BoardField::viaggio_N, BoardField::gg_N1, BoardField::inv_N1},
    {"barra_N2", "Veicolo_N2", 5, 312, 503, BoardField::viaggio_N, BoardField::gg_N2, BoardField::inv_N2},
    {"barra_N3", "Veicolo_N3", 5, 312, 503, BoardField::viaggio_N, BoardField::gg_N3, BoardField::inv_N3},
}};

constexpr std::array<std::string_view, kFlagCount> kFlagNames = {"Suggerimento_IMG", "conferma"};

}  // namespace

const BoardFieldInfo& info(BoardField f) { return kBoard[idx(f)]; }
const ParamFieldInfo& info(ParamField f) { return kParams[idx(f)]; }
const RouteInfo& info(Route r) { return kRoutes[idx(r)]; }
std::string_view name(Flag f) { return kFlagNames[idx(f)]; }

std::optional<BoardField> boardFieldByName(std::string_view name) {
    for (std::size_t i = 0; i < kBoardCount; ++i)
        if (kBoard[i].name == name) return static_cast<BoardField>(i);
    return std::nullopt;
}

std::optional<ParamField> paramFieldByName(std::string_view name) {
    for (std::size_t i = 0; i < kParamCount; ++i)
        if (kParams[i].name == name) return static_cast<ParamField>(i);
    return std::nullopt;
}

MemoryFields::MemoryFields() {
    for (std::size_t i = 0; i < kBoardCount; ++i) board_[i] = kBoard[i].initial;
    for (std::size_t i = 0; i < kParamCount; ++i) params_[i] = kParams[i].initial;
    for (std::size_t i = 0; i < kRouteCount; ++i) trucks_[i] = kRoutes[i].offset;
    flags_[idx(Flag::conferma)] = true;
}

void MemoryFields::setText(BoardField f, std::string_view t) { board_[idx(f)].assign(t); }
void MemoryFields::setText(ParamField f, std::string_view t) { params_[idx(f)].assign(t); }

void MemoryFields::setBarPosition(Route r, int position) {
    bars_[idx(r)] = clampBarPosition(position, info(r).barMax);
}

}  // namespace fornaval
