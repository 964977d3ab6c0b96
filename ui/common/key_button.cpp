#include "ui/common/key_button.hpp"

#include <QKeyEvent>

#include "ui/common/focus_frame.hpp"

namespace fornaval::ui {

KeyButton::KeyButton(QWidget* parent, const QString& caption, const QRect& box, const QFont& font)
    : QPushButton(caption, parent) {
    setFont(font);
    setGeometry(box);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    showFocusFrame(this);
}

void KeyButton::keyPressEvent(QKeyEvent* event) {
    // The character goes to the handler first and the key is not consumed: the button
    // still handles it as usual afterwards (a letter does nothing to a button).
    const QString text = event->text();
    if (typed && !text.isEmpty() && !(event->modifiers() & Qt::AltModifier)) {
        for (const char32_t c : QStringView(text).toUcs4()) typed(c);
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat() && isVisible() && isEnabled()) click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace fornaval::ui
