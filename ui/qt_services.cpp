#include "ui/qt_services.hpp"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QShortcut>
#include <QShowEvent>
#include <QTextBoundaryFinder>

#include "ui/board_window.hpp"
#include "ui/look.hpp"
#include "ui/parameter_window.hpp"
#include "ui/widgets.hpp"

namespace fornaval::ui {

namespace {

// What a box keeps of a long text at either end, in characters and in line breaks.
constexpr int kBoxKeep = 150;
constexpr int kBoxLines = 5;
// Only this much of either end is examined for character boundaries, so that shortening
// a text of many megabytes costs no more than shortening a short one.
constexpr qsizetype kBoxScan = 16 * kBoxKeep;

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// Where the kept head of `text` ends: after kBoxKeep characters, or before its line break
// number kBoxLines + 1, whichever comes first; text.size() when the whole text is kept.
qsizetype headEnd(const QString& text) {
    const QString scanned = text.left(kBoxScan);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, scanned);
    qsizetype at = 0;
    int lines = 0;
    for (int kept = 0; kept < kBoxKeep; ++kept) {
        if (isLineBreak(scanned.at(at)) && ++lines > kBoxLines) return at;
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || next >= scanned.size()) return scanned.size() == text.size() ? text.size() : at;
        at = next;
    }
    return at;
}

// Where the kept tail of `text` starts, by the same rule counted from the end; 0 when the
// whole text is kept.
qsizetype tailStart(const QString& text) {
    const qsizetype offset = std::max<qsizetype>(0, text.size() - kBoxScan);
    const QString scanned = text.mid(offset);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, scanned);
    finder.toEnd();
    qsizetype at = scanned.size();
    int lines = 0;
    for (int kept = 0; kept < kBoxKeep; ++kept) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous <= 0) return offset == 0 ? 0 : offset + at;
        if (isLineBreak(scanned.at(previous)) && ++lines > kBoxLines) return offset + at;
        at = previous;
    }
    return offset + at;
}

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

QString boxText(const QString& text) {
    if (text.size() <= kBoxKeep) {
        int lines = 0;
        for (const QChar c : text) lines += isLineBreak(c);
        if (lines <= 2 * kBoxLines) return text;
    }
    const qsizetype head = headEnd(text);
    const qsizetype tail = tailStart(text);
    if (head >= tail) return text;
    return text.left(head) + QChar(0x2026) + text.mid(tail);
}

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
