#include "ui/board/board_window.hpp"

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

#include "ui/common/edit_box.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/common/look.hpp"
#include "ui/common/placement.hpp"
#include "view/layout.hpp"

namespace fornaval::ui {

namespace {

using namespace fornaval::layout;

QString text(std::string_view s) { return qstr(s); }
QString resource(std::string_view asset) { return QStringLiteral(":/assets/") + qstr(asset); }

Fit pictureFit(layout::Fit f) {
    switch (f) {
        case layout::Fit::Natural: return Fit::Natural;
        case layout::Fit::Shrink: return Fit::Shrink;
        case layout::Fit::Scale: return Fit::Scale;
        case layout::Fit::Stretch: return Fit::Stretch;
    }
    return Fit::Natural;
}

QLineEdit* createEdit(QWidget* parent, const EditLayout& e) {
    const auto& field = info(e.field);
    const LookStyle& look = style(e.look);
    const QColor background = look.background == kSystemColour ? QColor() : rgb(look.background);
    const QColor foreground = look.text == kSystemColour ? QColor() : rgb(look.text);
    return makeEdit(parent, qstr(field.name), QRect(e.left, e.top, e.width, e.height), qstr(field.initial),
                    !field.editable, tahoma(look.points), background, foreground);
}

}  // namespace

namespace {

// The board's area: it asks for the layout's size, and an enlarged window gives it more
// background to the right and below; a shrunken one cuts it off.
class BoardArea final : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {layout::kBoardWidth, layout::kBoardHeight}; }
    QSize minimumSizeHint() const override { return {0, 0}; }
};

}  // namespace

TMenuGEN::TMenuGEN() : QMainWindow(nullptr) {
    setObjectName(QStringLiteral("MenuGEN"));
    setWindowTitle(qstr(layout::kBoardCaption));
    // The menu bar keeps the desktop's menu font; the board has its own.
    menuBar()->setObjectName(QStringLiteral("menu"));
    client_ = new BoardArea(this);
    client_->setObjectName(QStringLiteral("board"));
    client_->setFont(tahoma(8));
    QPalette p = client_->palette();
    p.setColor(QPalette::Window, rgb(layout::kBoardBackground));
    client_->setPalette(p);
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);
    QWidget* const area = client_;

    // Siblings stack in the order they are created, so the controls come in layers:
    // pictures, labels, trucks, the emblem, then everything that takes input. Within the
    // last layer creation follows the tab order, which gives the focus chain for free.
    const auto picture = [area](const PictureLayout& s) {
        auto* box = new PictureBox(area, resource(s.asset), QRect(s.left, s.top, s.width, s.height), pictureFit(s.fit));
        box->setObjectName(text(s.name));
    };
    for (const PictureLayout& s : kBoardPictures) picture(s);
    for (const LabelLayout& s : kBoardLabels) {
        auto* label = new TextLabel(area, text(s.caption), s.left, s.top, tahoma(s.points, s.style));
        if (s.colour != kSystemColour) label->setColour(rgb(s.colour));
    }
    for (const ValueLabelLayout& s : kBoardValueLabels) {
        const auto& field = info(s.field);
        const auto anchor = s.anchor == Anchor::Right ? TextLabel::Anchor::Right : TextLabel::Anchor::Left;
        auto* label = new TextLabel(area, qstr(field.initial), s.edge, s.top, tahoma(s.points, s.style), anchor);
        label->setObjectName(qstr(field.name));
        if (s.colour != kSystemColour) label->setColour(rgb(s.colour));
        texts_[idx(s.field)].label = label;
    }
    for (const TruckLayout& s : kBoardTrucks) {
        const NodeInfo& route = info(s.route);
        auto* truck = new PictureBox(area, resource(s.asset), QRect(route.offset, s.top, kTruckWidth, kTruckHeight),
                                     Fit::Natural);
        truck->setObjectName(qstr(route.truckName));
        trucks_[idx(s.route)] = truck;
    }
    picture(kBoardEmblem);

    struct Tabbed {
        int tab;
        const EditLayout* edit;
        const ButtonLayout* button;
    };
    std::vector<Tabbed> order;
    for (const EditLayout& e : kBoardEdits) order.push_back({e.tab, &e, nullptr});
    for (const ButtonLayout& b : kBoardButtons) order.push_back({b.tab, nullptr, &b});
    std::sort(order.begin(), order.end(), [](const Tabbed& a, const Tabbed& b) { return a.tab < b.tab; });
    for (const Tabbed& t : order) {
        if (t.edit) {
            texts_[idx(t.edit->field)].edit = createEdit(area, *t.edit);
            continue;
        }
        const ButtonLayout& s = *t.button;
        auto* button = new KeyButton(area, text(s.caption), QRect(s.left, s.top, s.width, s.height), tahoma(s.points));
        button->setObjectName(text(s.name));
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

    for (const BarLayout& s : kBoardBars) {
        const NodeInfo& route = info(s.route);
        auto* bar = new QProgressBar(area);
        bar->setObjectName(qstr(route.barName));
        bar->setGeometry(route.offset, s.top, route.barWidth, kBarHeight);
        bar->setRange(0, route.barMax);
        bar->setValue(0);  // a new bar stands at -1, which reads as "no position"
        bar->setTextVisible(false);
        bar->setFocusPolicy(Qt::NoFocus);
        bars_[idx(s.route)] = bar;
    }

    menu_ = buildBoardMenu(*menuBar());
    // The window grows by the menu bar's height; the board's area keeps the layout's size.
    resize(sizeHint());
    if (layout()) layout()->activate();
}

void TMenuGEN::showCentred() {
    centreOnWorkArea(*this);
    show();
}

void TMenuGEN::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || activated_ || !isActiveWindow()) return;
    activated_ = true;
    // Queued, so that the parameter window's nested loop starts after Qt has finished
    // moving the focus into this window.
    QTimer::singleShot(0, this, [this] {
        if (firstActivation) firstActivation();
    });
}

void TMenuGEN::closeEvent(QCloseEvent* event) {
    if (closing && !closing()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TMenuGEN::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // Without a window manager nothing activates a new window: ask for it, once.
    QTimer::singleShot(0, this, [this] {
        if (!activated_) activateWindow();
    });
}

}  // namespace fornaval::ui
