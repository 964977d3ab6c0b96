/*
 * A window for a whole class of saved games. open starts a thread that finds and reads the games
 * and then searches the policy frontier of each demand, while a timer polls the shared Reading for
 * progress. The thread posts classRead and then frontiersFound back to the window's thread, and
 * each handler compares the reading's id, so posts from a reading that was stopped or replaced are
 * ignored. Once a table is in, showGroup rebuilds the scenario list, the ranked table, the
 * summary, the charts and the tabs for the chosen group, and selectionChanged keeps the buttons
 * and the charts' highlighted student in step with the selected row. Students' games open in
 * StudentGame windows held in students_ until they close, and the class exports as a CSV table or
 * as the PDF report.
 */
#include "ui/class/class_window.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/error.hpp"
#include "files/text.hpp"
#include "ui/class/class_charts.hpp"
#include "ui/class/class_model.hpp"
#include "ui/class/class_report.hpp"
#include "ui/class/student_game.hpp"
#include "ui/common/export_file.hpp"
#include "ui/common/figure_text.hpp"
#include "ui/common/file_dialog.hpp"
#include "ui/common/look.hpp"
#include "ui/common/shortened_text.hpp"

namespace fornaval::ui {

namespace {

// The progress is looked at this often, in milliseconds.
constexpr int kPollInterval = 100;

// The threads that read: all the cores but one, which the windows keep.
unsigned readingThreads() {
    // hardware_concurrency returns 0 when it cannot tell; both 0 and 1 give a single thread, while
    // 8 cores give 7.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? cores - 1 : 1;
}

QString groupName(const ClassGroup& g) {
    if (g.code.empty()) return QStringLiteral("Nessuno scenario");
    const QString code = QStringLiteral("codice %1").arg(qstr(g.code));
    return g.title.empty() ? QStringLiteral("Scenario senza titolo (%1)").arg(code)
                           : QStringLiteral("%1 (%2)").arg(qstr(g.title), code);
}

// A dash for an empty group; otherwise five figures formatted by show, with only the deviation
// replaced by a dash when it is missing, as it is for a single game.
QString statisticsText(const ClassStatistics& s, const std::function<QString(double)>& show) {
    if (s.count == 0) return QStringLiteral("\u2014");
    return QStringLiteral("media %1, mediana %2, deviazione standard %3, da %4 a %5")
        .arg(show(s.mean), show(s.median), s.deviation ? show(*s.deviation) : QStringLiteral("\u2014"), show(s.min),
             show(s.max));
}

QString euroFigure(double euro) { return euroText(euro) + QStringLiteral(" €"); }

// The plain text format keeps file names and error messages that contain markup characters from
// being shown as rich text.
void warn(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// What the window does for the user, with whatever it raises said in a box: nothing
// reaches Qt's event loop.
void safely(QWidget* window, const std::function<void()>& work) {
    // Error is caught first so that its own message is shown; exceptions not derived from
    // std::exception are not caught here.
    try {
        work();
    } catch (const Error& e) {
        warn(window, window->windowTitle(), qstr(e.message()));
    } catch (const std::exception& e) {
        warn(window, window->windowTitle(), qstr(e.what()));
    }
}

}  // namespace

// A reading of a class, shared with the thread that does it. The thread writes `sources`
// and `table` (or `failure`) before it posts that the class is read, `frontiers` before it
// posts that they are found; the window reads each only after the post.
struct ClassWindow::Reading {
    // Matches the id that the thread's posts carry, so classRead and frontiersFound can tell a
    // post from an earlier reading.
    std::uint64_t id = 0;
    std::vector<std::string> paths;
    // Set by stopReading; readClass and classFrontiers are given its address to check.
    std::atomic<bool> cancel{false};
    std::atomic<int> phase{0};  // 0 looking for the games, 1 reading them, 2 searching, 3 done
    // Written by the thread and read by showProgress on each poll; being atomic, they need no
    // lock, though done and total are read one after the other rather than together.
    std::atomic<std::size_t> done{0}, total{0};
    std::vector<ClassSource> sources;
    // Shared and const, so the window keeps the table after the Reading itself has been reset.
    std::shared_ptr<const ClassTable> table;
    std::string failure;
    std::vector<PolicyFrontier> frontiers;
    // Joined by stopReading, or by the handler of the thread's last post.
    std::thread thread;
};

ClassWindow::ClassWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("classe"));
    setWindowTitle(QStringLiteral("Classe"));

    scenario_ = new QComboBox;
    scenario_->setObjectName(QStringLiteral("scenarioClasse"));
    scenario_->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    scenario_->setMinimumContentsLength(24);
    auto* scenarioLabel = new QLabel(QStringLiteral("&Scenario:"));
    scenarioLabel->setBuddy(scenario_);
    openGame_ = new QPushButton(QStringLiteral("&Apri la partita"));
    openGame_->setToolTip(
        QStringLiteral("La partita dello studente scelto, in sola lettura (anche con un doppio clic)"));
    openHistory_ = new QPushButton(QStringLiteral("S&torico"));
    openHistory_->setToolTip(QStringLiteral("Lo storico e i grafici della partita dello studente scelto"));
    openReport_ = new QPushButton(QStringLiteral("Pa&gella"));
    openReport_->setToolTip(QStringLiteral("La pagella della partita dello studente scelto"));
    csv_ = new QPushButton(QStringLiteral("Esporta &CSV\u2026"));
    pdf_ = new QPushButton(QStringLiteral("Esporta &PDF\u2026"));
    auto* close = new QPushButton(QStringLiteral("C&hiudi"));

    summary_ = new QLabel;
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    notice_ = new QLabel;
    notice_->setTextFormat(Qt::PlainText);
    notice_->setWordWrap(true);
    notice_->hide();
    progress_ = new QProgressBar;
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(14);
    progressText_ = new QLabel;
    progressText_->setTextFormat(Qt::PlainText);

    model_ = new ClassTableModel(this);
    // The view shows the sorting proxy, not the model, so every index that comes from the view has
    // to go through mapToSource before tableRow.
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(ClassTableModel::SortRole);
    view_ = new QTableView;
    view_->setObjectName(QStringLiteral("tabellaClasse"));
    view_->setModel(sorted_);
    view_->setSortingEnabled(true);
    // The table starts sorted by ranking; showGroup sorts it this way again after every reset.
    view_->sortByColumn(static_cast<int>(ClassColumn::posizione), Qt::AscendingOrder);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(true);
    view_->setWordWrap(false);
    view_->setTextElideMode(Qt::ElideMiddle);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setSectionsMovable(true);

    histogram_ = new ShareHistogramChart;
    tradeOff_ = new TradeOffChart;
    tradeOffNote_ = new QLabel;
    tradeOffNote_->setTextFormat(Qt::PlainText);
    tradeOffNote_->setWordWrap(true);
    auto* tradeOffPage = new QWidget;
    auto* tradeOffBox = new QVBoxLayout(tradeOffPage);
    tradeOffBox->setContentsMargins(0, 0, 0, 4);
    tradeOffBox->addWidget(tradeOff_, 1);
    tradeOffBox->addWidget(tradeOffNote_);
    curves_ = new ProfitCurvesChart;
    findings_ = new QTableWidget(0, 4);
    findings_->setHorizontalHeaderLabels({QStringLiteral("Analisi"), QStringLiteral("Partite"),
                                          QStringLiteral("Volte in tutto"), QStringLiteral("Costo stimato (euro)")});
    findings_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    findings_->setSelectionMode(QAbstractItemView::NoSelection);
    findings_->verticalHeader()->hide();
    findings_->verticalHeader()->setDefaultSectionSize(findings_->fontMetrics().height() + 8);
    findings_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* findingsNote = new QLabel(QStringLiteral(
        "Quante partite hanno avuto ogni tipo di momento costoso, dal più frequente. Ogni partita li elenca nella sua "
        "pagella. I costi di tipi diversi non si sommano: le vendite perse per una spedizione sostituita contano "
        "anche come vendite perse."));
    findingsNote->setWordWrap(true);
    auto* findingsPage = new QWidget;
    auto* findingsBox = new QVBoxLayout(findingsPage);
    findingsBox->setContentsMargins(0, 0, 0, 0);
    findingsBox->addWidget(findings_, 1);
    findingsBox->addWidget(findingsNote);
    broken_ = new QTableWidget(0, 2);
    broken_->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Errore")});
    broken_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    broken_->verticalHeader()->hide();
    broken_->verticalHeader()->setDefaultSectionSize(broken_->fontMetrics().height() + 8);
    broken_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    broken_->setWordWrap(false);

    tabs_ = new QTabWidget;
    tabs_->addTab(histogram_, QStringLiteral("Percentuale della politica"));
    tabs_->addTab(tradeOffPage, QStringLiteral("Servizio e mantenimento"));
    tabs_->addTab(curves_, QStringLiteral("Profitto giorno per giorno"));
    tabs_->addTab(findingsPage, QStringLiteral("Analisi più frequenti"));
    tabs_->addTab(broken_, QStringLiteral("File non letti"));

    split_ = new QSplitter(Qt::Vertical);
    split_->addWidget(view_);
    split_->addWidget(tabs_);
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 1);
    split_->setChildrenCollapsible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(scenarioLabel);
    top->addWidget(scenario_, 1);
    top->addSpacing(12);
    top->addWidget(openGame_);
    top->addWidget(openHistory_);
    top->addWidget(openReport_);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(progressText_, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(csv_);
    bottom->addWidget(pdf_);
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(summary_);
    box->addWidget(notice_);
    box->addLayout(progressRow);
    box->addWidget(split_, 1);
    box->addLayout(bottom);

    // activated is emitted only for the user's choice, so the setCurrentIndex done in showGroup
    // (with signals blocked anyway) never calls setGroup again.
    connect(scenario_, &QComboBox::activated, this, [this](int index) { safely(this, [&] { setGroup(index); }); });
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { safely(this, [&] { selectionChanged(); }); });
    // A double click or Enter on a line: the proxy's index is mapped to the model's line, then to
    // its row of ClassTable::rows, whose game is opened.
    connect(view_, &QTableView::activated, this, [this](const QModelIndex& index) {
        safely(this, [&] {
            const QModelIndex at = sorted_->mapToSource(index);
            if (at.isValid()) openStudent(model_->tableRow(at.row()));
        });
    });
    // The numbers 0, 1 and 2 pick the board, the history or the report in showStudentWindow; all
    // three open the game's board first.
    connect(openGame_, &QPushButton::clicked, this, [this] { safely(this, [&] { showStudentWindow(0); }); });
    connect(openHistory_, &QPushButton::clicked, this, [this] { safely(this, [&] { showStudentWindow(1); }); });
    connect(openReport_, &QPushButton::clicked, this, [this] { safely(this, [&] { showStudentWindow(2); }); });
    connect(csv_, &QPushButton::clicked, this, [this] { safely(this, [&] { exportAsked(false); }); });
    connect(pdf_, &QPushButton::clicked, this, [this] { safely(this, [&] { exportAsked(true); }); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // A click on a student in the trade-off chart selects that row in the table, which through
    // selectionChanged highlights it in the charts as well.
    tradeOff_->studentClicked = [this](std::size_t row) { safely(this, [&] { selectRow(row); }); };
    // exportAsked gets its path from chooseExport; by default that asks with a save dialog, and
    // setting chooseExport to something else replaces the dialog.
    chooseExport = [this](bool pdf) { return askForExport(pdf); };
    poll_.setInterval(kPollInterval);
    connect(&poll_, &QTimer::timeout, this, [this] { safely(this, [&] { showProgress(); }); });

    // As large as the screen allows, up to what the table and the charts can use.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a 1366×768 area is assumed, which makes the window min(1280, 1326) = 1280
    // wide and min(900, 718) = 718 high.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    resize(std::min(1280, area.width() - 40), std::min(900, area.height() - 50));
    // With no table and no paths yet, showGroup shows the empty state with every chart tab
    // disabled.
    showGroup();
}

ClassWindow::~ClassWindow() {
    // Stops and joins the thread before any member that it writes to or posts to goes away.
    stopReading();
    // The students' windows go first, while the window they are owned by still exists.
    students_.clear();
}

// Cancels and joins, then drops the reading, so any post still queued from the old thread finds no
// reading and does nothing.
void ClassWindow::stopReading() {
    if (!reading_) return;
    reading_->cancel = true;
    if (reading_->thread.joinable()) reading_->thread.join();
    reading_.reset();
    poll_.stop();
}

// Reading while a reading exists and its table has not come back; searching once the table is in
// but the frontiers are not yet found.
bool ClassWindow::reading() const { return reading_ && !table_; }

bool ClassWindow::searching() const { return reading_ && table_ && !frontiersFound_; }

void ClassWindow::open(const QStringList& paths) {
    // Every piece of the previous class is cleared before the new reading starts, so nothing from
    // it can show beside the new class.
    stopReading();
    paths_ = paths;
    table_.reset();
    sources_.clear();
    frontiers_.clear();
    frontiersFound_ = false;
    failure_.clear();
    group_ = -1;
    QStringList names;
    for (const QString& p : paths) names << QFileInfo(p).fileName();
    setWindowTitle(QStringLiteral("Classe - %1").arg(titleText(names.join(QStringLiteral(", ")))));
    if (!paths.isEmpty()) lastFolder_ = QFileInfo(paths.constFirst()).absolutePath();

    auto r = std::make_unique<Reading>();
    // readings_ grows by one with every open, so each reading has its own id.
    r->id = ++readings_;
    for (const QString& p : paths) r->paths.push_back(localPath(p));
    // A raw pointer for the thread: the Reading stays alive until stopReading, classRead or
    // frontiersFound joins the thread and resets it.
    Reading* shared = r.get();
    const std::uint64_t id = r->id;
    const unsigned jobs = readingThreads();
    reading_ = std::move(r);
    showGroup();
    showProgress();
    poll_.start();
    // Nothing the thread does may throw past it: every failure is kept for the window.
    shared->thread = std::thread([this, shared, id, jobs] {
        try {
            shared->sources = findClassGames(shared->paths);
            shared->total = shared->sources.size();
            shared->phase = 1;
            ClassReading how;
            how.jobs = jobs;
            how.curves = true;
            how.cancel = &shared->cancel;
            // Only the count done is kept; total was already set from the number of sources found.
            how.progress = [shared](std::size_t done, std::size_t) { shared->done = done; };
            ClassTable t = readClass(shared->sources, how);
            // A cancelled reading posts nothing, since stopReading is joining it and will drop the
            // reading itself.
            if (t.cancelled) return;
            shared->table = std::make_shared<const ClassTable>(std::move(t));
        } catch (const Error& e) {
            shared->failure = e.message();
        } catch (const std::exception& e) {
            shared->failure = e.what();
        }
        // Posted whether reading succeeded or not, so the window learns about a failure too; the
        // table is then null.
        QMetaObject::invokeMethod(
            this, [this, id] { classRead(id); }, Qt::QueuedConnection);
        // Without a table the thread ends right after its post, which is what lets classRead join
        // it at once.
        if (!shared->table || shared->cancel) return;
        shared->done = 0;
        shared->total = shared->table->demands.size();
        shared->phase = 2;
        try {
            shared->frontiers = classFrontiers(
                *shared->table, jobs, [shared](std::size_t done, std::size_t) { shared->done = done; },
                &shared->cancel);
        } catch (const std::exception&) {
            // A failed search still gives one empty frontier per demand, so the window still gets
            // its post and frontiersFound_ becomes true.
            shared->frontiers.assign(shared->table->demands.size(), PolicyFrontier{});
        }
        shared->phase = 3;
        QMetaObject::invokeMethod(
            this, [this, id] { frontiersFound(id); }, Qt::QueuedConnection);
    });
}

void ClassWindow::classRead(std::uint64_t id) {
    if (!reading_ || reading_->id != id) return;
    try {
        // The sources are copied because openStudent reads a game's text again from them after the
        // reading is gone.
        sources_ = reading_->sources;
        table_ = reading_->table;
        failure_ = qstr(reading_->failure);
        if (!table_) {
            // Nothing to search for: the thread ends with this post.
            reading_->thread.join();
            reading_.reset();
            poll_.stop();
        }
        // The first group is chosen by default; with no group at all, the tab of files not read
        // comes forward instead.
        group_ = table_ && !table_->groups.empty() ? 0 : -1;
        tabs_->setCurrentIndex(group_ >= 0 ? HistogramTab : BrokenTab);
        showGroup();
        showProgress();
    } catch (const std::exception& e) {
        failure_ = qstr(e.what());
        summary_->setText(failure_);
    }
}

void ClassWindow::frontiersFound(std::uint64_t id) {
    if (!reading_ || reading_->id != id) return;
    // The thread does nothing after this post, so the join returns at once; the frontiers then
    // move into the window and the reading ends.
    reading_->thread.join();
    frontiers_ = std::move(reading_->frontiers);
    frontiersFound_ = true;
    reading_.reset();
    poll_.stop();
    try {
        if (table_ && group_ >= 0) {
            // Only the trade-off chart draws frontiers, so only it is filled again; the other
            // charts were already set up by showGroup.
            tradeOff_->setClass(*table_, table_->groups[static_cast<std::size_t>(group_)], &frontiers_);
            tradeOff_->setSelected(selectedRow());
        }
        showTradeOffNote();
        showProgress();
    } catch (const std::exception& e) {
        tradeOffNote_->setText(qstr(e.what()));
    }
}

void ClassWindow::showProgress() {
    progress_->setVisible(reading_ != nullptr);
    progressText_->setVisible(reading_ != nullptr);
    if (!reading_) return;
    const int phase = reading_->phase.load();
    const std::size_t done = reading_->done.load(), total = reading_->total.load();
    // A range of 0 to 0 makes the bar busy without a value while games are still being found;
    // totals are capped at 2^30 so they fit in an int.
    progress_->setRange(0, phase == 0 ? 0 : static_cast<int>(std::min<std::size_t>(total, 1 << 30)));
    // done is kept within total, because the two are read separately from what the thread writes.
    progress_->setValue(static_cast<int>(std::min(done, total)));
    if (phase == 0)
        progressText_->setText(QStringLiteral("Ricerca delle partite\u2026"));
    else if (phase == 1)
        progressText_->setText(QStringLiteral("Lettura delle partite: %1 di %2").arg(done).arg(total));
    else
        progressText_->setText(
            QStringLiteral("Ricerca delle impostazioni migliori della politica: %1 di %2").arg(done).arg(total) +
            (total == 1 ? QStringLiteral(" domanda") : QStringLiteral(" domande")));
}

void ClassWindow::setGroup(int group) {
    // Indexes out of range are ignored, and so is any choice made before a table is in.
    if (!table_ || group < 0 || group >= static_cast<int>(table_->groups.size())) return;
    group_ = group;
    showGroup();
}

void ClassWindow::showGroup() {
    const ClassTable* t = table_.get();
    // g is null when there is no table or no group is chosen; everything below branches on t and
    // g.
    const ClassGroup* g = t && group_ >= 0 ? &t->groups[static_cast<std::size_t>(group_)] : nullptr;
    // Signals stay blocked while the list is cleared and refilled, so the combo box does not
    // report its own changes.
    scenario_->blockSignals(true);
    scenario_->clear();
    if (t)
        for (const ClassGroup& each : t->groups)
            scenario_->addItem(QStringLiteral("%1: %2").arg(groupName(each), gamesText(each.rows.size())));
    // An index of -1 leaves no item current.
    scenario_->setCurrentIndex(group_);
    scenario_->setEnabled(t && !t->groups.empty());
    scenario_->blockSignals(false);

    // With the opened paths, the model shows each file by its name inside the folder or archive it
    // came from.
    model_->setWithin(paths_);
    model_->reset(t, g);
    view_->sortByColumn(static_cast<int>(ClassColumn::posizione), Qt::AscendingOrder);
    // The scenario's code is the one chosen above, and every game shown was read: those two
    // columns of the CSV would say the same on every line.
    view_->setColumnHidden(static_cast<int>(ClassColumn::codice_scenario), true);
    view_->setColumnHidden(static_cast<int>(ClassColumn::stato), true);
    // As wide as the figures or the heading's longest line, whichever is wider; names and
    // files at most so wide, whole in their tooltips.
    const QFontMetrics heading(view_->horizontalHeader()->font());
    for (int c = 0; c < model_->columnCount(); ++c) {
        int head = 0;
        for (const QString& line : model_->headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n')))
            head = std::max(head, heading.horizontalAdvance(line));
        // Public in the base class, where QTableView keeps it protected.
        const int figures = static_cast<const QAbstractItemView*>(view_)->sizeHintForColumn(c);
        // The first column also has the sort indicator of the ranking beside its heading.
        int width = std::max(head + (c == 0 ? 40 : 26), figures + 10);
        if (c == static_cast<int>(ClassColumn::studente) || c == static_cast<int>(ClassColumn::file))
            width = std::min(width, c == static_cast<int>(ClassColumn::file) ? 140 : 170);
        view_->setColumnWidth(c, width);
    }

    // What the class holds in all: games not read, games cut short.
    const std::size_t notRead = t ? t->rows.size() - t->read() : 0;
    std::size_t cutShort = 0;
    if (t)
        for (const ClassRow& r : t->rows) cutShort += r.report && !r.report->complete();
    QStringList notes;
    if (notRead)
        notes << (notRead == 1
                      ? QStringLiteral("1 file non si è potuto leggere: è nella scheda «File non letti».")
                      : QStringLiteral("%1 file non si sono potuti leggere: sono nella scheda «File non letti».")
                            .arg(notRead));
    if (cutShort)
        notes << (cutShort == 1 ? QStringLiteral("1 partita è più corta della sua durata (segnata con * fra i giorni).")
                                : QStringLiteral("%1 partite sono più corte della loro durata (segnate con * fra i "
                                                 "giorni).")
                                      .arg(cutShort));
    notice_->setText(notes.join(QLatin1Char(' ')));
    notice_->setVisible(!notes.isEmpty());

    // With no table the summary says no class is open, that the class is being read, or why
    // reading it failed.
    if (!t) {
        summary_->setText(failure_.isEmpty()
                              ? (paths_.isEmpty() ? QStringLiteral("Nessuna classe aperta.")
                                                  : QStringLiteral("Lettura della classe in corso\u2026"))
                              : QStringLiteral("La classe non si può leggere: ") + failure_);
    } else if (!g) {
        // A table with no groups: either no saved game was found in the paths, or none of those
        // found could be read.
        summary_->setText(
            t->rows.empty()
                ? QStringLiteral("Nessuna partita salvata (.fvl) in %1.").arg(paths_.join(QStringLiteral(", ")))
                : QStringLiteral("Nessuna partita si è potuta leggere."));
    } else {
        const auto share = [](double x) { return decimalText(x, 1); };
        QString text = QStringLiteral("%1 lette. Profitto: %2.")
                           .arg(gamesText(g->rows.size()), statisticsText(g->profit, euroFigure));
        text += QStringLiteral("\nPercentuale del profitto della politica sulla stessa domanda: %1")
                    .arg(statisticsText(g->share, share));
        // Fewer shares than games means the policy made no profit on some games' demand; the note
        // gives both counts, such as 18 of 20.
        if (g->share.count < g->rows.size())
            text += QStringLiteral(" (%1 su %2: per le altre la politica non ha fatto profitto)")
                        .arg(g->share.count)
                        .arg(g->rows.size());
        summary_->setText(text + QStringLiteral("."));
    }

    // The tab is disabled when every file was read, but its text still shows the count, as (0).
    tabs_->setTabText(BrokenTab, QStringLiteral("File non letti (%1)").arg(notRead));
    tabs_->setTabEnabled(BrokenTab, notRead > 0);
    broken_->setRowCount(0);
    if (t) {
        for (const ClassRow& r : t->rows) {
            if (r.ok()) continue;
            const int line = broken_->rowCount();
            broken_->insertRow(line);
            auto* file = new QTableWidgetItem(qstr(r.file));
            auto* error = new QTableWidgetItem(qstr(r.error));
            file->setToolTip(plainToolTip(file->text()));
            error->setToolTip(plainToolTip(error->text()));
            broken_->setItem(line, 0, file);
            broken_->setItem(line, 1, error);
        }
        // The file column fits its contents up to 420 pixels, and the error column stretches over
        // the rest.
        broken_->resizeColumnToContents(0);
        broken_->setColumnWidth(0, std::min(broken_->columnWidth(0), 420));
    }

    findings_->setRowCount(0);
    // The charts and the findings need a group, so without one their tabs are disabled and only
    // the unread files remain.
    for (int tab : {HistogramTab, TradeOffTab, CurvesTab, FindingsTab}) tabs_->setTabEnabled(tab, g != nullptr);
    if (!g) {
        histogram_->clear();
        tradeOff_->clear();
        curves_->clear();
        tradeOffNote_->clear();
        // With no group, the tab of files not read comes forward when there are any.
        if (tabs_->currentIndex() != BrokenTab && notRead) tabs_->setCurrentIndex(BrokenTab);
        selectionChanged();
        return;
    }
    // A disabled current tab would show an empty page, so the histogram takes its place.
    if (!tabs_->isTabEnabled(tabs_->currentIndex())) tabs_->setCurrentIndex(HistogramTab);
    histogram_->setClass(*t, *g);
    tradeOff_->setClass(*t, *g, frontiers());
    curves_->setClass(*t, *g);
    for (const ClassFindingLine& l : classFindingLines(*t, *g)) {
        const int line = findings_->rowCount();
        findings_->insertRow(line);
        // The tooltip is the meaning, a blank line and the students who met it; it is left out
        // when the meaning is empty.
        const QString tip = l.meaning.isEmpty()
                                ? QString()
                                : l.meaning + QStringLiteral("\n\n") + l.students.join(QStringLiteral(", "));
        for (int c = 0; c < l.cells.size(); ++c) {
            // Empty cells get no item, so the line saying why the analyses do not add up fills
            // only its first column.
            if (l.cells[c].isEmpty()) continue;
            auto* i = new QTableWidgetItem(l.cells[c]);
            if (!tip.isEmpty()) i->setToolTip(plainToolTip(tip));
            // Every column after the first holds a figure and is aligned to the right.
            if (c > 0) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            findings_->setItem(line, c, i);
        }
    }
    findings_->resizeColumnsToContents();
    findings_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // After the model has been rebuilt, the buttons and the charts' highlight are brought in step
    // with whatever selection remains.
    selectionChanged();
}

std::optional<std::size_t> ClassWindow::selectedRow() const {
    // Goes from the view's selected line through the proxy to the model's line and then to its row
    // of ClassTable::rows; nothing when no line is selected.
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    const QModelIndex at = sorted_->mapToSource(rows.constFirst());
    if (!at.isValid()) return std::nullopt;
    return model_->tableRow(at.row());
}

void ClassWindow::selectRow(std::size_t tableRow) {
    const int line = model_->lineOf(tableRow);
    // A row that is not among the current group's lines gives -1 and leaves the selection as it
    // is.
    if (line < 0) return;
    const QModelIndex at = sorted_->mapFromSource(model_->index(line, 0));
    // Selecting the whole line emits selectionChanged, which moves the charts' highlight to the
    // same student.
    view_->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->setCurrentIndex(at);
    view_->scrollTo(at);
}

void ClassWindow::selectionChanged() {
    const std::optional<std::size_t> row = selectedRow();
    openGame_->setEnabled(row.has_value());
    openHistory_->setEnabled(row.has_value());
    openReport_->setEnabled(row.has_value());
    // Exporting needs only a table, not a group; the charts' highlight needs a group as well.
    csv_->setEnabled(table_ != nullptr);
    pdf_->setEnabled(table_ != nullptr);
    if (!table_ || group_ < 0) return;
    tradeOff_->setSelected(row);
    curves_->setSelected(row);
    showTradeOffNote();
}

void ClassWindow::showTradeOffNote() {
    if (!table_ || group_ < 0) return;
    // The note ends in one of three ways: the frontiers are still being searched, the frontier is
    // drawn on a single student's demand, or it is drawn on the demand the whole class had.
    QString text = QStringLiteral(
        "In alto a sinistra si serve di più tenendo meno scorte. La frontiera unisce le impostazioni della politica "
        "(scorta di sicurezza, riduzione, moltiplicatore) che nessun'altra batte su entrambi i fronti");
    if (!frontiersFound_) {
        text += QStringLiteral(": la frontiera e le impostazioni migliori si stanno ancora cercando.");
    } else if (tradeOff_->severalDemands() && tradeOff_->frontierDemand()) {
        const std::optional<std::size_t> row = selectedRow();
        const ClassGroup& g = table_->groups[static_cast<std::size_t>(group_)];
        // With no selection the demand named is that of the group's first row.
        const std::size_t of = row ? *row : g.rows.front();
        text += QStringLiteral(
                    ", sulla domanda di %1: non tutte le partite di questo scenario hanno avuto la stessa "
                    "domanda negli stessi giorni; scegli uno studente per vedere la sua.")
                    .arg(qstr(table_->rows[of].student()));
    } else {
        text += QStringLiteral(", sulla domanda che la classe ha avuto.");
    }
    tradeOffNote_->setText(text);
}

// A game already open, matched by its file, is only brought forward; otherwise its text is read
// again from its source and a new StudentGame is made for it.
StudentGame* ClassWindow::openStudent(std::size_t tableRow) {
    if (!table_ || tableRow >= table_->rows.size()) return nullptr;
    const ClassRow& r = table_->rows[tableRow];
    for (const std::unique_ptr<StudentGame>& s : students_)
        if (s->file() == r.file) {
            s->showBoard();
            return s.get();
        }
    try {
        // A row that failed to read throws its own error, so the box below shows why the game
        // cannot be opened.
        if (!r.ok()) throw Error(r.error);
        // at throws when the source index is out of range, which the std::exception handler
        // reports.
        const std::string text = readClassSource(sources_.at(r.source));
        auto game = std::make_unique<StudentGame>(text, r.file, r.student(), this);
        StudentGame* shown = game.get();
        // The closed callback defers letGo with a zero timer, so the StudentGame is not destroyed
        // while it is still running its own close.
        shown->closed = [this, shown] { QTimer::singleShot(0, this, [this, shown] { letGo(shown); }); };
        students_.push_back(std::move(game));
        shown->showBoard();
        return shown;
    } catch (const Error& e) {
        warn(this, windowTitle(), QStringLiteral("La partita non si può aprire.\n") + qstr(e.message()));
    } catch (const std::exception& e) {
        warn(this, windowTitle(), QStringLiteral("La partita non si può aprire.\n") + qstr(e.what()));
    }
    return nullptr;
}

// Erasing the unique_ptr destroys the StudentGame; a pointer no longer in the list is ignored.
void ClassWindow::letGo(StudentGame* game) {
    const auto it = std::find_if(students_.begin(), students_.end(),
                                 [game](const std::unique_ptr<StudentGame>& s) { return s.get() == game; });
    if (it != students_.end()) students_.erase(it);
}

void ClassWindow::showStudentWindow(int which) {
    const std::optional<std::size_t> row = selectedRow();
    if (!row) return;
    StudentGame* game = openStudent(*row);
    if (!game) return;
    if (which == 1) game->showHistory();
    if (which == 2) game->showReport();
}

void ClassWindow::exportCsv(const QString& path) const {
    if (!table_) throw Error("no class has been read");
    // The table is written in the Italian CSV dialect; without a table both exports throw, and
    // exportAsked turns that into a box.
    const std::string text = classCsv(*table_, CsvDialect::it);
    writeWholeFile(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

void ClassWindow::exportPdf(const QString& path) const {
    if (!table_) throw Error("no class has been read");
    // The window title, "Classe - " and the opened names, becomes the report's title line, dated
    // today; frontiers() may be null while the search runs, which the report notes.
    writeWholeFile(path, classReportPdf(*table_, frontiers(), windowTitle(), QDate::currentDate()));
}

QString ClassWindow::askForExport(bool pdf) {
    // The dialog opens in the folder of the last class opened, with a default name and suffix; an
    // empty string means the user cancelled.
    QFileDialog dialog(this,
                       pdf ? QStringLiteral("Esporta il rapporto della classe in PDF")
                           : QStringLiteral("Esporta la tabella della classe in CSV"),
                       lastFolder_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(pdf ? QStringLiteral("Documenti PDF (*.pdf)") : QStringLiteral("Tabelle CSV (*.csv)"));
    dialog.setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
    dialog.selectFile(pdf ? QStringLiteral("classe.pdf") : QStringLiteral("classe.csv"));
    setItalianLabels(dialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void ClassWindow::exportAsked(bool pdf) {
    const QString path = chooseExport ? chooseExport(pdf) : QString();
    // An empty path means the choice was cancelled, and nothing is written.
    if (path.isEmpty()) return;
    try {
        if (pdf)
            exportPdf(path);
        else
            exportCsv(path);
    } catch (const Error& e) {
        // An Error gets a message naming whether the table or the report was not exported; any
        // other exception gets a general one.
        warn(this, windowTitle(),
             (pdf ? QStringLiteral("Il rapporto della classe non è stato esportato.\n")
                  : QStringLiteral("La tabella della classe non è stata esportata.\n")) +
                 qstr(e.message()));
    } catch (const std::exception& e) {
        warn(this, windowTitle(), QStringLiteral("L'esportazione non è riuscita.\n") + qstr(e.what()));
    }
}

namespace {

// Qt's dialog, where a folder is chosen by going into it: "Usa questa cartella" takes the
// one shown, "Apri" a zip archive or a saved game.
class ClassDialog final : public QFileDialog {
public:
    ClassDialog(QWidget* parent, const QString& folder)
        : QFileDialog(parent, QStringLiteral("Apri classe"), folder,
                      QStringLiteral("Partite di una classe (*.fvl *.zip);;Archivi zip (*.zip);;Tutti i file (*)")) {
        // A Qt dialog rather than the native one, so findChild can reach its button box; in
        // ExistingFile mode it accepts only a file, and the added button is how a folder gets
        // chosen.
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
        setItalianLabels(*this, false);
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            QPushButton* here =
                buttons->addButton(QStringLiteral("&Usa questa cartella"), QDialogButtonBox::ActionRole);
            here->setObjectName(QStringLiteral("usaCartella"));
            here->setToolTip(QStringLiteral("La classe è la cartella aperta: le sue partite, sottocartelle comprese"));
            // chosen is set before accepting, so chooseClassPath returns the folder that is shown
            // instead of a selected file.
            connect(here, &QPushButton::clicked, this, [this] {
                chosen = directory().absolutePath();
                QDialog::accept();
            });
        }
    }
    QString chosen;
};

}  // namespace

QString chooseClassPath(QWidget* parent, const QString& folder) {
    ClassDialog dialog(parent, folder);
    if (dialog.exec() != QDialog::Accepted) return {};
    // A chosen folder wins over any selected file; an empty string means the dialog was cancelled.
    if (!dialog.chosen.isEmpty()) return dialog.chosen;
    return dialog.selectedFiles().isEmpty() ? QString() : dialog.selectedFiles().constFirst();
}

}  // namespace fornaval::ui
