#include "ui/common/focus_frame.hpp"

#include <QCoreApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

#include "ui/common/application_owned.hpp"
#include "ui/common/look.hpp"

namespace fornaval::ui {

namespace {

// The style's own focus marks are faint; this one draws a clear frame on top of them and
// otherwise leaves every measure and drawing to the style beneath.
class FocusFrameStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // The frame of a framed edit box; an edit box inside a drop-down list has none.
        if (element == PE_FrameLineEdit && (option->state & State_HasFocus)) drawFrame(painter, option->rect);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus)) drawFrame(painter, option->rect);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ComboBox && (option->state & State_HasFocus)) drawFrame(painter, option->rect);
    }

private:
    static void drawFrame(QPainter* painter, const QRect& r) {
        constexpr int kWidth = 2;
        if (r.width() <= 2 * kWidth || r.height() <= 2 * kWidth) return;
        const QColor colour = focusColour();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->fillRect(QRect(r.left(), r.top(), r.width(), kWidth), colour);
        painter->fillRect(QRect(r.left(), r.bottom() - kWidth + 1, r.width(), kWidth), colour);
        painter->fillRect(QRect(r.left(), r.top() + kWidth, kWidth, r.height() - 2 * kWidth), colour);
        painter->fillRect(QRect(r.right() - kWidth + 1, r.top() + kWidth, kWidth, r.height() - 2 * kWidth), colour);
        painter->restore();
    }
};

}  // namespace

// One for the whole program, over a fresh copy of the application's own style; it goes
// with the application, after the last window.
void showFocusFrame(QWidget* control) { control->setStyle(&applicationOwned<FocusFrameStyle>()); }

}  // namespace fornaval::ui
