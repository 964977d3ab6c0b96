#pragma once

class QWidget;

namespace fornaval::ui {

// Gives a button, an edit box or a drop-down list a focus frame that shows: a 2-pixel
// border in the focus colour while the control has the keyboard focus, drawn over the
// style's own faint one. Nothing is moved or resized: only the drawing changes.
void showFocusFrame(QWidget* control);

}  // namespace fornaval::ui
