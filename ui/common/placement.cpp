#include "ui/common/placement.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#if QT_CONFIG(xcb) && defined(FORNAVAL_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "ui/common/application_owned.hpp"

namespace fornaval::ui {

namespace {

#if QT_CONFIG(xcb) && defined(FORNAVAL_HAVE_XCB)
// The frame as the window manager states it in _NET_FRAME_EXTENTS (left, right, top,
// bottom). Qt's own figure is worked out from the window's geometry, which right after
// mapping can still be a stale one, and then it is wrong for as long as Qt keeps it.
std::optional<QMargins> statedFrame(const QWidget& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    static constexpr char kName[] = "_NET_FRAME_EXTENTS";
    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(connection, 1, sizeof kName - 1, kName);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
    const xcb_atom_t extents = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (extents == XCB_ATOM_NONE) return QMargins();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    QMargins frame;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 4 * 4) {
        const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // A frame wider than a screen is no frame.
        if (std::all_of(value, value + 4, [](std::uint32_t v) { return v <= 4096; }))
            frame = QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
    }
    std::free(reply);
    return frame;
}
#else
std::optional<QMargins> statedFrame(const QWidget&) { return std::nullopt; }
#endif

// The frame the window manager has put around a window; none where it has not framed it
// (yet), or where there is no window manager.
QMargins frameOf(const QWidget& window) {
    if (const std::optional<QMargins> stated = statedFrame(window)) return *stated;
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The frame last seen around a window of the program, which stands in for a frame not
// known yet: the window manager frames the program's windows alike.
struct LastFrame final : QObject {
    QMargins frame;
};

QMargins& lastFrame() { return applicationOwned<LastFrame>().frame; }

// Where a window's client area goes, given the frame around it.
using Placement = std::function<QRect(const QWidget& window, const QMargins& frame)>;

// Moves the window's client area where the placement puts it for a frame of `frame`.
void applyPlacement(QWidget& window, const Placement& where, const QMargins& frame) {
    const QRect client = where(window, frame);
    if (client.isValid() && client != window.geometry()) window.setGeometry(client);
}

// The size a window is bound to: right after mapping it can report a stale one for a moment.
QSize boundSize(const QWidget& window) {
    return window.size().expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
}

// The work area of the screen of the window's owner, or of the window's own.
QRect workAreaOf(const QWidget& window) {
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// A frame of `frame` around the window centred on the work area of its owner's screen.
QRect centredOnWorkArea(const QWidget& window, const QMargins& frame) {
    const QRect area = workAreaOf(window);
    if (area.isEmpty()) return {};
    const QSize size = boundSize(window);
    const QSize outer = size.grownBy(frame);
    return QRect(QPoint(area.x() + (area.width() - outer.width()) / 2 + frame.left(),
                        area.y() + (area.height() - outer.height()) / 2 + frame.top()),
                 size);
}

// Watches a window placed with a frame it did not know yet, until its frame is known, then
// places it once more with that frame. The window manager frames a window before it maps
// it, so the frame is known by the window's first paint or activation; where neither
// brings one, there is none to allow for.
class FrameWatch final : public QObject {
public:
    FrameWatch(QWidget& window, Placement where) : QObject(&window), window_(window), where_(std::move(where)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        switch (event->type()) {
            case QEvent::Hide: finish(); break;
            case QEvent::Paint:
            case QEvent::WindowActivate:
            case QEvent::Move:
            case QEvent::Resize: check(event->type()); break;
            default: break;
        }
        return false;
    }

private:
    void check(QEvent::Type type) {
        if (!window_.isVisible()) return;
        const QMargins frame = frameOf(window_);
        if (!frame.isNull()) {
            lastFrame() = frame;
            // The user or the window manager may have made it fill the screen meanwhile.
            if (window_.windowState() == Qt::WindowNoState) applyPlacement(window_, where_, frame);
            finish();
            return;
        }
        painted_ = painted_ || type == QEvent::Paint;
        activated_ = activated_ || type == QEvent::WindowActivate;
        if (painted_ && activated_) finish();
    }

    void finish() {
        window_.removeEventFilter(this);
        deleteLater();
    }

    QWidget& window_;
    Placement where_;
    bool painted_ = false;
    bool activated_ = false;
};

// Places the window with its frame as the window manager states it, or, not known yet,
// with the frame last seen and again once its own is known.
void placeFramed(QWidget& window, const Placement& where) {
    // With its native window made, the frame's size is known wherever the window system
    // tells it before the window is mapped.
    (void)window.winId();
    const QMargins known = frameOf(window);
    applyPlacement(window, where, known.isNull() ? lastFrame() : known);
    if (known.isNull()) new FrameWatch(window, where);
}

}  // namespace

void centreOnWorkArea(QWidget& window) { placeFramed(window, centredOnWorkArea); }

void CentredBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);  // fixes the box's size
    if (event->spontaneous()) return;
    centreOnWorkArea(*this);
}

namespace {

// The frame around a window that has been framed, or the one last seen.
QMargins knownFrame(const QWidget& window) {
    const QMargins own = frameOf(window);
    return own.isNull() ? lastFrame() : own;
}

}  // namespace

void placeBeside(QWidget& window, QWidget& owner, const Beside& how) {
    const QScreen* screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins ownerFrame = knownFrame(owner);
    QRect board = owner.geometry().marginsAdded(ownerFrame);
    // The new window's frame is not known before it is shown: the board's stands in for it.
    const int frameWidth = ownerFrame.left() + ownerFrame.right();
    const int least = how.minimumWidth + frameWidth;
    const int wanted = how.preferred.width() + frameWidth;
    const int right = area.right() - board.right();
    const int left = board.left() - area.left();

    enum class Side { Right, Left, Over } side = Side::Over;
    if (right >= least) {
        side = Side::Right;
    } else if (left >= least) {
        side = Side::Left;
    } else if (how.moveOwner && left + right >= least) {
        // The board moves left, just enough to give the window the width it wants.
        const int shift = std::min(left, std::min(wanted, left + right) - right);
        board.translate(-shift, 0);
        owner.move(owner.pos() - QPoint(shift, 0));
        side = Side::Right;
    }
    const QSize preferred = how.preferred;
    placeFramed(window, [board, area, side, preferred](const QWidget& w, const QMargins& frame) {
        const int sides = frame.left() + frame.right(), ends = frame.top() + frame.bottom();
        int room = area.width();
        if (side == Side::Right) room = area.right() - board.right();
        if (side == Side::Left) room = board.left() - area.left();
        const QSize client =
            QSize(std::min(preferred.width(), room - sides), std::min(preferred.height(), area.height() - ends))
                .expandedTo(w.minimumSize())
                .boundedTo(w.maximumSize());
        const QSize outer = client.grownBy(frame);
        int x = area.right() + 1 - outer.width();  // over the board's right part: its buttons stay in view
        if (side == Side::Right) x = board.right() + 1;
        if (side == Side::Left) x = board.left() - outer.width();
        if (side == Side::Over && outer.width() < board.width()) {
            // Centred over the board when there is no room beside it.
            x = std::clamp(board.center().x() - outer.width() / 2, area.left(), area.right() + 1 - outer.width());
        }
        const int y = side == Side::Over ? board.center().y() - outer.height() / 2 : board.top();
        const int top = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
        return QRect(QPoint(x + frame.left(), top + frame.top()), client);
    });
}

void present(QWidget* window) {
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace fornaval::ui
