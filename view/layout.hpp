/*
 * Constant tables give the place, size, font and colours of each control of the board window and
 * the parameter window. Each table is an array of plain structs tied to a field, button, node or
 * group enum. The helpers style() and colours() turn an enum into its looks. Tab positions run
 * across several tables of a window: the board's edits and buttons share the numbers 0 to 45, and
 * the parameter fields, the button and the marker share 0 to 21. A new control therefore needs a
 * number that none of those tables already uses.
 */
#pragma once

#include <array>
#include <string_view>

#include "core/fields.hpp"

// Where every control of the two game windows stands, how big it is and how it looks: the
// one table that the desktop windows and the browser page are both built from. Places and
// sizes are layout pixels at 96 dpi from the top-left corner of the window's area; fonts
// are Tahoma in points (8 pt is 11 pixels).
namespace fornaval::layout {

// Bit flags, combined with |: Bold | Italic gives 3, kept in the unsigned style fields below.
enum FontStyle : unsigned { Regular = 0, Bold = 1, Italic = 2 };

// How a picture fills its box; a fitted picture starts at the box's top-left corner.
enum class Fit {
    Natural,  // its own size, cut off by the box
    Shrink,   // scaled down to fit if larger, keeping proportions
    Scale,    // scaled up or down to fit, keeping proportions
    Stretch,  // stretched to fill the box
};

// Every real colour in these tables fits in 24 bits (at most 0xFFFFFF), so this all-ones 32-bit
// value can never be mistaken for one of them.
inline constexpr unsigned kSystemColour = 0xFFFFFFFF;  // the system's window or text colour

// Left and top are measured from the window area's top-left corner; all four values are layout
// pixels.
struct Rect {
    int left, top, width, height;
};

// ---------------------------------------------------------------------------------------
// The board (MenuGEN)

inline constexpr int kBoardWidth = 964;
inline constexpr int kBoardHeight = 462;
inline constexpr unsigned kBoardBackground = 0xD5FF95;
inline constexpr std::string_view kBoardCaption = "Simulazione Fornaval - realizzato da ing. Orvelli";

// The looks of the board's edit boxes.
enum class Look { Plain, Large, Order, Order10, WarehouseStock, ShopStock, Revenue, Cost };

// One entry per Look value: the name, the font size in points and two colours, either of which may
// be kSystemColour.
struct LookStyle {
    Look look;
    std::string_view name;
    // Tahoma points; at 96 dpi a size of 12 pt comes to 16 pixels (12 × 96 / 72).
    int points;
    unsigned background;  // kSystemColour: the system's window colour
    unsigned text;        // kSystemColour: the system's window-text colour
};

// The entries must stay in the order of the Look enum, because style() indexes this array by the
// enum's numeric value. The array holds eight entries and Look has eight values, from Plain at 0
// to Cost at 7.
inline constexpr std::array<LookStyle, 8> kLooks = {{
    {Look::Plain, "plain", 8, kSystemColour, kSystemColour},
    {Look::Large, "large", 12, kSystemColour, kSystemColour},
    {Look::Order, "order", 12, 0xB3D9FF, kSystemColour},
    {Look::Order10, "order10", 10, 0xB3D9FF, kSystemColour},
    {Look::WarehouseStock, "warehouse-stock", 20, 0xFF9D3C, 0x804000},
    {Look::ShopStock, "shop-stock", 12, 0x2F97FF, 0x000080},
    {Look::Revenue, "revenue", 8, 0x93FF93, 0x004000},
    {Look::Cost, "cost", 8, 0xFFB76F, 0x804000},
}};

// Finds the looks by position alone, with no search and no check of the stored look. A reordered
// kLooks would quietly hand back another Look's style.
constexpr const LookStyle& style(Look l) { return kLooks[static_cast<std::size_t>(l)]; }

// One board edit box: the field it shows, its box in layout pixels, its look, and its place in the
// board's tab order.
struct EditLayout {
    BoardField field;
    int left, top, width, height;
    Look look;
    // These numbers share one sequence with ButtonLayout::tab. The 41 edits and the 5 buttons
    // together use each number from 0 to 45 exactly once.
    int tab;
};

// clang-format off
inline constexpr EditLayout kBoardEdits[] = {
    {BoardField::inv_M, 153, 60, 53, 21, Look::Plain, 41},
    {BoardField::gg_M, 212, 60, 33, 21, Look::Plain, 42},
    {BoardField::Viaggio_M, 393, 15, 33, 21, Look::Plain, 12},
    {BoardField::ordine_M, 381, 59, 50, 24, Look::Order10, 31},
    {BoardField::Pos_M, 359, 201, 85, 41, Look::WarehouseStock, 8},
    {BoardField::Ord_M, 357, 306, 46, 21, Look::Plain, 27},
    {BoardField::Mant_M, 410, 306, 51, 21, Look::Plain, 26},

    {BoardField::inv_N1, 616, 31, 60, 27, Look::Large, 0},
    {BoardField::gg_N1, 680, 31, 33, 27, Look::Large, 1},
    {BoardField::inv_N2, 616, 87, 60, 27, Look::Large, 38},
    {BoardField::gg_N2, 680, 87, 33, 27, Look::Large, 10},
    {BoardField::inv_N3, 616, 145, 60, 27, Look::Large, 39},
    {BoardField::gg_N3, 680, 145, 33, 27, Look::Large, 11},
    {BoardField::viaggio_N, 873, 4, 33, 21, Look::Plain, 13},
    {BoardField::ordine_N1, 863, 77, 60, 27, Look::Order, 28},
    {BoardField::ordine_N2, 863, 110, 60, 27, Look::Order, 29},
    {BoardField::ordine_N3, 863, 143, 60, 27, Look::Order, 30},

    {BoardField::Pos_N1, 616, 278, 50, 27, Look::ShopStock, 2},
    {BoardField::Ven_N1, 690, 283, 38, 21, Look::Plain, 3},
    {BoardField::Ric_N1, 739, 283, 50, 21, Look::Revenue, 14},
    {BoardField::Acq_N1, 795, 283, 50, 21, Look::Cost, 15},
    {BoardField::Ord_N1, 851, 283, 50, 21, Look::Cost, 16},
    {BoardField::Mant_N1, 907, 283, 50, 21, Look::Cost, 17},
    {BoardField::Pos_N2, 616, 305, 50, 27, Look::ShopStock, 4},
    {BoardField::Ven_N2, 690, 310, 38, 21, Look::Plain, 5},
    {BoardField::Ric_N2, 739, 310, 50, 21, Look::Revenue, 18},
    {BoardField::Acq_N2, 795, 310, 50, 21, Look::Cost, 19},
    {BoardField::Ord_N2, 851, 310, 50, 21, Look::Cost, 20},
    {BoardField::Mant_N2, 907, 310, 50, 21, Look::Cost, 21},
    {BoardField::Pos_N3, 616, 332, 50, 27, Look::ShopStock, 6},
    {BoardField::Ven_N3, 690, 337, 38, 21, Look::Plain, 7},
    {BoardField::Ric_N3, 738, 337, 50, 21, Look::Revenue, 22},
    {BoardField::Acq_N3, 794, 337, 50, 21, Look::Cost, 23},
    {BoardField::Ord_N3, 850, 337, 50, 21, Look::Cost, 24},
    {BoardField::Mant_N3, 906, 337, 50, 21, Look::Cost, 25},
    {BoardField::Pos_TN, 624, 378, 42, 21, Look::Plain, 32},
    {BoardField::Ven_TN, 690, 378, 38, 21, Look::Plain, 33},
    {BoardField::Ric_TN, 734, 378, 56, 21, Look::Revenue, 34},
    {BoardField::Acq_TN, 796, 378, 50, 21, Look::Cost, 35},
    {BoardField::Ord_TN, 851, 378, 50, 21, Look::Cost, 36},
    {BoardField::Mant_TN, 907, 378, 49, 21, Look::Cost, 37},
};
// clang-format on

enum class Button { VediDati, Nuova, calcolo, Automatico, suggerimento };

// One board button: the name it is known by, the caption it shows, its box, its font size and its
// tab place.
struct ButtonLayout {
    Button which;
    std::string_view name;
    std::string_view caption;
    int left, top, width, height;
    int points;
    // This fills the numbers the edits leave free: 9, 40, 43, 44 and 45.
    int tab;
    bool hidden;  // reached only through the keys of the hidden planning mode
};

// The two hidden buttons are smaller than the visible ones, at 75 × 25 and 8 pt, and sit above the
// "Giorno successivo" button at left 204.
inline constexpr ButtonLayout kBoardButtons[] = {
    {Button::VediDati, "VediDati", "Vedi Dati", 10, 345, 88, 47, 12, 40, false},
    {Button::Nuova, "Nuova", "Nuova", 104, 345, 66, 47, 12, 43, false},
    {Button::calcolo, "calcolo", "Giorno successivo", 204, 345, 166, 47, 12, 9, false},
    {Button::Automatico, "Automatico", "Automatico", 204, 282, 75, 25, 8, 45, true},
    {Button::suggerimento, "suggerimento", "suggerimento", 204, 310, 75, 25, 8, 44, true},
};

// A fixed caption placed by its top-left corner only. No width is stored here.
struct LabelLayout {
    std::string_view caption;
    int left, top;
    int points;
    // A set of FontStyle bits, for example Bold | Italic.
    unsigned style;
    unsigned colour;  // kSystemColour: the window-text colour
};

// The two warehouse cost labels use this colour. The ShopStock look uses the same value, written
// out as a literal.
inline constexpr unsigned kNavy = 0x000080;

// Trailing spaces in captions such as "Fabbrica  " are part of the text as stored.
inline constexpr LabelLayout kBoardLabels[] = {
    {"Fabbrica  ", 13, 115, 10, Italic, kSystemColour},
    {"Q In Viaggio", 152, 46, 8, Regular, kSystemColour},
    {"Giorni", 216, 46, 8, Regular, kSystemColour},
    {"Viaggio", 357, 18, 8, Regular, kSystemColour},
    {"giorni", 429, 18, 8, Regular, kSystemColour},
    {"Ordine M.", 379, 104, 8, Italic, kSystemColour},
    {"Magazzino  ", 376, 146, 10, Italic, kSystemColour},
    {"ordine", 357, 287, 8, Regular, kNavy},
    {"mantenimento", 393, 287, 8, Regular, kNavy},
    {"Q In Viaggio", 616, 17, 8, Regular, kSystemColour},
    {"Giorni", 680, 17, 8, Regular, kSystemColour},
    {"Viaggio", 835, 7, 8, Regular, kSystemColour},  // clear of viaggio_N
    {"giorni", 912, 7, 8, Regular, kSystemColour},
    {"1.", 846, 79, 16, Regular, kSystemColour},
    {"2.", 846, 110, 16, Regular, kSystemColour},
    {"3.", 846, 143, 16, Regular, kSystemColour},
    {"Ordine negozi ", 848, 178, 8, Italic, kSystemColour},
    {"Negozio 1 ", 553, 286, 8, Bold | Italic, kSystemColour},
    {"Negozio 2 ", 553, 314, 8, Bold | Italic, kSystemColour},
    {"Negozio 3 ", 553, 340, 8, Bold | Italic, kSystemColour},
    {"Totali ", 578, 381, 10, Bold | Italic, kSystemColour},
    {"Posseduto", 618, 259, 8, Regular, kSystemColour},
    {"Venduto", 690, 264, 8, Regular, kSystemColour},
    {"Ricavo", 741, 264, 8, Regular, kSystemColour},
    {"acquisto", 795, 264, 8, Regular, kSystemColour},
    {"ordine", 852, 264, 8, Regular, kSystemColour},
    {"mantenim.", 906, 264, 8, Regular, kSystemColour},
    {"Costi ", 863, 249, 8, Bold | Italic, kSystemColour},
    {"Ordine medio Magazzino", 7, 293, 8, Regular, kSystemColour},  // a gap before Qm_M
    {"Ordine medio Negozio", 7, 312, 8, Regular, kSystemColour},
    {"Giorno", 10, 420, 16, Regular, kSystemColour},
    {"Profitto", 153, 420, 16, Regular, kSystemColour},
    {"\u20AC", 403, 420, 16, Regular, kSystemColour},
};

// A picture in a box, drawn according to its Fit.
struct PictureLayout {
    std::string_view name;
    // This is a file name within assets/, not a path.
    std::string_view asset;  // a file of assets/
    int left, top, width, height;
    Fit fit;
};

// In stacking order, bottom first; the trucks and the emblem come above the labels.
inline constexpr PictureLayout kBoardPictures[] = {
    {"logo_N", "euro.svg", 710, 227, 213, 228, Fit::Scale},
    {"Image1", "box_green.svg", 556, 249, 128, 128, Fit::Shrink},
    {"logo2", "emblem_bars.svg", 425, 402, 98, 43, Fit::Shrink},
    {"freccia", "arrow.svg", 75, 23, 710, 189, Fit::Natural},
    {"Image4", "coins.svg", 368, 266, 76, 47, Fit::Shrink},
    {"Logo_M", "box_orange.svg", 344, 132, 128, 128, Fit::Shrink},
    {"Logo_OM", "clipboard.svg", 363, 42, 88, 84, Fit::Shrink},
    {"logo_F", "crane.svg", 8, 110, 88, 84, Fit::Shrink},
    {"Logo_ON", "clipboard.svg", 821, 31, 135, 173, Fit::Stretch},
};

// Above the trucks.
inline constexpr PictureLayout kBoardEmblem = {"logo", "emblem.svg", 450, 370, 91, 85, Fit::Shrink};

// A truck's left edge and the bar beneath it come from the node's route (NodeInfo).
struct TruckLayout {
    // The node whose route fixes the truck's left edge.
    Node route;
    std::string_view asset;
    int top;
};

// All four trucks share this height; only their tops differ.
inline constexpr int kTruckHeight = 50;

// The warehouse gets the lorry, and the three shops get forklifts. The shop trucks are spaced 56
// pixels apart vertically: 23, 79 and 135.
inline constexpr TruckLayout kBoardTrucks[] = {
    {Node::M, "lorry.svg", 42},
    {Node::N1, "forklift.svg", 23},
    {Node::N2, "forklift.svg", 79},
    {Node::N3, "forklift.svg", 135},
};

// The bar drawn under a node's truck. Its left edge comes from the route, as the truck's does.
struct BarLayout {
    Node route;
    int top;
};

// Each bar is 17 pixels tall. For N1 the bar runs from 64 to 81, while the truck above it spans 23
// to 73.
inline constexpr int kBarHeight = 17;
// There is one bar per node, in the same order as kBoardTrucks.
inline constexpr BarLayout kBoardBars[] = {{Node::M, 87}, {Node::N1, 64}, {Node::N2, 120}, {Node::N3, 178}};

// The edge of a value label that stays fixed while the label grows or shrinks with its text.
enum class Anchor { Left, Right };

// Fields shown by labels that size themselves to their text, keeping one edge.
struct ValueLabelLayout {
    BoardField field;
    int edge, top;  // the right edge for right-aligned labels
    Anchor anchor;
    // Size in points; style and colour follow the same rules as in LabelLayout.
    int points;
    unsigned style;
    unsigned colour;
};

inline constexpr unsigned kOrange = 0xFF8000;

inline constexpr ValueLabelLayout kBoardValueLabels[] = {
    {BoardField::Ven_F, 77, 149, Anchor::Right, 16, Regular, kSystemColour},
    {BoardField::Qm_M, 130, 293, Anchor::Left, 8, Regular, kSystemColour},
    {BoardField::Qm_N, 130, 312, Anchor::Left, 8, Regular, kSystemColour},
    {BoardField::giorno, 147, 414, Anchor::Right, 20, Bold, kOrange},
    {BoardField::Profitto, 397, 414, Anchor::Right, 20, Bold, kOrange},
};

// ---------------------------------------------------------------------------------------
// The parameter window (Dati)

inline constexpr int kParametersWidth = 484;
// The parameter window is 484 × 440 layout pixels.
inline constexpr int kParametersHeight = 440;
inline constexpr std::string_view kParametersCaption = "Dati della simulazione";

// Each parameter field and caption belongs to one of these groups, which picks its colours.
enum class Group { General, Warehouse, Shops, Planning };

struct GroupColours {
    unsigned background, text;
};

// Returns the background and text colours for a group.
constexpr GroupColours colours(Group g) {
    switch (g) {
        case Group::General: return {0xC1E0FF, 0x000040};
        case Group::Warehouse: return {0xD3FFA8, 0x004000};
        case Group::Shops: return {0xFFD7D7, 0x400000};
        case Group::Planning: return {0xDFDFDF, 0x3A3A3A};
    }
    // Reached only by a value outside the four groups, for example an integer cast to Group. Such
    // a value gets white and black.
    return {0xFFFFFF, 0x000000};
}

// The single size shared by every parameter edit box. ParamFieldLayout therefore stores only a
// corner.
inline constexpr int kParamEditWidth = 45;
inline constexpr int kParamEditHeight = 21;

// Edit boxes (45 x 21) and the drop-down list, in tab order. The button and the marker
// have their own places in it, given beside them.
struct ParamFieldLayout {
    // The field this box edits.
    ParamField field;
    int left, top;
    Group group;
    // One sequence for the whole parameter window. Tab 11 belongs to the conferma button and 19 to
    // the marker, so this table skips both.
    int tab;
};

// TipoVendite is the drop-down. Its corner (52, 118) matches kTipoVenditeBox, which gives it an
// 87-pixel width instead of kParamEditWidth.
inline constexpr ParamFieldLayout kParamFields[] = {
    {ParamField::durata, 52, 27, Group::General, 0},
    {ParamField::R_pezzo, 52, 48, Group::General, 1},
    {ParamField::anno, 52, 70, Group::General, 2},
    {ParamField::venditemax, 52, 94, Group::General, 3},
    {ParamField::TipoVendite, 52, 118, Group::General, 4},
    {ParamField::C_ordine_M, 212, 27, Group::Warehouse, 5},
    {ParamField::C_pezzo_M, 212, 48, Group::Warehouse, 6},
    {ParamField::C_scorte_M, 212, 70, Group::Warehouse, 7},
    {ParamField::C_ordine_N, 372, 27, Group::Shops, 8},
    {ParamField::C_pezzo_N, 372, 48, Group::Shops, 9},
    {ParamField::C_scorte_N, 372, 70, Group::Shops, 10},
    {ParamField::Viaggio_M, 212, 97, Group::Warehouse, 12},
    {ParamField::viaggio_N, 372, 97, Group::Shops, 13},
    {ParamField::Pos_M, 212, 143, Group::Warehouse, 14},
    {ParamField::Pos_N1, 372, 143, Group::Shops, 15},
    {ParamField::Pos_N2, 372, 170, Group::Shops, 16},
    {ParamField::Pos_N3, 372, 197, Group::Shops, 17},
    {ParamField::ScortaSicurezza, 372, 237, Group::Planning, 18},
    {ParamField::riduzione, 372, 259, Group::Planning, 20},
    {ParamField::moltiplicatore, 372, 281, Group::Planning, 21},
};

// The drop-down is wider than the edit boxes (87 against 45) but keeps their 21-pixel height.
inline constexpr Rect kTipoVenditeBox = {52, 118, 87, 21};
// The drop-down offers two entries, in this order.
inline constexpr std::array<std::string_view, 2> kTipoVenditeItems = {"fisse", "casuali"};
inline constexpr Rect kConfermaBox = {16, 190, 113, 36};
inline constexpr std::string_view kConfermaCaption = "conferma dati";
inline constexpr int kConfermaTab = 11;
// Set near the bottom-right corner, the marker ends at 464 across and 417 down, inside the 484 ×
// 440 window.
inline constexpr Rect kMarkerBox = {446, 396, 18, 21};
inline constexpr int kMarkerTab = 19;
inline constexpr unsigned kMarkerColour = 0x004000;

// A fixed caption of the parameter window; its group gives its colours through colours().
struct CaptionLayout {
    std::string_view caption;
    int left, top;
    Group group;
};

// Captions are placed by their top-left corner, so a caption's top need not match the top of the
// edit box beside it.
inline constexpr CaptionLayout kParamCaptions[] = {
    {"Dati generali", 40, 8, Group::General},
    {"durata", 16, 32, Group::General},
    {"giorni", 103, 32, Group::General},
    {"Ricavo", 16, 51, Group::General},
    {"\u20AC/pezzo", 103, 51, Group::General},
    {"anno", 16, 75, Group::General},
    {"giorni", 103, 75, Group::General},
    {"V. max", 16, 99, Group::General},
    {"vendite", 103, 99, Group::General},
    {"Vendit", 16, 118, Group::General},

    {"Costi Magazzino", 205, 13, Group::Warehouse},
    {"ordine", 176, 32, Group::Warehouse},
    {"\u20AC/viaggio", 263, 32, Group::Warehouse},
    {"pezzo", 176, 51, Group::Warehouse},
    {"\u20AC/pezzo", 263, 51, Group::Warehouse},
    {"scorte", 176, 70, Group::Warehouse},
    {"\u20AC/anno", 263, 70, Group::Warehouse},
    {"Viaggio", 176, 99, Group::Warehouse},
    {"giorni", 263, 99, Group::Warehouse},
    {"Gi\u00E0 in Magazzino", 200, 124, Group::Warehouse},
    {"pezzi", 263, 143, Group::Warehouse},

    {"Costi Negozi", 358, 8, Group::Shops},
    {"ordine", 336, 32, Group::Shops},
    {"\u20AC/viaggio", 423, 32, Group::Shops},
    {"pezzo", 336, 51, Group::Shops},
    {"\u20AC/pezzo", 423, 51, Group::Shops},
    {"scorte", 336, 70, Group::Shops},
    {"\u20AC/anno", 423, 70, Group::Shops},
    {"Viaggio", 334, 99, Group::Shops},  // clear of viaggio_N
    {"giorni", 423, 99, Group::Shops},
    {"Gi\u00E0 in Negozio", 358, 124, Group::Shops},
    {"Negozio 1", 311, 146, Group::Shops},
    {"pezzi", 423, 146, Group::Shops},
    {"Negozio 2", 311, 173, Group::Shops},
    {"pezzi", 423, 170, Group::Shops},
    {"Negozio 3", 311, 200, Group::Shops},
    {"pezzi", 423, 200, Group::Shops},

    {"Scorta Sicur", 311, 240, Group::Planning},
    {"pezzi", 423, 240, Group::Planning},
    {"Rid. Ord. M", 311, 262, Group::Planning},
    {"tempo", 423, 262, Group::Planning},
    {"U.Mol.Ord.M", 311, 284, Group::Planning},
    {"intero", 423, 286, Group::Planning},
};

// The lines that explain the accounts, Tahoma 10 pt at left 16; one wraps within its width.
struct LineLayout {
    // A line's text is drawn as written. Only the entry with a non-zero wrapWidth is broken into
    // several lines.
    std::string_view text;
    int top;
    unsigned colour;
    int wrapWidth;  // 0: one line
};

// Every explanation line starts at left 16 and uses 10 pt.
inline constexpr int kLineLeft = 16;
inline constexpr int kLinePoints = 10;

// The formula lines use the General group's text colour (0x000040), and the two notes use the
// Warehouse group's (0x004000). The wrapped note spans 16 to 440 across, inside the 484-pixel
// window.
inline constexpr LineLayout kParamLines[] = {
    {"Ricavi = Venduto x Ricavo ", 238, 0x000040, 0},
    {"Costo acquisto = Venduto x Pezzo", 260, 0x000040, 0},
    {"Costo ordine = ordine", 282, 0x000040, 0},
    {"Costo mantenimento = Posseduto x Scorte x Pezzo / Anno", 304, 0x000040, 0},
    {"Profitto = Ricavi - Somma(Costi)", 326, 0x000040, 0},
    {"Il costo di acquisto non si paga quando si fa l'ordine o arriva la merce, ma quando la si \u00E8 venduta", 358,
     0x004000, 424},
    {"Il costo di mantenimento si ha gi\u00E0 dal momento in cui si fa l'ordine", 396, 0x004000, 0},
};

// The euro behind the two cost columns, the crane behind the general data.
inline constexpr PictureLayout kParamPictures[] = {
    {"Image4", "euro.svg", 200, 8, 229, 210, Fit::Shrink},
    {"Image1", "crane.svg", 8, 5, 186, 166, Fit::Shrink},
};

}  // namespace fornaval::layout
