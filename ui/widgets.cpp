#include "ui/widgets.hpp"

#include <algorithm>
#include <limits>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include "ui/look.hpp"

namespace fornaval::ui {

TextLabel::TextLabel(QWidget* parent, const QString& text, int edge, int top, const QFont& font,
                     Anchor anchor)
    : QLabel(parent), edge_(edge), anchor_(anchor) {
    setTextFormat(Qt::PlainText);
    setFont(font);
    setMargin(0);
    setIndent(0);
    const LineBox box = lineBox(font);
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
    const int left = anchor_ == Anchor::Right ? edge_ - width : edge_;
    setGeometry(left, y(), width, height_);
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
    if (natural.isEmpty()) return {};
    switch (fit_) {
        case Fit::Natural:
            return {QPointF(0, 0), natural};
        case Fit::Shrink:
            if (natural.width() <= box.width() && natural.height() <= box.height()) return {QPointF(0, 0), natural};
            return {QPointF(0, 0), natural.scaled(box, Qt::KeepAspectRatio)};
        case Fit::Scale:
            return {QPointF(0, 0), natural.scaled(box, Qt::KeepAspectRatio)};
        case Fit::Stretch:
            return {QPointF(0, 0), box};
    }
    return {};
}

void PictureBox::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const QRectF target = pictureRect();
    if (target.isEmpty()) return;
    const QSize pixels = (target.size() * ratio).toSize();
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

KeyButton::KeyButton(QWidget* parent, const QString& caption, const QRect& box, const QFont& font)
    : QPushButton(caption, parent) {
    setFont(font);
    setGeometry(box);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void KeyButton::keyPressEvent(QKeyEvent* event) {
    // The character goes to the handler first and the key is not consumed: the button
    // still handles it as usual afterwards (a letter does nothing to a button).
    const QString text = event->text();
    if (typed && !text.isEmpty() && !(event->modifiers() & Qt::AltModifier)) {
        for (const char32_t c : QStringView(text).toUcs4()) typed(c);
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat() && isVisible() && isEnabled()) click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

QLineEdit* makeEdit(QWidget* parent, const QString& name, const QRect& box, const QString& text,
                    bool readOnly, const QFont& font, const QColor& background, const QColor& foreground) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setAlignment(Qt::AlignCenter);
    edit->setReadOnly(readOnly);
    edit->setFont(font);
    if (background.isValid() || foreground.isValid()) {
        QPalette p = edit->palette();
        if (background.isValid()) p.setColor(QPalette::Base, background);
        if (foreground.isValid()) p.setColor(QPalette::Text, foreground);
        edit->setPalette(p);
    }
    edit->setGeometry(box);
    edit->setText(text);
    edit->setCursorPosition(0);
    return edit;
}

}  // namespace fornaval::ui
