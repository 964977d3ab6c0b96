#pragma once

#include <QMessageBox>
#include <QSize>
#include <QWidget>

// Where top-level windows go on the screen, their frames included.
namespace fornaval::ui {

// Places a top-level window, before it is shown, so that its whole frame (title bar and
// borders included) is centred on the work area of its owner's screen. Under X11 the
// frame's size is known only once the window manager has framed the window: until then
// the frame of the last window seen framed stands in for it, and the window is centred
// again, once, as soon as its own frame is known.
void centreOnWorkArea(QWidget& window);
// A box centred, with its frame, on the screen's work area every time it is shown, rather
// than over its parent.
class CentredBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override;
};

// How a window goes beside the board the first time it is shown.
struct Beside {
    QSize preferred;   // its size where there is room; taller than the screen for all of its height
    int minimumWidth;  // narrower than this, it does not go beside the board
    bool moveOwner;    // the board may move towards the left of the screen to make room
};

// How the history and the report go beside their board: the history takes whatever room
// there is, the report, a page, wants more than the guides.
inline constexpr Beside kHistoryBeside{QSize(1000, 1 << 16), 380, true};
inline constexpr Beside kReportBeside{QSize(820, 800), 600, true};

// Shows a window as asked for from a menu: restored if minimised, raised and active.
void present(QWidget* window);

// Places a top-level window, before it is shown, beside its owner on the owner's screen,
// frames included: on the right where there is room, else on the left, else (when allowed)
// on the right after moving the owner left just enough; where there is no room at all,
// centred over the owner. Its top is level with the owner's.
void placeBeside(QWidget& window, QWidget& owner, const Beside& how);

}  // namespace fornaval::ui
