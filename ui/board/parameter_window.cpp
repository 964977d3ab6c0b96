#include "ui/board/parameter_window.hpp"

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

#include "ui/common/edit_box.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/common/look.hpp"
#include "ui/common/placement.hpp"
#include "view/layout.hpp"

namespace fornaval::ui {

namespace {

using namespace fornaval::layout;

QString fieldName(ParamField f) { return qstr(info(f).name); }
QString initialText(ParamField f) { return qstr(info(f).initial); }

}  // namespace

TDati::TDati(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Dati"));
    setWindowTitle(qstr(kParametersCaption));
    setWindowModality(Qt::ApplicationModal);
    setFont(tahoma(8));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    setFixedSize(kParametersWidth, kParametersHeight);

    for (const PictureLayout& s : kParamPictures) {
        // Both pictures are shrunk to fit, keeping their proportions.
        auto* picture = new PictureBox(this, QStringLiteral(":/assets/") + qstr(s.asset),
                                       QRect(s.left, s.top, s.width, s.height), Fit::Shrink);
        picture->setObjectName(qstr(s.name));
    }
    for (const CaptionLayout& s : kParamCaptions) {
        auto* label = new TextLabel(this, qstr(s.caption), s.left, s.top, tahoma(8));
        label->setColour(rgb(colours(s.group).text));
    }
    for (const LineLayout& s : kParamLines) {
        if (s.wrapWidth == 0) {
            auto* label = new TextLabel(this, qstr(s.text), kLineLeft, s.top, tahoma(kLinePoints));
            label->setColour(rgb(s.colour));
            continue;
        }
        auto* wrapped = new QLabel(qstr(s.text), this);
        wrapped->setTextFormat(Qt::PlainText);
        wrapped->setFont(tahoma(kLinePoints));
        wrapped->setWordWrap(true);
        wrapped->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette wp = wrapped->palette();
        wp.setColor(QPalette::WindowText, rgb(s.colour));
        wrapped->setPalette(wp);
        wrapped->setContentsMargins(0, lineBox(wrapped->font()).ascent - wrapped->fontMetrics().ascent(), 0, 0);
        wrapped->setGeometry(kLineLeft, s.top, s.wrapWidth, wrapped->heightForWidth(s.wrapWidth));
    }

    // Everything that takes input is created last, in tab order: it stacks above the
    // labels and pictures and forms the focus chain.
    const auto addList = [this](const ParamFieldLayout& s) {
        const GroupColours c = colours(s.group);
        tipoVendite_ = new QComboBox(this);
        tipoVendite_->setObjectName(fieldName(ParamField::TipoVendite));
        tipoVendite_->setEditable(true);
        tipoVendite_->setLineEdit(new FieldEdit(tipoVendite_));
        tipoVendite_->setInsertPolicy(QComboBox::NoInsert);
        for (std::string_view item : kTipoVenditeItems) tipoVendite_->addItem(qstr(item));
        // No item is selected at start: the text alone is the value.
        tipoVendite_->setCurrentIndex(-1);
        tipoVendite_->setEditText(initialText(ParamField::TipoVendite));
        QPalette cp = tipoVendite_->palette();
        cp.setColor(QPalette::Base, rgb(c.background));
        cp.setColor(QPalette::Text, rgb(c.text));
        tipoVendite_->setPalette(cp);
        const Rect& r = kTipoVenditeBox;
        tipoVendite_->setGeometry(r.left, r.top, r.width, r.height);
        fields_[idx(ParamField::TipoVendite)] = tipoVendite_->lineEdit();
    };
    const auto addButton = [this] {
        const Rect& r = kConfermaBox;
        conferma_ = new KeyButton(this, qstr(kConfermaCaption), QRect(r.left, r.top, r.width, r.height), tahoma(8));
        conferma_->setObjectName(QStringLiteral("conferma"));
    };
    const auto addMarker = [this] {
        marker_ = new QFrame(this);
        marker_->setObjectName(QStringLiteral("Suggerimento_IMG"));
        marker_->setFrameStyle(QFrame::Panel | QFrame::Raised);
        marker_->setLineWidth(1);
        QPalette mp = marker_->palette();
        mp.setColor(QPalette::Window, rgb(kMarkerColour));
        marker_->setPalette(mp);
        marker_->setAutoFillBackground(true);
        const Rect& r = kMarkerBox;
        marker_->setGeometry(r.left, r.top, r.width, r.height);
        marker_->setFocusPolicy(Qt::NoFocus);
        marker_->hide();
    };
    for (const ParamFieldLayout& s : kParamFields) {
        if (!conferma_ && s.tab > kConfermaTab) addButton();
        if (!marker_ && s.tab > kMarkerTab) addMarker();
        if (s.field == ParamField::TipoVendite) {
            addList(s);
            continue;
        }
        const GroupColours c = colours(s.group);
        fields_[idx(s.field)] =
            makeEdit(this, fieldName(s.field), QRect(s.left, s.top, kParamEditWidth, kParamEditHeight),
                     initialText(s.field), false, tahoma(8), rgb(c.background), rgb(c.text));
    }
}

void TDati::prepareShowing() {
    if (lastPosition_) {
        move(*lastPosition_);
    } else {
        centreOnWorkArea(*this);
    }
    QWidget* target = lastFocus_;
    if (!target || !target->isVisibleTo(this) || !target->isEnabled()) target = fields_[idx(ParamField::durata)];
    // The window is not shown yet: this makes the control its focus widget, which
    // gets the focus as the window becomes active.
    target->setFocus(Qt::OtherFocusReason);
}

void TDati::closeEvent(QCloseEvent* event) {
    // Closing is an action of the user, which the handlers run (and the recorder of saved
    // games writes down); they hide the window.
    if (!isVisible()) return;  // nothing to close
    event->ignore();
    emit closeRequested();
    // Closed by the handler: so it is, as far as whoever asked is concerned (the
    // application closing its windows as it quits, say).
    if (isHidden()) event->accept();
}

void TDati::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) emit opened();
}

void TDati::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide is the window system's doing (the owner minimised, say): the
    // window is still open as far as the program is concerned.
    if (event->spontaneous()) return;
    lastFocus_ = focusWidget();
    lastPosition_ = pos();
    emit closed();
}

}  // namespace fornaval::ui
