/*
 * Under X11 with xcb, a native event filter on the application watches for window-manager delete
 * requests aimed at one window and, while a modal window is up, swallows each one and queues a
 * close() of that window. The filter is a child of the window, so it is deleted with it and then
 * removes itself from the application. Without xcb the function does nothing.
 */
#include "ui/close_request.hpp"

#include <QWidget>

#if QT_CONFIG(xcb) && defined(FORNAVAL_HAVE_XCB)
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#endif

namespace fornaval::ui {

#if QT_CONFIG(xcb) && defined(FORNAVAL_HAVE_XCB)

namespace {

// only_if_exists is 0, so the atom is created if absent; a failed request gives XCB_ATOM_NONE, and
// free is given the reply even when it is null, which free allows.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

class BlockedCloseFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    BlockedCloseFilter(QWidget& window, xcb_connection_t* connection)
        : QObject(&window),
          window_(window),
          protocols_(atom(connection, "WM_PROTOCOLS")),
          deleteWindow_(atom(connection, "WM_DELETE_WINDOW")) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~BlockedCloseFilter() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The mask drops the high bit X sets on events sent by another client, as the window
        // manager's delete request is.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // The ICCCM shape of a delete request: a 32-bit WM_PROTOCOLS client message whose first
        // word is WM_DELETE_WINDOW.
        if (m->format != 32 || m->type != protocols_ || m->data.data32[0] != deleteWindow_) return false;
        // internalWinId reads the X window id without creating a native window.
        if (m->window != window_.internalWinId()) return false;
        // Not blocked: Qt delivers the request itself.
        if (!QGuiApplication::modalWindow()) return false;
        // Closed from the event loop, not from inside the platform's event handling.
        QMetaObject::invokeMethod(
            &window_,
            [window = QPointer<QWidget>(&window_)] {
                // The QPointer turns the queued call into nothing if the window was deleted before
                // it runs.
                if (window) window->close();
            },
            Qt::QueuedConnection);
        // Returning true keeps Qt from handling the event.
        return true;
    }

private:
    QWidget& window_;
    xcb_atom_t protocols_;
    xcb_atom_t deleteWindow_;
};

}  // namespace

void hearCloseWhileBlocked(QWidget& window) {
    // qGuiApp is null without a GUI application, and the interface is null when the platform is
    // not X11.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    // Not leaked: the window is the filter's parent and deletes it.
    new BlockedCloseFilter(window, x11->connection());
}

#else

void hearCloseWhileBlocked(QWidget&) {}

#endif

}  // namespace fornaval::ui
