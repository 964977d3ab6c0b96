#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "files/document.hpp"
#include "files/recorder.hpp"
#include "ui/common/game_info.hpp"

class QMessageBox;

namespace fornaval::ui {

class TMenuGEN;
class TDati;
class WidgetFields;
class QtServices;
class HistoryWindow;
class ReportWindow;
class HelpWindow;
class ClassWindow;

// The application title: the executable's file name without its folder and without
// everything from its first full stop on, the first letter kept and the rest in lower
// case ("/usr/bin/FORNAVAL.bin" gives "Fornaval").
QString applicationTitle(const QString& executable);

// What a file dialog of the menu asks for.
enum class FileRole { SaveGame, OpenGame, OpenScenario, ExportLog, ExportReport, OpenClass };

// The whole windowed program: the board window (created first, the main window) with its
// menu, the parameter window it owns, the fields and services over them, and the game
// document over those, whose handlers every event of the windows is routed to. The
// document decides what is unsaved, what can be opened and what a file holds; the program
// asks its questions in Qt's dialogs and draws what the document says. The other windows
// are made when first opened.
class Program {
public:
    // Needs a QApplication. The title defaults to the one derived from this executable.
    // The demand generator starts from the clock, and the recorder from that seed word.
    explicit Program(const QString& title = QString());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the board centred on the screen; its first activation asks for the parameters.
    void show();
    // Before show(): the first activation opens the file (openFile) instead of asking for
    // the parameters, and the class (openClass). A file that does not open is said as the
    // menu says it, and the parameters of a new game are asked for after all; with a
    // class alone they are not, the board waits with its first texts behind the class.
    void startWith(const QString& file, const QStringList& classPaths);

    TMenuGEN& board() { return *board_; }
    TDati& parameters() { return *dati_; }
    Fields& fields();
    QtServices& services() { return *services_; }
    GameDocument& document() { return *document_; }
    GameContext& game() { return document_->game(); }
    Handlers& handlers() { return document_->handlers(); }
    const Recorder& recorder() const { return *document_->recorder(); }
    const GameInfo& gameInfo() const { return document_->header(); }

    // The file the user picks for a menu entry, or an empty text when they cancel. A file
    // dialog by default; tests put their own paths here.
    std::function<QString(FileRole)> chooseFile;

    // The menu's work once the file is known. Whatever fails is shown in the error box and
    // changes nothing; each returns whether it was done.
    bool saveGame(const QString& path);
    // Replays the saved game apart from the board and, if it replays, asks about the game
    // on the board (askToSave) and puts the replayed one in its place.
    bool openGame(const QString& path);
    // Asks about the game on the board, then starts a new one as "Nuova" does, with the
    // scenario's parameters and seed word typed into the parameter window.
    bool openScenario(const QString& path);
    bool exportLog(const QString& path);
    bool exportReport(const QString& path);
    // A scenario when its name ends in .fvs, a saved game otherwise.
    bool openFile(const QString& path);
    // Shows the "Classe" window, reading the class at the paths; it never touches the game
    // on the board.
    void openClass(const QStringList& paths);

    // "Nuova", by the button or the menu: asks about the game on the board, then a new
    // simulation that follows no scenario.
    void newGame();
    // The game on the board has days played and something has changed since it was last
    // saved or opened (the document's rule).
    bool unsaved() const { return document_->unsaved(); }
    // When the game on the board would be lost unsaved, asks whether to save it first:
    // true to go on (saved, or not wanted), false to stay.
    bool askToSave();
    // An automatic run is going on (its turns let the menu through between two days).
    bool running() const { return document_->running(); }

    // The saved game the board holds, as it was last saved or opened; empty for none.
    QString gamePath() const;

    void showHistory();
    void showReport();
    void showGuide();
    void showSuggestion();
    void showAbout();
    // The windows made so far, or null.
    HistoryWindow* history() const { return history_; }
    ReportWindow* report() const { return report_; }
    HelpWindow* guide() const { return guide_; }
    HelpWindow* suggestion() const { return suggestion_; }
    QMessageBox* about() const { return about_; }
    ClassWindow* classWindow() const { return class_; }

private:
    QString askForFile(FileRole role);
    QString choose(FileRole role);
    ReportWindow& reportWindow();
    void updateMenu();
    void updateTitle();
    void refreshSuggestion();
    void refreshGuide();
    void setupPace();
    void paceChosen(int daysPerSecond);
    void runsEnded();
    void showScenario(const std::string& title, const std::string& description);
    void documentChanged(DocumentChange change);

    std::unique_ptr<TMenuGEN> board_;
    TDati* dati_;  // owned by the board
    std::unique_ptr<WidgetFields> fields_;
    std::unique_ptr<QtServices> services_;
    std::unique_ptr<GameDocument> document_;
    bool closing_ = false;  // the board is asking whether it may close
    std::vector<Subscription> listening_;
    QString boardTitle_;
    QString lastFolder_;
    // Owned by the board, made when first opened; closing them only hides them.
    HistoryWindow* history_ = nullptr;
    ReportWindow* report_ = nullptr;
    HelpWindow* guide_ = nullptr;
    HelpWindow* suggestion_ = nullptr;
    QMessageBox* about_ = nullptr;
    ClassWindow* class_ = nullptr;
    bool reportPlaced_ = false;
};

// How often the history may redraw while the automatic run goes at a pace, in milliseconds.
int redrawInterval(int daysPerSecond);

}  // namespace fornaval::ui
