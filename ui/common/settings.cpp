#include "ui/common/settings.hpp"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace fornaval::ui {

namespace {

QString placeKey(const QWidget& window) { return QStringLiteral("finestre/") + window.objectName(); }

class PlaceKeeper final : public QObject {
public:
    explicit PlaceKeeper(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            auto* window = static_cast<QWidget*>(watched);
            // Minimised is not a place to come back to.
            if (!window->isMinimized()) openSettings()->setValue(placeKey(*window), window->saveGeometry());
        }
        return false;
    }
};

}  // namespace

std::unique_ptr<QSettings> openSettings() {
    return std::make_unique<QSettings>(QStringLiteral("Fornaval"), QStringLiteral("Fornaval"));
}

void rememberPlace(QWidget& window) { new PlaceKeeper(window); }

bool restorePlace(QWidget& window) {
    const QByteArray kept = openSettings()->value(placeKey(window)).toByteArray();
    if (kept.isEmpty()) return false;
    const QRect before = window.geometry();
    if (!window.restoreGeometry(kept)) return false;
    // Within reach: the top of the window, where the title bar is, on a screen.
    const QRect g = window.geometry();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect top = screen->availableGeometry() & QRect(g.left(), g.top(), g.width(), 1);
        if (top.width() >= std::min(100, g.width())) return true;
    }
    // A screen that has gone or shrunk since: placed afresh.
    window.setGeometry(before);
    return false;
}

}  // namespace fornaval::ui
