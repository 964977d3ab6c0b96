#pragma once

class QWidget;

namespace fornaval::ui {

// Lets the window manager's request to close `window` (its close box, Alt+F4) through while
// a modal box or window stands in front of it. Qt drops such a request, so that a program
// showing box after box (an automatic run past its last day) could not be closed at all;
// here it closes the window as the program's own close() does, after the event at hand.
// Under X11 only; elsewhere Qt's own handling stays. Goes with the window.
void hearCloseWhileBlocked(QWidget& window);

}  // namespace fornaval::ui
