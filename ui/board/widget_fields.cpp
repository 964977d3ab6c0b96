#include "ui/board/widget_fields.hpp"

#include <algorithm>
#include <string>

#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>

#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/common/look.hpp"

namespace fornaval::ui {

namespace {

void replace(QLineEdit* edit, std::string_view text) {
    const QString t = qstr(text);
    // Rewriting the same text would only cost a repaint.
    if (edit->text() == t) return;
    edit->setText(t);
    // Show the start of a text wider than its box, as a fresh edit box does.
    edit->setCursorPosition(0);
}

// Far beyond any place on the board, yet small enough that widget geometry cannot overflow.
constexpr int kTruckLimit = 1 << 20;

}  // namespace

std::string WidgetFields::text(BoardField f) const {
    const BoardText& t = board_.field(f);
    return (t.edit ? t.edit->text() : t.label->text()).toStdString();
}

void WidgetFields::setText(BoardField f, std::string_view text) {
    const BoardText& t = board_.field(f);
    if (t.edit) {
        replace(t.edit, text);
    } else {
        t.label->setFieldText(qstr(text));
    }
}

std::string WidgetFields::text(ParamField f) const { return dati_.field(f)->text().toStdString(); }

void WidgetFields::setText(ParamField f, std::string_view text) { replace(dati_.field(f), text); }

int WidgetFields::barPosition(Node r) const { return board_.bar(r)->value(); }

void WidgetFields::setBarPosition(Node r, int position) {
    // QProgressBar ignores a value outside its range; a bar here shows the nearest end.
    QProgressBar* bar = board_.bar(r);
    const int value = clampBarPosition(position - bar->minimum(), bar->maximum() - bar->minimum()) + bar->minimum();
    if (value == bar->value()) return;
    // QProgressBar repaints at once, the board and pictures beneath it included; let it be
    // painted with everything else the handler changes.
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

int WidgetFields::barWidth(Node r) const { return board_.bar(r)->width(); }

int WidgetFields::truckLeft(Node r) const { return board_.truck(r)->x(); }

void WidgetFields::setTruckLeft(Node r, int left) {
    PictureBox* truck = board_.truck(r);
    truck->move(std::clamp(left, -kTruckLimit, kTruckLimit), truck->y());
}

int WidgetFields::truckWidth(Node r) const { return board_.truck(r)->width(); }

bool WidgetFields::visible(Flag f) const {
    switch (f) {
        // The setting, not whether the window is on the screen: the parameter window is
        // hidden while the board is played, and the planning mode stays on.
        case Flag::Suggerimento_IMG: return dati_.Suggerimento_IMG()->isVisibleTo(&dati_);
        case Flag::conferma: return dati_.conferma()->isVisibleTo(&dati_);
        case Flag::count: break;
    }
    return false;
}

void WidgetFields::setVisible(Flag f, bool shown) {
    switch (f) {
        case Flag::Suggerimento_IMG: dati_.Suggerimento_IMG()->setVisible(shown); break;
        case Flag::conferma: dati_.conferma()->setVisible(shown); break;
        case Flag::count: break;
    }
}

}  // namespace fornaval::ui
