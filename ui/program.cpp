#include "ui/program.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QTimer>

#include "core/error.hpp"
#include "core/guard.hpp"
#include "files/csv.hpp"
#include "files/gamefile.hpp"
#include "files/recorder.hpp"
#include "files/session.hpp"
#include "files/text.hpp"
#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/board/qt_services.hpp"
#include "ui/board/widget_fields.hpp"
#include "ui/class/class_window.hpp"
#include "ui/close_request.hpp"
#include "ui/common/export_file.hpp"
#include "ui/common/file_dialog.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/look.hpp"
#include "ui/common/placement.hpp"
#include "ui/common/settings.hpp"
#include "ui/common/shortened_text.hpp"
#include "ui/help/help_window.hpp"
#include "ui/history/history_window.hpp"
#include "ui/report/report_window.hpp"

// The resources live in this static library; nothing would pull their initialiser in.
static void initResources() { Q_INIT_RESOURCE(resources); }

namespace fornaval::ui {

QString applicationTitle(const QString& executable) {
    QString name = QFileInfo(executable).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

namespace {

// A path as messages name it.
std::string shownPath(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

// Runs the work guarded; a failure is shown with a first line saying what could not be done.
bool attempt(Services& services, std::string_view what, const std::function<void()>& work) {
    bool done = false;
    guarded(services, [&] {
        try {
            work();
        } catch (const Error& e) {
            throw Error(std::string(what) + "\n" + e.message());
        }
        done = true;
    });
    return done;
}

}  // namespace

Program::Program(const QString& title) {
    initResources();
    loadFonts();
    board_ = std::make_unique<TMenuGEN>();
    dati_ = new TDati(board_.get());
    fields_ = std::make_unique<WidgetFields>(*board_, *dati_);
    services_ = std::make_unique<QtServices>(
        *board_, *dati_, title.isNull() ? applicationTitle(QCoreApplication::applicationFilePath()) : title);
    // The demand sequence differs from one run to the next; the boxes hold texts up to a length.
    document_ = std::make_unique<GameDocument>(*fields_, *services_, nullptr,
                                               GameDocument::Options{.recorded = true, .textLimit = kBoxTextLimit});
    // The title and the menu follow the document: what is unsaved, whether a run lets the
    // menu through between two days, the file, the scenario and the student.
    listening_.push_back(document_->onChanged([this](DocumentChange change) { documentChanged(change); }));
    chooseFile = [this](FileRole role) { return askForFile(role); };

    // The handlers show whatever fails inside them; nothing reaches Qt's event loop.
    Handlers& h = document_->handlers();
    const auto onClick = [&h](QPushButton* button, void (Handlers::*handler)()) {
        QObject::connect(button, &QPushButton::clicked, button, [&h, handler] { (h.*handler)(); });
    };
    onClick(board_->calcolo(), &Handlers::calcoloClick);
    QObject::connect(board_->Nuova(), &QPushButton::clicked, board_.get(), [this] { newGame(); });
    onClick(board_->VediDati(), &Handlers::VediDatiClick);
    onClick(board_->suggerimento(), &Handlers::suggerimentoClick);
    onClick(board_->Automatico(), &Handlers::AutomaticoClick);
    onClick(dati_->conferma(), &Handlers::confermaClick);
    QObject::connect(dati_, &TDati::closeRequested, dati_, [&h] { h.parametersCloseClick(); });
    board_->calcolo()->typed = [&h](char32_t c) { h.calcoloKeyPress(c); };
    dati_->conferma()->typed = [&h](char32_t c) { h.confermaKeyPress(c); };
    board_->firstActivation = [&h] { h.FormActivate(); };
    // Closing the board ends the program, whenever it is asked; a game that would be lost
    // is asked about first. Whatever stands in front of the board (a run's box, the parameter
    // window, a file dialog) goes with it and returns to its caller, which finds the program
    // ending: a run stops there, and no later box comes up.
    board_->closing = [this] {
        // One question at a time: asked to close again while it is up, the board waits for its answer.
        if (closing_) return false;
        const QScopedValueRollback<bool> asked(closing_, true);
        if (!services_->ending() && !askToSave()) return false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (dialog && dialog->isVisible() && dialog->isModal()) dialog->reject();
        }
        services_->closeParameters();
        return true;
    };
    hearCloseWhileBlocked(*board_);

    const BoardMenu& menu_ = board_->menu();
    const auto onMenu = [this](QAction* action, auto work) {
        QObject::connect(action, &QAction::triggered, board_.get(), work);
    };
    onMenu(menu_.nuova, [this] { newGame(); });
    onMenu(menu_.apriPartita, [this] {
        const QString path = choose(FileRole::OpenGame);
        if (!path.isEmpty()) openGame(path);
    });
    onMenu(menu_.salvaPartita, [this] {
        const QString path = choose(FileRole::SaveGame);
        if (!path.isEmpty()) saveGame(path);
    });
    onMenu(menu_.apriScenario, [this] {
        const QString path = choose(FileRole::OpenScenario);
        if (!path.isEmpty()) openScenario(path);
    });
    onMenu(menu_.apriClasse, [this] {
        const QString path = choose(FileRole::OpenClass);
        if (!path.isEmpty()) openClass({path});
    });
    onMenu(menu_.esportaGiornale, [this] {
        const QString path = choose(FileRole::ExportLog);
        if (!path.isEmpty()) exportLog(path);
    });
    onMenu(menu_.esportaPagella, [this] {
        const QString path = choose(FileRole::ExportReport);
        if (!path.isEmpty()) exportReport(path);
    });
    onMenu(menu_.esci, [this] { board_->close(); });
    onMenu(menu_.storico, [this] { showHistory(); });
    onMenu(menu_.pagella, [this] { showReport(); });
    setupPace();
    onMenu(menu_.guida, [this] { showGuide(); });
    onMenu(menu_.comeSuggerimento, [this] { showSuggestion(); });
    onMenu(menu_.informazioni, [this] { showAbout(); });
    // The menu is part of the board: blocked while the parameter window is up.
    QObject::connect(dati_, &TDati::opened, board_.get(), [this] { updateMenu(); });
    QObject::connect(dati_, &TDati::closed, board_.get(), [this] {
        updateMenu();
        updateTitle();
        refreshSuggestion();
    });
    boardTitle_ = board_->windowTitle();
    updateTitle();
}

Program::~Program() {
    // The windows go first, while the services and handlers their events reach still exist;
    // nothing they do while closing may call back into the program.
    dati_->disconnect();
    board_->firstActivation = nullptr;
    board_->closing = nullptr;
    board_.reset();
}

Fields& Program::fields() { return *fields_; }

void Program::show() {
    rememberPlace(*board_);
    if (restorePlace(*board_))
        board_->show();
    else
        board_->showCentred();
}

QString Program::gamePath() const { return qstr(document_->path()); }

void Program::documentChanged(DocumentChange change) {
    switch (change) {
        case DocumentChange::running:
            updateMenu();
            if (!running()) runsEnded();
            break;
        case DocumentChange::header:
            if (report_) report_->setStudent(qstr(document_->header().student));
            refreshGuide();
            break;
        case DocumentChange::unsaved:
        case DocumentChange::file: break;
    }
    updateTitle();
}

void Program::updateMenu() {
    const bool up = !dati_->isHidden();
    board_->menuBar()->setEnabled(!up);
    for (QAction* action : board_->menuBar()->findChildren<QAction*>()) action->setEnabled(!up);
    // A game or a scenario opened between two days of a run would be played on by the rest
    // of the run; the document refuses it.
    board_->menu().apriPartita->setEnabled(!up && !running());
    board_->menu().apriScenario->setEnabled(!up && !running());
    // Pausing is for a run going on.
    const RunPace& pace = services_->pace();
    board_->menu().pausa->setEnabled(!up && running());
    board_->menu().pausa->setText(pace.paused() ? QStringLiteral("&Riprendi") : QStringLiteral("P&ausa"));
    board_->menu().unGiorno->setEnabled(!up && running() && pace.paused());
}

void Program::updateTitle() {
    // A "[*]" in the file's name is not the marker.
    const QString name = titleText(QFileInfo(gamePath()).fileName());
    board_->setWindowTitle(name.isEmpty() ? boardTitle_ + QStringLiteral("[*]")
                                          : name + QStringLiteral("[*] - ") + boardTitle_);
    board_->setWindowModified(unsaved());
}

void Program::setupPace() {
    const BoardMenu& m = board_->menu();
    RunPace& pace = services_->pace();
    pace.setDaysPerSecond(openSettings()->value(QStringLiteral("ritmo"), 0).toInt());
    for (QAction* choice : m.ritmi) {
        choice->setChecked(choice->data().toInt() == pace.daysPerSecond());
        QObject::connect(choice, &QAction::triggered, board_.get(),
                         [this, choice] { paceChosen(choice->data().toInt()); });
    }
    QObject::connect(m.pausa, &QAction::triggered, board_.get(), [this] {
        RunPace& p = services_->pace();
        p.setPaused(!p.paused() && running());
    });
    QObject::connect(m.unGiorno, &QAction::triggered, board_.get(), [this] { services_->pace().step(); });
    pace.changed = [this] { updateMenu(); };
}

void Program::paceChosen(int daysPerSecond) {
    RunPace& pace = services_->pace();
    pace.setDaysPerSecond(daysPerSecond);
    openSettings()->setValue(QStringLiteral("ritmo"), pace.daysPerSecond());
    for (QAction* choice : board_->menu().ritmi) choice->setChecked(choice->data().toInt() == pace.daysPerSecond());
    if (history_) history_->setRedrawInterval(redrawInterval(pace.daysPerSecond()));
}

void Program::runsEnded() { services_->pace().runsEnded(); }

bool Program::askToSave() {
    if (!unsaved()) return true;
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = board_.get();
    CentredBox box(parent);
    box.setWindowTitle(services_->title());
    box.setIcon(QMessageBox::Question);
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("La partita in corso ha giorni giocati che non sono stati salvati."));
    box.setInformativeText(QStringLiteral("Salvarla prima di continuare?"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.button(QMessageBox::Save)->setText(QStringLiteral("&Salva"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Non salvare"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annulla"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save: {
            const QString path = choose(FileRole::SaveGame);
            return !path.isEmpty() && saveGame(path);
        }
        case QMessageBox::Discard: return true;
        default: return false;
    }
}

void Program::newGame() {
    if (!askToSave()) return;
    document_->newGame();
}

bool Program::saveGame(const QString& path) {
    const bool done = attempt(*services_, failureHeading(FileTask::save),
                              [&] { writeFileAtomically(localPath(path), document_->savedText()); });
    if (done) document_->markSaved(path.toStdString());
    return done;
}

bool Program::openGame(const QString& path) {
    if (const auto why = document_->refusalToOpen()) {
        services_->showError(*why);
        return false;
    }
    // Played in full apart from the board first: a file that does not replay leaves the
    // board as it was.
    std::optional<ReplayedGame> opened;
    if (!attempt(*services_, failureHeading(FileTask::open),
                 [&] { opened.emplace(document_->replayApart(readGameFile(localPath(path)), shownPath(path))); }))
        return false;
    if (!askToSave()) return false;
    document_->takeOver(std::move(*opened), path.toStdString());
    refreshSuggestion();
    return true;
}

bool Program::openScenario(const QString& path) {
    if (const auto why = document_->refusalToOpenScenario()) {
        services_->showError(*why);
        return false;
    }
    Scenario scenario;
    if (!attempt(*services_, failureHeading(FileTask::scenario),
                 [&] { scenario = document_->readScenario(readGameFile(localPath(path)), shownPath(path)); }))
        return false;
    if (!askToSave()) return false;
    showScenario(scenario.title, scenario.description);
    document_->startScenario(std::move(scenario));
    return true;
}

bool Program::openFile(const QString& path) {
    return path.endsWith(QStringLiteral(".fvs"), Qt::CaseInsensitive) ? openScenario(path) : openGame(path);
}

void Program::startWith(const QString& file, const QStringList& classPaths) {
    if (file.isEmpty() && classPaths.isEmpty()) return;
    Handlers& h = document_->handlers();
    board_->firstActivation = [this, &h, file, classPaths] {
        // The first activation's comma, which every money text of the run reads.
        game().setDecimalMark(',');
        const bool opened = !file.isEmpty() && openFile(file);
        if (!classPaths.isEmpty()) openClass(classPaths);
        if (!opened && (!file.isEmpty() || classPaths.isEmpty())) h.FormActivate();
    };
}

void Program::openClass(const QStringList& paths) {
    if (!class_) {
        class_ = new ClassWindow(board_.get());
        rememberPlace(*class_);
        if (!restorePlace(*class_)) centreOnWorkArea(*class_);
    }
    class_->open(paths);
    present(class_);
}

bool Program::exportLog(const QString& path) {
    return attempt(*services_, failureHeading(FileTask::exportLog),
                   [&] { writeFileAtomically(localPath(path), dayLogCsv(game().log(), CsvDialect::it)); });
}

bool Program::exportReport(const QString& path) {
    return attempt(*services_, failureHeading(FileTask::exportReport), [&] { reportWindow().exportPdf(path); });
}

namespace {

// A window of the menu shown for the first time: where it was last time, or beside the board.
// From then on it stays where the user leaves it, and is kept there for the next time.
void placeFirstTime(QWidget& window, QWidget& board, const Beside& how) {
    rememberPlace(window);
    if (!restorePlace(window)) placeBeside(window, board, how);
}

// A text cut after `most` characters, with an ellipsis, never inside a character: a box lays
// out whatever it is given, however long.
QString shortened(const QString& text, qsizetype most) {
    if (text.size() <= most) return text;
    qsizetype at = most;
    if (text.at(at - 1).isHighSurrogate()) --at;
    return text.left(at) + QChar(0x2026);
}

// The guides want less room beside the board than the history and the report.
const Beside kGuideBeside{QSize(680, 700), 360, true};

}  // namespace

int redrawInterval(int daysPerSecond) {
    // A day at a time when the pace leaves the time for it, never more often than 25 times a second.
    if (daysPerSecond <= 0) return HistoryWindow::kRedrawInterval;
    return std::clamp(1000 / daysPerSecond, 40, HistoryWindow::kRedrawInterval);
}

void Program::showHistory() {
    if (!history_) {
        history_ = new HistoryWindow(game(), board_.get());
        history_->setObjectName(QStringLiteral("storico"));
        history_->setRedrawInterval(redrawInterval(services_->pace().daysPerSecond()));
        placeFirstTime(*history_, *board_, kHistoryBeside);
    }
    present(history_);
}

ReportWindow& Program::reportWindow() {
    if (!report_) {
        report_ = new ReportWindow(game(), document_->header(), board_.get());
        report_->setObjectName(QStringLiteral("pagella"));
        report_->setStudent(qstr(document_->header().student));
        // The name goes into the saved game: typed after saving, it is unsaved.
        report_->studentEdited = [this](const QString& name) { document_->setStudent(name.toStdString()); };
    }
    return *report_;
}

void Program::showReport() {
    ReportWindow& report = reportWindow();
    if (!reportPlaced_) {
        reportPlaced_ = true;
        placeFirstTime(report, *board_, kReportBeside);
    }
    present(&report);
}

void Program::showGuide() {
    if (!guide_) {
        guide_ = new HelpWindow(board_.get(), QStringLiteral("Guida di Fornaval"), QSize(680, 640));
        guide_->setObjectName(QStringLiteral("guida"));
        placeFirstTime(*guide_, *board_, kGuideBeside);
    }
    const GameHeader& info = document_->header();
    guide_->setHtml(scenarioHtml(info.scenarioTitle, info.scenarioCode, info.scenarioDescription) + guideHtml());
    guide_->present();
}

void Program::refreshGuide() {
    if (!guide_ || !guide_->isVisible()) return;
    const GameHeader& info = document_->header();
    guide_->setHtml(scenarioHtml(info.scenarioTitle, info.scenarioCode, info.scenarioDescription) + guideHtml());
}

void Program::showSuggestion() {
    if (!suggestion_) {
        suggestion_ = new HelpWindow(board_.get(), QStringLiteral("Come funziona il suggerimento"), QSize(680, 700));
        suggestion_->setObjectName(QStringLiteral("comeSuggerimento"));
        placeFirstTime(*suggestion_, *board_, kGuideBeside);
    }
    suggestion_->setHtml(suggestionHtml(*fields_, game().decimalMark()));
    suggestion_->present();
}

void Program::refreshSuggestion() {
    // The figures of the explanation follow the parameters and the board.
    if (suggestion_ && suggestion_->isVisible()) suggestion_->setHtml(suggestionHtml(*fields_, game().decimalMark()));
}

void Program::showAbout() {
    if (!about_) {
        about_ = new CentredBox(board_.get());
        about_->setObjectName(QStringLiteral("informazioni"));
        about_->setWindowTitle(QStringLiteral("Informazioni su Fornaval"));
        about_->setWindowModality(Qt::NonModal);
        about_->setTextFormat(Qt::PlainText);
        about_->setText(aboutText());
        about_->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
        about_->setStandardButtons(QMessageBox::Ok);
    }
    present(about_);
}

void Program::showScenario(const std::string& title, const std::string& description) {
    if (title.empty() && description.empty()) return;
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = board_.get();
    CentredBox box(parent);
    box.setObjectName(QStringLiteral("scenario"));
    box.setWindowTitle(QStringLiteral("Scenario"));
    box.setIcon(QMessageBox::Information);
    // Both come from the file: shown as they stand, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("Scenario: %1")
                    .arg(title.empty() ? QStringLiteral("senza titolo") : shortened(qstr(title), 200)));
    if (!description.empty()) setPlainInformativeText(box, shortened(qstr(description), 3000));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

QString Program::choose(FileRole role) { return chooseFile ? chooseFile(role) : QString(); }

QString Program::askForFile(FileRole role) {
    struct Kind {
        bool save;
        const char* title;
        const char* filter;
        const char* suffix;
        const char* suggested;
    };
    static constexpr Kind kKinds[] = {
        {true, "Salva partita", "Partite di Fornaval (*.fvl)", "fvl", "partita.fvl"},
        {false, "Apri partita", "Partite di Fornaval (*.fvl)", "", ""},
        {false, "Apri scenario", "Scenari di Fornaval (*.fvs)", "", ""},
        {true, "Esporta giornale CSV", "Tabelle CSV (*.csv)", "csv", "giornale.csv"},
        {true, "Esporta pagella PDF", "Documenti PDF (*.pdf)", "pdf", "pagella.pdf"},
    };
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = board_.get();
    if (role == FileRole::OpenClass) {
        const QString path = chooseClassPath(parent, lastFolder_);
        if (!path.isEmpty()) lastFolder_ = QFileInfo(path).absolutePath();
        return path;
    }
    const Kind& k = kKinds[static_cast<int>(role)];
    QFileDialog dialog(parent, QString::fromUtf8(k.title), lastFolder_,
                       QString::fromUtf8(k.filter) + QStringLiteral(";;Tutti i file (*)"));
    dialog.setAcceptMode(k.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(k.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromLatin1(k.suffix));
    if (k.save) {
        // A student's files carry the name given in Pagella.
        const QString suggested = QString::fromLatin1(k.suggested);
        const bool named = role == FileRole::SaveGame || role == FileRole::ExportReport;
        dialog.selectFile(named ? studentFileName(QFileInfo(suggested).completeBaseName(),
                                                  qstr(document_->header().student), QString::fromLatin1(k.suffix))
                                : suggested);
    }
    setItalianLabels(dialog, k.save);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().constFirst();
    lastFolder_ = QFileInfo(path).absolutePath();
    return path;
}

}  // namespace fornaval::ui
