#include "ui/board/qt_services.hpp"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QShortcut>
#include <QShowEvent>

#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/common/focus_frame.hpp"
#include "ui/common/look.hpp"
#include "ui/common/placement.hpp"
#include "ui/common/shortened_text.hpp"

namespace fornaval::ui {

namespace {

void showBox(TMenuGEN& board, const QString& title, QMessageBox::Icon icon, std::string_view text) {
    // Owned by whatever window is in front, so that the box stays in front of it.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = QApplication::activeWindow();
    if (!parent) parent = &board;
    CentredBox box(parent);
    box.setWindowTitle(title);
    box.setIcon(icon);
    // What the user typed comes back in error messages: never interpret it as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(boxText(qstr(text)));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    for (QAbstractButton* button : box.buttons()) showFocusFrame(button);
    // The box blocks the board's menu: its "Esci" keys still end the program from here, as
    // they would between two boxes of a run.
    for (const QKeySequence& keys : board.menu().esci->shortcuts()) {
        auto* quit = new QShortcut(keys, &box);
        QObject::connect(quit, &QShortcut::activated, &board, [&board] { board.close(); });
    }
    box.exec();
}

}  // namespace

QtServices::QtServices(TMenuGEN& board, TDati& parameters, QString title)
    : board_(board), dati_(parameters), title_(std::move(title)) {
    QObject::connect(&dati_, &TDati::closed, &dati_, [this] {
        if (modalLoop_) modalLoop_->quit();
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &board_, [this] { quitting_ = true; });
}

bool QtServices::ending() const {
    // Only closing hides the board once it has been shown (minimising leaves it visible to
    // Qt), and closing the board ends the program.
    const bool closed = board_.testAttribute(Qt::WA_WState_ExplicitShowHide) && board_.isHidden();
    return closed || quitting_ || QCoreApplication::closingDown();
}

void QtServices::showMessage(std::string_view text) {
    if (!ending()) showBox(board_, title_, QMessageBox::NoIcon, text);
}

void QtServices::showError(std::string_view text) {
    if (!ending()) showBox(board_, title_, QMessageBox::Critical, text);
}

void QtServices::showParameters() {
    if (ending()) return;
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

bool QtServices::parametersShown() const { return !dati_.isHidden(); }

bool QtServices::processEvents() {
    if (ending()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ending()) return false;
    return pace_.wait([this] { return ending(); });
}

}  // namespace fornaval::ui
