/*
 * Opens a student's saved game for viewing only: the text is parsed and replayed into a session
 * this object owns, and a board window built over that session gets the session's fields copied
 * in, its edit boxes made read-only, its play buttons disabled and its menu replaced by one that
 * opens the history and the Pagella. Those two windows are made on first demand with the board as
 * parent, so deleting the board takes them with it. Closing the board calls `closed`, and the
 * destructor clears that hook before it deletes the board.
 */
#include "ui/class/student_game.hpp"

#include <QAction>
#include <QDate>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "files/class.hpp"
#include "files/gamefile.hpp"
#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/board/widget_fields.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/look.hpp"
#include "ui/common/placement.hpp"
#include "ui/common/shortened_text.hpp"
#include "ui/history/history_window.hpp"
#include "ui/report/report_window.hpp"

namespace fornaval::ui {

StudentGame::StudentGame(std::string_view text, const std::string& file, const std::string& student, QWidget* owner)
    : file_(file), student_(qstr(student)) {
    // Parsing and replay come before any window is made, so when either throws, no window has been
    // created.
    const SavedGame saved = parseSavedGame(text, file);
    session_ = replay(saved, file, quiet_, kMaxClassReplayTurns);
    info_ = GameInfo{saved.header.scenarioTitle, saved.header.scenarioCode};
    // Kept as text; showReport reads only its first ten characters as an ISO date.
    savedOn_ = qstr(saved.header.savedAt);

    board_ = new TMenuGEN;
    // Qt::Window makes the board a top-level window of its own while `owner` still deletes it.
    board_->setParent(owner, Qt::Window);
    board_->setObjectName(QStringLiteral("partitaStudente"));
    dati_ = new TDati(board_);
    fields_ = std::make_unique<WidgetFields>(*board_, *dati_);
    copyFields(session_->fields(), *fields_);
    QString name = qstr(file);
    // lastIndexOf gives -1 when there is no slash, so mid(0) keeps the whole name; for "a/b.fvl"
    // it gives 1 and mid(2) leaves "b.fvl".
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    board_->setWindowTitle(QStringLiteral("%1, sola lettura - %2").arg(titleText(student_), titleText(name)));

    // Nothing on this board plays: its boxes show, its buttons are off, and the board's
    // own menu gives way to one that shows the game's history and report.
    for (std::size_t i = 0; i < kBoardCount; ++i)
        if (QLineEdit* edit = board_->field(static_cast<BoardField>(i)).edit) edit->setReadOnly(true);
    for (QWidget* button : std::initializer_list<QWidget*>{board_->calcolo(), board_->Nuova(), board_->VediDati(),
                                                           board_->suggerimento(), board_->Automatico()})
        button->setEnabled(false);
    QMenuBar* bar = board_->menuBar();
    // The actions already on the bar are both disabled and hidden, so their shortcuts stay dead
    // too; this runs before the new menus are added, so their actions are not caught by it.
    for (QAction* action : bar->findChildren<QAction*>()) {
        action->setEnabled(false);
        action->setVisible(false);
    }
    QMenu* partita = bar->addMenu(QStringLiteral("&Partita"));
    QAction* close = partita->addAction(QStringLiteral("&Chiudi"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    QMenu* visualizza = bar->addMenu(QStringLiteral("&Visualizza"));
    QAction* history = visualizza->addAction(QStringLiteral("&Storico e grafici"));
    history->setShortcut(QKeySequence(Qt::Key_F2));
    QAction* report = visualizza->addAction(QStringLiteral("&Pagella"));
    report->setShortcut(QKeySequence(Qt::Key_F3));
    // What fails in them is said in a box; nothing reaches Qt's event loop.
    const auto safely = [this](void (StudentGame::*show)()) {
        return [this, show] {
            try {
                (this->*show)();
            } catch (const std::exception& e) {
                QMessageBox box(QMessageBox::Warning, board_->windowTitle(), qstr(e.what()), QMessageBox::Ok, board_);
                box.setTextFormat(Qt::PlainText);
                box.exec();
            }
        };
    };
    // Every connection uses the board as its context, so each one is dropped when the board goes.
    QObject::connect(close, &QAction::triggered, board_, [this] { board_->close(); });
    QObject::connect(history, &QAction::triggered, board_, safely(&StudentGame::showHistory));
    QObject::connect(report, &QAction::triggered, board_, safely(&StudentGame::showReport));
    // Returning true lets the close go ahead; the game itself stays until its keeper lets it go.
    board_->closing = [this] {
        if (closed) closed();
        return true;
    };
}

StudentGame::~StudentGame() {
    // The windows go first, while the context they listen to still exists.
    if (board_) {
        // Cleared first, so that closing during the deletion cannot call `closed` on an object
        // being destroyed; board_ is a QPointer and is null if the owner already deleted the
        // board.
        board_->closing = nullptr;
        delete board_.data();
    }
}

TMenuGEN& StudentGame::board() const { return *board_; }

GameContext& StudentGame::game() const { return session_->game(); }

Fields& StudentGame::fields() const { return *fields_; }

void StudentGame::showBoard() {
    // Centred only while hidden, so a board the user has moved stays where it is.
    if (!board_->isVisible()) centreOnWorkArea(*board_);
    present(board_);
}

void StudentGame::showHistory() {
    if (!history_) {
        history_ = new HistoryWindow(session_->game(), board_);
        history_->setObjectName(QStringLiteral("storicoStudente"));
        history_->setWindowTitle(QStringLiteral("Storico e grafici - %1").arg(titleText(student_)));
        placeBeside(*history_, *board_, kHistoryBeside);
    }
    present(history_);
}

void StudentGame::showReport() {
    if (!report_) {
        report_ = new ReportWindow(session_->game(), info_, board_);
        report_->setObjectName(QStringLiteral("pagellaStudente"));
        report_->setWindowTitle(QStringLiteral("Pagella - %1").arg(titleText(student_)));
        report_->studentName()->setText(student_);
        // The text is expected to begin with YYYY-MM-DD; an invalid date leaves the report's own
        // date untouched.
        const QDate saved = QDate::fromString(savedOn_.left(10), Qt::ISODate);
        if (saved.isValid()) report_->setDate(saved);
    }
    // Placed beside the board once only; later calls leave the window where the user put it.
    if (!reportPlaced_) {
        reportPlaced_ = true;
        placeBeside(*report_, *board_, kReportBeside);
    }
    present(report_);
}

}  // namespace fornaval::ui
