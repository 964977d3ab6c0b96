/*
 * Builds the board's main window entirely from the constant tables of this file: pictures, static
 * captions, labels that show board fields, trucks, edit boxes and buttons, and progress bars. All
 * of them go on one fixed-size area with absolute positions. The constructor keeps the edit boxes,
 * value labels, trucks, bars and buttons in member arrays and pointers, so that other code can
 * reach a field by its BoardField or Node. Three callbacks let the program step in:
 * `firstActivation` runs once, after the window is first active; `closing` may refuse a close;
 * `showCentred` places the window before its first showing.
 */
#include "ui/board_window.hpp"

#include <algorithm>
#include <vector>

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include "ui/look.hpp"
#include "ui/widgets.hpp"

namespace fornaval::ui {

namespace {

// The styles an edit box can have; createEdit turns each into a Tahoma size plus none, one or two
// colours for makeEdit.
enum class Look { Plain, Large, Order, Order10, WarehouseStock, ShopStock, Revenue, Cost };

// One edit box of the board: its field, its rectangle in board pixels, its style, and its place in
// the tab order.
struct EditLayout {
    BoardField field;
    int left, top, width, height;
    Look look;
    int tab;
};

// Each tab value from 0 to 45 appears exactly once across this table and kButtons. So sorting the
// two together gives a single order, even though std::sort is not stable.
constexpr EditLayout kEdits[] = {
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

// The five buttons the board keeps pointers to. Their layouts tell them apart by this value.
enum class Button { VediDati, Nuova, calcolo, Automatico, suggerimento };

// One button: the object name, the caption, the rectangle, the font size and the place in the
// shared tab order.
struct ButtonLayout {
    Button which;
    const char* name;
    const char* caption;
    int left, top, width, height;
    bool large;  // Tahoma 12 pt instead of the window font
    int tab;
};

// The last two rows are created like the others but hidden at once by the constructor.
constexpr ButtonLayout kButtons[] = {
    {Button::VediDati, "VediDati", "Vedi Dati", 10, 345, 88, 47, true, 40},
    {Button::Nuova, "Nuova", "Nuova", 104, 345, 66, 47, true, 43},
    {Button::calcolo, "calcolo", "Giorno successivo", 204, 345, 166, 47, true, 9},
    {Button::Automatico, "Automatico", "Automatico", 204, 282, 75, 25, false, 45},
    {Button::suggerimento, "suggerimento", "suggerimento", 204, 310, 75, 25, false, 44},
};

// A fixed caption. It is never stored and has no object name, so nothing changes it after
// construction.
struct LabelLayout {
    const char* caption;
    int left, top;
    // Font size in points, passed to tahoma together with the style bits.
    int points;
    unsigned style;
    unsigned colour;  // 0: the window-text colour
};

// The colour of the two captions over the warehouse's cost boxes.
constexpr unsigned kNavy = 0x000080;

// Trailing spaces in the captions are kept as written, because they take part in the label's
// width.
constexpr LabelLayout kLabels[] = {
    {"Fabbrica  ", 13, 115, 10, Italic, 0},
    {"Q In Viaggio", 152, 46, 8, Regular, 0},
    {"Giorni", 216, 46, 8, Regular, 0},
    {"Viaggio", 357, 18, 8, Regular, 0},
    {"giorni", 429, 18, 8, Regular, 0},
    {"Ordine M.", 379, 104, 8, Italic, 0},
    {"Magazzino  ", 376, 146, 10, Italic, 0},
    {"ordine", 357, 287, 8, Regular, kNavy},
    {"mantenimento", 393, 287, 8, Regular, kNavy},
    {"Q In Viaggio", 616, 17, 8, Regular, 0},
    {"Giorni", 680, 17, 8, Regular, 0},
    {"Viaggio", 835, 7, 8, Regular, 0},  // clear of viaggio_N
    {"giorni", 912, 7, 8, Regular, 0},
    {"1.", 846, 79, 16, Regular, 0},
    {"2.", 846, 110, 16, Regular, 0},
    {"3.", 846, 143, 16, Regular, 0},
    {"Ordine negozi ", 848, 178, 8, Italic, 0},
    {"Negozio 1 ", 553, 286, 8, Bold | Italic, 0},
    {"Negozio 2 ", 553, 314, 8, Bold | Italic, 0},
    {"Negozio 3 ", 553, 340, 8, Bold | Italic, 0},
    {"Totali ", 578, 381, 10, Bold | Italic, 0},
    {"Posseduto", 618, 259, 8, Regular, 0},
    {"Venduto", 690, 264, 8, Regular, 0},
    {"Ricavo", 741, 264, 8, Regular, 0},
    {"acquisto", 795, 264, 8, Regular, 0},
    {"ordine", 852, 264, 8, Regular, 0},
    {"mantenim.", 906, 264, 8, Regular, 0},
    {"Costi ", 863, 249, 8, Bold | Italic, 0},
    {"Ordine medio Magazzino", 7, 293, 8, Regular, 0},  // a gap before Qm_M
    {"Ordine medio Negozio", 7, 312, 8, Regular, 0},
    {"Giorno", 10, 420, 16, Regular, 0},
    {"Profitto", 153, 420, 16, Regular, 0},
    {"\u20AC", 403, 420, 16, Regular, 0},
};

// One decorative picture: an object name, an embedded resource path, its rectangle and how the
// image fits it.
struct PictureLayout {
    const char* name;
    const char* resource;
    int left, top, width, height;
    Fit fit;
};

// In stacking order, bottom first; the trucks and the emblem `logo` come above the labels.
constexpr PictureLayout kPictures[] = {
    {"logo_N", ":/assets/euro.svg", 710, 227, 213, 228, Fit::Scale},
    {"Image1", ":/assets/box_green.svg", 556, 249, 128, 128, Fit::Shrink},
    {"logo2", ":/assets/emblem_bars.svg", 425, 402, 98, 43, Fit::Shrink},
    {"freccia", ":/assets/arrow.svg", 75, 23, 710, 189, Fit::Natural},
    {"Image4", ":/assets/coins.svg", 368, 266, 76, 47, Fit::Shrink},
    {"Logo_M", ":/assets/box_orange.svg", 344, 132, 128, 128, Fit::Shrink},
    {"Logo_OM", ":/assets/clipboard.svg", 363, 42, 88, 84, Fit::Shrink},
    {"logo_F", ":/assets/crane.svg", 8, 110, 88, 84, Fit::Shrink},
    {"Logo_ON", ":/assets/clipboard.svg", 821, 31, 135, 173, Fit::Stretch},
};

// A truck's picture and its vertical position. The horizontal start comes from the route's
// NodeInfo offset, which the constructor uses as the truck's first left edge.
struct TruckLayout {
    Node route;
    const char* resource;
    int top;
};

// One truck per route. The three shop routes share a resource and differ only in height on the
// board.
constexpr TruckLayout kTrucks[] = {
    {Node::M, ":/assets/lorry.svg", 42},
    {Node::N1, ":/assets/forklift.svg", 23},
    {Node::N2, ":/assets/forklift.svg", 79},
    {Node::N3, ":/assets/forklift.svg", 135},
};

// A route's progress bar. Only the top is set here; the left edge, width and maximum come from the
// route's NodeInfo.
struct BarLayout {
    Node route;
    int top;
};

// One bar per route, in the same routes as kTrucks.
constexpr BarLayout kBars[] = {{Node::M, 87}, {Node::N1, 64}, {Node::N2, 120}, {Node::N3, 178}};

// A label whose text is a board field. It is stored in the field's slot, so writing the field
// replaces the label's text.
struct ValueLabelLayout {
    BoardField field;
    int edge, top;  // right edge for right-aligned labels
    TextLabel::Anchor anchor;
    int points;
    unsigned style;
    unsigned colour;  // 0: the window-text colour
};

// The colour of the day and profit figures.
constexpr unsigned kOrange = 0xFF8000;

// A Right anchor places the text so that it ends at `edge`. In this way, longer day and profit
// figures grow to the left towards their captions.
constexpr ValueLabelLayout kValueLabels[] = {
    {BoardField::Ven_F, 77, 149, TextLabel::Anchor::Right, 16, Regular, 0},
    {BoardField::Qm_M, 130, 293, TextLabel::Anchor::Left, 8, Regular, 0},
    {BoardField::Qm_N, 130, 312, TextLabel::Anchor::Left, 8, Regular, 0},
    {BoardField::giorno, 147, 414, TextLabel::Anchor::Right, 20, Bold, kOrange},
    {BoardField::Profitto, 397, 414, TextLabel::Anchor::Right, 20, Bold, kOrange},
};

// Creates one edit box. The object name and initial text come from the field's info, and the box
// is read-only whenever the field is not editable there. Its look picks the font size and the
// extra colours passed to makeEdit.
QLineEdit* createEdit(QWidget* parent, const EditLayout& e) {
    const auto& field = info(e.field);
    const QString name = qstr(field.name);
    const QString text = qstr(field.initial);
    const QRect box(e.left, e.top, e.width, e.height);
    const bool readOnly = !field.editable;
    switch (e.look) {
        case Look::Plain: return makeEdit(parent, name, box, text, readOnly, tahoma(8));
        case Look::Large: return makeEdit(parent, name, box, text, readOnly, tahoma(12));
        case Look::Order: return makeEdit(parent, name, box, text, readOnly, tahoma(12), rgb(0xB3D9FF));
        case Look::Order10: return makeEdit(parent, name, box, text, readOnly, tahoma(10), rgb(0xB3D9FF));
        case Look::WarehouseStock:
            return makeEdit(parent, name, box, text, readOnly, tahoma(20), rgb(0xFF9D3C), rgb(0x804000));
        case Look::ShopStock:
            return makeEdit(parent, name, box, text, readOnly, tahoma(12), rgb(0x2F97FF), rgb(0x000080));
        case Look::Revenue: return makeEdit(parent, name, box, text, readOnly, tahoma(8), rgb(0x93FF93), rgb(0x004000));
        case Look::Cost: return makeEdit(parent, name, box, text, readOnly, tahoma(8), rgb(0xFFB76F), rgb(0x804000));
    }
    // Reached only for a value outside the enum, since every Look has a case above.
    return nullptr;
}

}  // namespace

namespace {

// The board's area: it asks for the layout's size, and an enlarged window gives it more
// background to the right and below; a shrunken one cuts it off.
class BoardArea final : public QWidget {
public:
    using QWidget::QWidget;
    // The board's layout size. With the window's menu bar added, this is what resize(sizeHint())
    // gives the window.
    QSize sizeHint() const override { return {964, 462}; }
    // Zero, so that the window may shrink below the layout and cut the board off instead of
    // refusing.
    QSize minimumSizeHint() const override { return {0, 0}; }
};

}  // namespace

// Builds the board's controls in stacking and tab order, then sizes the window around the area.
TMenuGEN::TMenuGEN() : QMainWindow(nullptr) {
    setObjectName(QStringLiteral("MenuGEN"));
    setWindowTitle(QStringLiteral("Simulazione Fornaval - realizzato da ing. Orvelli"));
    // The menu bar keeps the desktop's menu font; the board has its own.
    menuBar()->setObjectName(QStringLiteral("menu"));
    // Every control is a child of this area. The Tahoma 8 set here is the font of each child that
    // does not set its own.
    client_ = new BoardArea(this);
    client_->setObjectName(QStringLiteral("board"));
    client_->setFont(tahoma(8));
    // The background colour is painted only because autoFillBackground is on; without it, the
    // palette change would not show.
    QPalette p = client_->palette();
    p.setColor(QPalette::Window, rgb(0xD5FF95));
    client_->setPalette(p);
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);
    QWidget* const area = client_;

    // Siblings stack in the order they are created, so the controls come in layers:
    // pictures, labels, trucks, the emblem, then everything that takes input. Within the
    // last layer creation follows the tab order, which gives the focus chain for free.
    for (const PictureLayout& s : kPictures) {
        // Pictures come first, so every later control is drawn above them.
        auto* picture =
            new PictureBox(area, QString::fromLatin1(s.resource), QRect(s.left, s.top, s.width, s.height), s.fit);
        picture->setObjectName(QString::fromLatin1(s.name));
    }
    for (const LabelLayout& s : kLabels) {
        auto* label = new TextLabel(area, QString::fromUtf8(s.caption), s.left, s.top, tahoma(s.points, s.style));
        if (s.colour != 0) label->setColour(rgb(s.colour));
    }
    // Value labels are named after their field and stored in the field's text slot, the same slot
    // edit boxes fill in later. A field therefore has either a label or an edit box.
    for (const ValueLabelLayout& s : kValueLabels) {
        const auto& field = info(s.field);
        auto* label = new TextLabel(area, qstr(field.initial), s.edge, s.top, tahoma(s.points, s.style), s.anchor);
        label->setObjectName(qstr(field.name));
        if (s.colour != 0) label->setColour(rgb(s.colour));
        texts_[idx(s.field)].label = label;
    }
    // Each truck starts at its route's offset, and the board's truck field later moves it along x
    // only. It is stored by route.
    for (const TruckLayout& s : kTrucks) {
        const NodeInfo& route = info(s.route);
        auto* truck = new PictureBox(area, QString::fromLatin1(s.resource), QRect(route.offset, s.top, kTruckWidth, 50),
                                     Fit::Natural);
        truck->setObjectName(qstr(route.truckName));
        trucks_[idx(s.route)] = truck;
    }
    // Created after the trucks, so the emblem covers a truck passing beneath it.
    auto* logo = new PictureBox(area, QStringLiteral(":/assets/emblem.svg"), QRect(450, 370, 91, 85), Fit::Shrink);
    logo->setObjectName(QStringLiteral("logo"));

    // Joins edit boxes and buttons into one list, so that both can be created in a single tab
    // order.
    struct Tabbed {
        int tab;
        const EditLayout* edit;
        const ButtonLayout* button;
    };
    std::vector<Tabbed> order;
    for (const EditLayout& e : kEdits) order.push_back({e.tab, &e, nullptr});
    for (const ButtonLayout& b : kButtons) order.push_back({b.tab, nullptr, &b});
    std::sort(order.begin(), order.end(), [](const Tabbed& a, const Tabbed& b) { return a.tab < b.tab; });
    for (const Tabbed& t : order) {
        if (t.edit) {
            // The box is kept in the field's slot, where the board's field access reads and writes
            // its text.
            texts_[idx(t.edit->field)].edit = createEdit(area, *t.edit);
            continue;
        }
        const ButtonLayout& s = *t.button;
        auto* button = new KeyButton(area, QString::fromUtf8(s.caption), QRect(s.left, s.top, s.width, s.height),
                                     s.large ? tahoma(12) : tahoma(8));
        button->setObjectName(QString::fromLatin1(s.name));
        // Every Button value has a case, so all five pointers are set before the two hides below
        // use them.
        switch (s.which) {
            case Button::VediDati: vediDati_ = button; break;
            case Button::Nuova: nuova_ = button; break;
            case Button::calcolo: calcolo_ = button; break;
            case Button::Automatico: automatico_ = button; break;
            case Button::suggerimento: suggerimento_ = button; break;
        }
    }
    // Their actions are reached only through the keys of the hidden planning mode.
    automatico_->hide();
    suggerimento_->hide();

    // The bars come after the inputs and so stack above them. Their NoFocus policy keeps them out
    // of the tab chain that the inputs formed.
    for (const BarLayout& s : kBars) {
        const NodeInfo& route = info(s.route);
        auto* bar = new QProgressBar(area);
        bar->setObjectName(qstr(route.barName));
        bar->setGeometry(route.offset, s.top, route.barWidth, 17);
        bar->setRange(0, route.barMax);
        bar->setValue(0);  // a new bar stands at -1, which reads as "no position"
        bar->setTextVisible(false);
        bar->setFocusPolicy(Qt::NoFocus);
        bars_[idx(s.route)] = bar;
    }

    // The menu's actions are kept in menu_; the parameter services use its Esci shortcuts.
    menu_ = buildBoardMenu(*menuBar());
    // The window grows by the menu bar's height; the board's area keeps the layout's size.
    resize(sizeHint());
    // Settles the main window's layout now, so that the geometry is final before anything centres
    // or shows the window.
    if (layout()) layout()->activate();
}

// Centred before show, so that the first showing already appears in place.
void TMenuGEN::showCentred() {
    centreOnWorkArea(*this);
    show();
}

// Reacts only to the first change that leaves the window active. activated_ stays set afterwards,
// so later activations do nothing.
void TMenuGEN::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || activated_ || !isActiveWindow()) return;
    activated_ = true;
    // Queued, so that the parameter window's nested loop starts after Qt has finished
    // moving the focus into this window.
    QTimer::singleShot(0, this, [this] {
        // The callback is optional; with none set, the first activation is only recorded.
        if (firstActivation) firstActivation();
    });
}

// With `closing` set, a false answer ignores the event and the window stays. With it unset, or
// answering true, the close goes ahead.
void TMenuGEN::closeEvent(QCloseEvent* event) {
    if (closing && !closing()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Only the first showing queues the request. Later showings, such as after a minimise, leave
// activation to the window system.
void TMenuGEN::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // Without a window manager nothing activates a new window: ask for it, once.
    QTimer::singleShot(0, this, [this] {
        // Skipped when an activation already arrived before the queued call ran.
        if (!activated_) activateWindow();
    });
}

}  // namespace fornaval::ui
