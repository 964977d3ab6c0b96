/*
 * Places labels and SVG pictures by hand. A text label takes its height and baseline from the
 * shared line box and refits its width whenever its text is set, growing away from its anchored
 * edge. A picture box works out the picture's rectangle from its fit mode and paints from a pixmap
 * rendered again only when the size or the pixel ratio changes.
 */
#include "ui/common/labels.hpp"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include "ui/common/look.hpp"
#include "ui/common/shortened_text.hpp"

namespace fornaval::ui {

TextLabel::TextLabel(QWidget* parent, const QString& text, int edge, int top, const QFont& font, Anchor anchor)
    : QLabel(parent), edge_(edge), anchor_(anchor) {
    setTextFormat(Qt::PlainText);
    setFont(font);
    setMargin(0);
    setIndent(0);
    const LineBox box = lineBox(font);
    // The top margin moves Qt's baseline down to the line box's ascent, so labels in different
    // fonts share baselines.
    setContentsMargins(0, box.ascent - fontMetrics().ascent(), 0, 0);
    height_ = box.height;
    setAlignment(anchor == Anchor::Right ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    move(edge, top);
    setFieldText(text);
}

void TextLabel::setColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void TextLabel::setFieldText(const QString& text) {
    setText(text);
    fit();
}

void TextLabel::fit() {
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text());
    // An italic last letter leans out past its advance; keep it inside the label.
    if (anchor_ == Anchor::Left && font().italic() && !text().isEmpty())
        width = std::max(width, metrics.boundingRect(text()).right() + 1);
    // A right-anchored label grows leftwards: edge 300 and width 80 give left 220.
    const int left = anchor_ == Anchor::Right ? edge_ - width : edge_;
    setGeometry(left, y(), width, height_);
    const QWidget* window = parentWidget();
    // The tooltip holds the whole text only while the label spills out of its window, and it is
    // set only when it changes.
    const QString tip = window && !window->rect().contains(geometry()) ? plainToolTip(text()) : QString();
    if (tip != toolTip()) setToolTip(tip);
}

PictureBox::PictureBox(QWidget* parent, const QString& resource, const QRect& box, Fit fit)
    : QWidget(parent), renderer_(std::make_unique<QSvgRenderer>(resource)), fit_(fit) {
    setGeometry(box);
    setFocusPolicy(Qt::NoFocus);
}

PictureBox::~PictureBox() = default;

QRectF PictureBox::pictureRect() const {
    const QSizeF natural = renderer_->defaultSize();
    const QSizeF box = size();
    // A picture with no size of its own gives an empty rectangle, which paintEvent takes as
    // nothing to draw.
    if (natural.isEmpty()) return {};
    switch (fit_) {
        case Fit::Natural: return {QPointF(0, 0), natural};
        case Fit::Shrink:
            if (natural.width() <= box.width() && natural.height() <= box.height()) return {QPointF(0, 0), natural};
            return {QPointF(0, 0), natural.scaled(box, Qt::KeepAspectRatio)};
        case Fit::Scale: return {QPointF(0, 0), natural.scaled(box, Qt::KeepAspectRatio)};
        case Fit::Stretch: return {QPointF(0, 0), box};
    }
    return {};
}

void PictureBox::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const QRectF target = pictureRect();
    if (target.isEmpty()) return;
    const QSize pixels = (target.size() * ratio).toSize();
    // The pixmap is rendered in device pixels and tagged with the ratio, so it is drawn at the
    // target's layout size and stays sharp on dense screens.
    if (cache_.size() != pixels || cache_.devicePixelRatio() != ratio) {
        cache_ = QPixmap(pixels);
        cache_.fill(Qt::transparent);
        QPainter painter(&cache_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer_->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        painter.end();
        cache_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), cache_);
}

}  // namespace fornaval::ui
