#include "ui/qt_services.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

#include "ui/parameter_window.hpp"
#include "ui/board_window.hpp"
#include "ui/look.hpp"

namespace fornaval::ui {

namespace {

// A box centred on the screen's work area rather than over its parent.
class CentredBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // fixes the box's size
        if (event->spontaneous()) return;
        if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - QRect(QPoint(0, 0), frameGeometry().size()).center());
    }
};

void showBox(QWidget* fallbackParent, const QString& title, QMessageBox::Icon icon, std::string_view text) {
    // Owned by whatever window is in front, so that the box stays in front of it.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = QApplication::activeWindow();
    if (!parent) parent = fallbackParent;
    CentredBox box(parent);
    box.setWindowTitle(title);
    box.setIcon(icon);
    // What the user typed comes back in error messages: never interpret it as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(qstr(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

}  // namespace

QtServices::QtServices(TMenuGEN& board, TDati& parameters, QString title)
    : board_(board), dati_(parameters), title_(std::move(title)) {
    QObject::connect(&dati_, &TDati::closed, &dati_, [this] {
        if (modalLoop_) modalLoop_->quit();
    });
}

void QtServices::showMessage(std::string_view text) { showBox(&board_, title_, QMessageBox::NoIcon, text); }

void QtServices::showError(std::string_view text) { showBox(&board_, title_, QMessageBox::Critical, text); }

void QtServices::showParameters() {
    // The board is blocked while the window is up, so nothing can ask twice; should it
    // happen, the showing already running is the one that waits.
    if (dati_.isVisible()) return;
    const QPointer<QWidget> hadFocus = board_.focusWidget();

    dati_.prepareShowing();
    QEventLoop loop;
    QEventLoop* const outer = modalLoop_;
    modalLoop_ = &loop;
    dati_.show();
    dati_.activateWindow();
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = outer;

    board_.activateWindow();
    if (hadFocus && hadFocus->isVisible() && hadFocus->isEnabled()) hadFocus->setFocus(Qt::ActiveWindowFocusReason);
}

void QtServices::closeParameters() { dati_.hide(); }

bool QtServices::processEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return true;
}

}  // namespace fornaval::ui
