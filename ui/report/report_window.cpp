/*
 * Keeps the report in step with the game. Game events mark it dirty and, while the window is
 * visible, a single-shot timer merges a burst of them into one refresh. The refresh copies the
 * log, works out the comparison and analysis again, counts a new generation and starts a
 * background search for the best policy settings. The search thread posts its end back to the GUI
 * thread, where searchEnded joins it and either takes its outcome or, if a refresh came in
 * between, starts a new search. Every change ends in rebuild, which makes the content and swaps in
 * a freshly written document.
 */
#include "ui/report/report_window.hpp"

#include <algorithm>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/error.hpp"
#include "files/gamefile.hpp"
#include "files/report_card.hpp"
#include "ui/common/export_file.hpp"
#include "ui/common/look.hpp"
#include "ui/common/name_field.hpp"

namespace fornaval::ui {

// One search under way: `id` tells its posted end from another search's, and `generation` says
// which refresh it started from, so its outcome is used only while that refresh is still the
// latest.
struct ReportWindow::Search {
    std::uint64_t id = 0;
    std::uint64_t generation = 0;
    std::thread thread;
    BestPolicyOutcome outcome;  // written by the thread before it posts its end
};

namespace {

// The settings are tried two at a time: the machine keeps a core for the windows.
constexpr unsigned kSearchThreads = 2;
// Changes closer together than this are worked out once.
constexpr int kRefreshDelay = 300;
// Milliseconds of quiet in the name field before the page is laid out again.
constexpr int kTypingPause = 200;

}  // namespace

// The closing rebuild shows a report of an empty log, since `dirty_` starts true and the figures
// are first worked out in showEvent.
ReportWindow::ReportWindow(GameContext& game, const GameInfo& info, QWidget* owner)
    : QWidget(owner, Qt::Window), game_(game), info_(info), date_(QDate::currentDate()) {
    setWindowTitle(QStringLiteral("Pagella"));
    resize(820, 800);

    student_ = new QLineEdit;
    student_->setObjectName(QStringLiteral("studente"));
    student_->setPlaceholderText(QStringLiteral("nome e cognome, per la pagella"));
    student_->setMaxLength(static_cast<int>(kMaxStudentName));
    auto* nameLabel = new QLabel(QStringLiteral("&Studente:"));
    nameLabel->setBuddy(student_);
    auto* nameNotice = new QLabel;
    nameNotice->setObjectName(QStringLiteral("avviso_studente"));
    refuseHiddenCharacters(*student_, *nameNotice);

    page_ = new QTextBrowser;
    // Links in the report do not navigate the browser away from it.
    page_->setOpenLinks(false);

    status_ = new QLabel;
    // Plain text, because the error message put here comes from the computation.
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    status_->hide();

    auto* pdf = new QPushButton(QStringLiteral("Esporta &PDF\u2026"));
    auto* csv = new QPushButton(QStringLiteral("Esporta &CSV\u2026"));
    auto* close = new QPushButton(QStringLiteral("C&hiudi"));
    connect(pdf, &QPushButton::clicked, this, [this] { exportAsked(true); });
    connect(csv, &QPushButton::clicked, this, [this] { exportAsked(false); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* top = new QHBoxLayout;
    top->addWidget(nameLabel);
    top->addWidget(student_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pdf);
    buttons->addWidget(csv);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(nameNotice);
    box->addWidget(page_, 1);
    box->addWidget(status_);
    box->addLayout(buttons);

    // The figures take the name at once; the page shows it after a pause in the typing,
    // since laying the whole page out again takes a while.
    connect(student_, &QLineEdit::textChanged, this, [this](const QString& name) {
        // Setting it here means an export made before the pause ends still carries the new name,
        // since exports read `content_`.
        content_.student = name;
        typed_.start(kTypingPause);
    });
    connect(student_, &QLineEdit::textEdited, this, [this](const QString& name) {
        // textEdited fires only on the user's edits, not on setText, so names put in by setStudent
        // are not reported back.
        if (studentEdited) studentEdited(name);
    });
    typed_.setSingleShot(true);
    connect(&typed_, &QTimer::timeout, this, [this] { rebuild(); });
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, [this] { refreshShown(); });
    // While the window is hidden these only mark it dirty; showEvent does the work.
    newGames_ = game_.onNewGame([this](const GameLog&) { changed(); });
    days_ = game_.onDayRecorded([this](const DayRecord&) { changed(); });
    rebuild();
}

// The subscriptions go first so no event reaches changed() during teardown; the join is needed
// because the thread holds `this` and the Search it writes to.
ReportWindow::~ReportWindow() {
    newGames_.reset();
    days_.reset();
    if (search_) search_->thread.join();
}

void ReportWindow::setStudent(const QString& name) {
    // setText fires textChanged, which starts the typing timer; the rebuild below stops it again,
    // so the page is laid out once.
    if (name == student_->text()) return;
    student_->setText(name);
    rebuild();
}

QString ReportWindow::suggestedFile(bool pdf) const {
    return studentFileName(QStringLiteral("pagella"), student_->text(),
                           pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
}

void ReportWindow::setDate(const QDate& date) {
    date_ = date;
    rebuild();
}

void ReportWindow::changed() {
    dirty_ = true;
    // Restarting the timer on each change pushes the refresh back: changes 100 ms apart are all
    // handled by one refresh.
    if (isVisible()) later_.start(kRefreshDelay);
}

void ReportWindow::refresh() {
    later_.stop();
    // The log and its comparison change together, or not at all.
    GameLog log = game_.log();
    PolicyComparison comparison = compareWithPolicy(log);
    GameAnalysis analysis = analyseGame(log, comparison.policyDays, comparison.failure);
    // A new generation makes any search under way stale; clearing `best_` lets the report say the
    // search is running again.
    ++generation_;
    best_.reset();
    shown_ = std::move(log);
    comparison_ = std::move(comparison);
    analysis_ = std::move(analysis);
    dirty_ = false;
    // At most one search runs at a time; a stale one starts the next when it ends.
    if (!shown_.empty() && !search_) startSearch();
    rebuild();
}

// When refresh throws, `dirty_` stays true and the earlier figures stay shown, so the next showing
// tries again.
void ReportWindow::refreshShown() {
    try {
        refresh();
        status_->hide();
    } catch (const Error& e) {
        status_->setText(QStringLiteral("Le cifre della partita non si possono calcolare: ") + qstr(e.message()));
        status_->show();
    }
}

void ReportWindow::startSearch() {
    auto s = std::make_unique<Search>();
    s->id = ++searches_;
    s->generation = generation_;
    Search* search = s.get();
    const std::uint64_t id = s->id;
    // The thread works on its own copy of the log, since `shown_` may be replaced meanwhile, and
    // writes only into its Search.
    s->thread = std::thread([this, search, id, log = shown_] {
        BestPolicyOutcome& out = search->outcome;
        try {
            out.best = bestPolicyOnSameDemand(log, defaultPolicyGrid(), kSearchThreads);
            if (out.best.found) out.indicators = indicators(policyOnSameDemand(log, &out.best.settings).days);
        } catch (const Error& e) {
            out.failure = e.message();
        } catch (const std::exception& e) {
            out.failure = e.what();
        }
        // Runs on the GUI thread. If waitForSearch has already ended search 3 and started search
        // 4, search 3's late call sees id 4 and does nothing.
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                if (search_ && search_->id == id) searchEnded();
            },
            Qt::QueuedConnection);
    });
    search_ = std::move(s);
}

void ReportWindow::searchEnded() {
    // The thread has posted its end or is about to, so this join is brief; waitForSearch relies on
    // it to block.
    search_->thread.join();
    const std::unique_ptr<Search> done = std::move(search_);
    // Only an outcome for the current generation is shown; a stale one is dropped.
    if (done->generation == generation_) {
        best_ = done->outcome;
    } else if (!shown_.empty()) {
        startSearch();  // the game has changed meanwhile
    }
    rebuild();
}

// A loop, since ending a stale search starts another one.
void ReportWindow::waitForSearch() {
    while (search_) searchEnded();
}

void ReportWindow::rebuild() {
    typed_.stop();
    // A search still running makes the report say the best settings are being sought.
    content_ = reportContent(shown_, info_, comparison_, analysis_, best_, search_ != nullptr, student_->text(), date_);
    // Written apart and then handed over: a document that a widget shows is laid out
    // again after every insertion, which takes a second for the whole report.
    auto* document = new QTextDocument(page_);
    document->setDefaultFont(page_->font());
    document->setDocumentMargin(12);
    writeReport(*document, content_);
    // The scroll position is kept across the swap, so the reader stays where they were.
    const int scrolled = page_->verticalScrollBar()->value();
    // QTextEdit deletes the document before only if its own inner control owns it: ours are
    // the page's, and each would stay until the window goes.
    QTextDocument* before = page_->document();
    const bool ours = before && before->parent() == page_;
    page_->setDocument(document);
    if (ours) delete before;
    page_->verticalScrollBar()->setValue(scrolled);
}

void ReportWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (dirty_) refreshShown();
}

void ReportWindow::exportPdf(const QString& path) {
    // An Error from refresh goes up to the caller, as does one from the file write.
    if (dirty_) refresh();
    waitForSearch();
    writeWholeFile(path, reportPdf(content_));
}

void ReportWindow::exportCsv(const QString& path) {
    if (dirty_) refresh();
    waitForSearch();
    const ReportCardHeader header{student_->text().toStdString(), info_.scenarioTitle, info_.scenarioCode,
                                  date_.toString(Qt::ISODate).toStdString()};
    // The CSV is built from the log and comparison directly, with no best settings when the search
    // gave none.
    const std::string text = reportCardCsv(header, shown_, comparison_, best_ ? &*best_ : nullptr, CsvDialect::it);
    writeWholeFile(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

void ReportWindow::exportAsked(bool pdf) {
    QFileDialog dialog(this,
                       pdf ? QStringLiteral("Esporta la pagella in PDF") : QStringLiteral("Esporta la pagella in CSV"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(pdf ? QStringLiteral("Documenti PDF (*.pdf)") : QStringLiteral("Tabelle CSV (*.csv)"));
    dialog.setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
    dialog.selectFile(suggestedFile(pdf));
    // Nothing is exported when the dialog is cancelled or no file was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    try {
        if (pdf)
            exportPdf(dialog.selectedFiles().constFirst());
        else
            exportCsv(dialog.selectedFiles().constFirst());
    } catch (const Error& e) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("La pagella non è stata esportata.\n") + qstr(e.message()), QMessageBox::Ok,
                        this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

}  // namespace fornaval::ui
