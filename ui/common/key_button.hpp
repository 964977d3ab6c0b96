#pragma once

#include <functional>

#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QString>

namespace fornaval::ui {

// A push button that passes every character typed on it while it has the focus to a
// callback, then handles the key as a button does; Enter clicks it, as Space does.
class KeyButton final : public QPushButton {
public:
    KeyButton(QWidget* parent, const QString& caption, const QRect& box, const QFont& font);

    std::function<void(char32_t)> typed;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace fornaval::ui
