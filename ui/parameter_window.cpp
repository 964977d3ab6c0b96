/*
 * Builds TDati, the simulation-data window: a fixed-size, application-modal tool window whose
 * labels, pictures and edit boxes sit at fixed pixel positions, coloured by the group each belongs
 * to. The input controls are created after all the labels, in tab order, and each is stored in
 * fields_ at its ParamField index; the sales-type combo contributes its line edit. Closing goes
 * through the closeRequested signal instead of hiding at once. prepareShowing restores the
 * position and focus that hideEvent saved, and the opened and closed signals report only
 * non-spontaneous shows and hides.
 */
#include "ui/parameter_window.hpp"

#include <limits>

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>

#include "ui/look.hpp"
#include "ui/widgets.hpp"

namespace fornaval::ui {

namespace {

enum class Group { General, Warehouse, Shops, Planning };

struct GroupColours {
    unsigned background, text;
};

// Gives the background and text colour of each group as packed RGB values, which rgb turns into
// colours; the value after the switch covers anything outside the enum.
constexpr GroupColours colours(Group g) {
    switch (g) {
        case Group::General: return {0xC1E0FF, 0x000040};
        case Group::Warehouse: return {0xD3FFA8, 0x004000};
        case Group::Shops: return {0xFFD7D7, 0x400000};
        case Group::Planning: return {0xDFDFDF, 0x3A3A3A};
    }
    return {0xFFFFFF, 0x000000};
}

// Edit boxes in tab order; the drop-down list, the button and the marker have their own
// places in it (4, 11 and 19).
struct FieldLayout {
    // left and top are pixel positions in the window; every edit box is 45 by 21 pixels.
    ParamField field;
    int left, top;
    Group group;
};

// Four lists instead of one, so the combo, the button and the marker can be created between them
// and keep their places in the tab order.
constexpr FieldLayout kFieldsBeforeList[] = {
    {ParamField::durata, 52, 27, Group::General},
    {ParamField::R_pezzo, 52, 48, Group::General},
    {ParamField::anno, 52, 70, Group::General},
    {ParamField::venditemax, 52, 94, Group::General},
};
constexpr FieldLayout kFieldsBeforeButton[] = {
    {ParamField::C_ordine_M, 212, 27, Group::Warehouse}, {ParamField::C_pezzo_M, 212, 48, Group::Warehouse},
    {ParamField::C_scorte_M, 212, 70, Group::Warehouse}, {ParamField::C_ordine_N, 372, 27, Group::Shops},
    {ParamField::C_pezzo_N, 372, 48, Group::Shops},      {ParamField::C_scorte_N, 372, 70, Group::Shops},
};
constexpr FieldLayout kFieldsAfterButton[] = {
    {ParamField::Viaggio_M, 212, 97, Group::Warehouse},
    {ParamField::viaggio_N, 372, 97, Group::Shops},
    {ParamField::Pos_M, 212, 143, Group::Warehouse},
    {ParamField::Pos_N1, 372, 143, Group::Shops},
    {ParamField::Pos_N2, 372, 170, Group::Shops},
    {ParamField::Pos_N3, 372, 197, Group::Shops},
    {ParamField::ScortaSicurezza, 372, 237, Group::Planning},
};
constexpr FieldLayout kFieldsAfterMarker[] = {
    {ParamField::riduzione, 372, 259, Group::Planning},
    {ParamField::moltiplicatore, 372, 281, Group::Planning},
};

struct CaptionLayout {
    const char* caption;
    int left, top;
    Group group;
};

// Captions at fixed places, each in its group's text colour; none of them takes input.
constexpr CaptionLayout kCaptions[] = {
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

struct LineLayout {
    const char* text;
    int top;
    unsigned colour;
};

// Full-width lines of formula text, each with its own colour rather than a group's.
constexpr LineLayout kLines[] = {
    {"Ricavi = Venduto x Ricavo ", 238, 0x000040},
    {"Costo acquisto = Venduto x Pezzo", 260, 0x000040},
    {"Costo ordine = ordine", 282, 0x000040},
    {"Costo mantenimento = Posseduto x Scorte x Pezzo / Anno", 304, 0x000040},
    {"Profitto = Ricavi - Somma(Costi)", 326, 0x000040},
    {"Il costo di mantenimento si ha gi\u00E0 dal momento in cui si fa l'ordine", 396, 0x004000},
};

// This sentence is too long for one line, so it gets a word-wrapping QLabel rather than a
// TextLabel.
constexpr const char* kWrappedLine =
    "Il costo di acquisto non si paga quando si fa l'ordine o arriva la merce, ma quando la si \u00E8 venduta";

QString fieldName(ParamField f) { return qstr(info(f).name); }
QString initialText(ParamField f) { return qstr(info(f).initial); }

}  // namespace

TDati::TDati(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Dati"));
    setWindowTitle(QStringLiteral("Dati della simulazione"));
    // Application-modal: while this window is shown, the program's other windows take no input.
    setWindowModality(Qt::ApplicationModal);
    setFont(tahoma(8));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    // Fixed size, because every child is placed at absolute coordinates.
    setFixedSize(484, 440);

    auto* euro = new PictureBox(this, QStringLiteral(":/assets/euro.svg"), QRect(200, 8, 229, 210), Fit::Shrink);
    euro->setObjectName(QStringLiteral("Image4"));
    auto* crane = new PictureBox(this, QStringLiteral(":/assets/crane.svg"), QRect(8, 5, 186, 166), Fit::Shrink);
    crane->setObjectName(QStringLiteral("Image1"));

    for (const CaptionLayout& s : kCaptions) {
        auto* label = new TextLabel(this, QString::fromUtf8(s.caption), s.left, s.top, tahoma(8));
        label->setColour(rgb(colours(s.group).text));
    }
    for (const LineLayout& s : kLines) {
        auto* label = new TextLabel(this, QString::fromUtf8(s.text), 16, s.top, tahoma(10));
        label->setColour(rgb(s.colour));
    }
    auto* wrapped = new QLabel(QString::fromUtf8(kWrappedLine), this);
    wrapped->setTextFormat(Qt::PlainText);
    wrapped->setFont(tahoma(10));
    wrapped->setWordWrap(true);
    wrapped->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette wp = wrapped->palette();
    wp.setColor(QPalette::WindowText, rgb(0x004000));
    wrapped->setPalette(wp);
    // lineBox's ascent is never below Qt's, so this top margin is zero or more; it moves the text
    // down to where the font's own ascent puts it.
    wrapped->setContentsMargins(0, lineBox(wrapped->font()).ascent - wrapped->fontMetrics().ascent(), 0, 0);
    // The height is asked for at the same 424-pixel width, so every wrapped line fits.
    wrapped->setGeometry(16, 358, 424, wrapped->heightForWidth(424));

    // Everything that takes input is created last, in tab order: it stacks above the
    // labels and pictures and forms the focus chain.
    const auto addFields = [this](const auto& list) {
        // Generic lambda: each call takes one of the four arrays and stores every edit at its
        // field's index.
        for (const FieldLayout& s : list) {
            const GroupColours c = colours(s.group);
            fields_[idx(s.field)] = makeEdit(this, fieldName(s.field), QRect(s.left, s.top, 45, 21),
                                             initialText(s.field), false, tahoma(8), rgb(c.background), rgb(c.text));
        }
    };
    addFields(kFieldsBeforeList);

    tipoVendite_ = new QComboBox(this);
    tipoVendite_->setObjectName(fieldName(ParamField::TipoVendite));
    tipoVendite_->setEditable(true);
    // FieldEdit replaces the combo's own line edit.
    tipoVendite_->setLineEdit(new FieldEdit(tipoVendite_));
    // Typed text is never added to the list as an item.
    tipoVendite_->setInsertPolicy(QComboBox::NoInsert);
    tipoVendite_->addItems({QStringLiteral("fisse"), QStringLiteral("casuali")});
    // No item is selected at start: the text alone is the value.
    tipoVendite_->setCurrentIndex(-1);
    // Lifts the line edit's default length limit, so any text typed is kept whole.
    tipoVendite_->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    // The text is set after the index, because setting index -1 empties an editable combo's text.
    tipoVendite_->setEditText(initialText(ParamField::TipoVendite));
    {
        const GroupColours c = colours(Group::General);
        QPalette cp = tipoVendite_->palette();
        cp.setColor(QPalette::Base, rgb(c.background));
        cp.setColor(QPalette::Text, rgb(c.text));
        tipoVendite_->setPalette(cp);
    }
    tipoVendite_->setGeometry(52, 118, 87, 21);
    // The combo's line edit stands for this field in fields_.
    fields_[idx(ParamField::TipoVendite)] = tipoVendite_->lineEdit();

    addFields(kFieldsBeforeButton);
    // Created between two field lists so it comes after C_scorte_N and before Viaggio_M in the tab
    // order.
    conferma_ = new KeyButton(this, QStringLiteral("conferma dati"), QRect(16, 190, 113, 36), tahoma(8));
    conferma_->setObjectName(QStringLiteral("conferma"));
    addFields(kFieldsAfterButton);

    marker_ = new QFrame(this);
    marker_->setObjectName(QStringLiteral("Suggerimento_IMG"));
    marker_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    marker_->setLineWidth(1);
    QPalette mp = marker_->palette();
    mp.setColor(QPalette::Window, rgb(0x004000));
    marker_->setPalette(mp);
    marker_->setAutoFillBackground(true);
    marker_->setGeometry(446, 396, 18, 21);
    // The marker starts hidden and takes no focus.
    marker_->setFocusPolicy(Qt::NoFocus);
    marker_->hide();

    addFields(kFieldsAfterMarker);
}

void TDati::prepareShowing() {
    // The first showing is centred on the work area; later ones reopen where hideEvent last saw
    // the window.
    if (lastPosition_) {
        move(*lastPosition_);
    } else {
        centreOnWorkArea(*this);
    }
    QWidget* target = lastFocus_;
    // Falls back to the durata field when the last focused control is no longer visible or is
    // disabled.
    if (!target || !target->isVisibleTo(this) || !target->isEnabled()) target = fields_[idx(ParamField::durata)];
    // The window is not shown yet: this makes the control its focus widget, which
    // gets the focus as the window becomes active.
    target->setFocus(Qt::OtherFocusReason);
}

void TDati::closeEvent(QCloseEvent* event) {
    // Closing is an action of the user, which the handlers run (and the recorder of saved
    // games writes down); they hide the window.
    if (!isVisible()) return;  // nothing to close
    // The event is ignored first, so the window stays up unless a handler of closeRequested hides
    // it.
    event->ignore();
    emit closeRequested();
    // Closed by the handler: so it is, as far as whoever asked is concerned (the
    // application closing its windows as it quits, say).
    if (isHidden()) event->accept();
}

void TDati::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only shows the program asks for count; a spontaneous show, such as a restore from minimised,
    // emits nothing.
    if (!event->spontaneous()) emit opened();
}

void TDati::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide is the window system's doing (the owner minimised, say): the
    // window is still open as far as the program is concerned.
    if (event->spontaneous()) return;
    // Saved for prepareShowing, which restores focus and position on the next show.
    lastFocus_ = focusWidget();
    lastPosition_ = pos();
    emit closed();
}

}  // namespace fornaval::ui
