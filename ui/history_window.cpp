/*
 * Builds the history window: six DayChart instances spread over three tabs, and a table of days
 * backed by a DayLogModel, both fed from the GameContext's day log. Days the game records are
 * queued in pending_ and merged in by flush. The single-shot tick_ fires flush at most once per
 * interval, so a fast run redraws a few times a second rather than once a day. Each chart carries
 * a stale flag: only charts on the visible tab are redrawn, and the others catch up when their tab
 * is shown or they are saved. Choosing a day, by clicking a chart or a table row, goes through
 * selectDay, which marks every chart and keeps the table in step.
 */
#include "ui/history_window.hpp"

#include <algorithm>

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/error.hpp"
#include "ui/day_chart.hpp"
#include "ui/day_log_model.hpp"
#include "ui/export_file.hpp"
#include "ui/figure_text.hpp"
#include "ui/look.hpp"

namespace fornaval::ui {

namespace {

using Line = DayChart::Line;

// Turns a pointer to a NodeDay member into a chart figure: for each day it reads that member of
// node n's record and converts it to double. One helper thus serves the stock, in-transit, demand
// and sold lines.
DayChart::Figure pieces(Node n, Quantity NodeDay::*field) {
    return [n, field](const DayRecord& d) { return static_cast<double>(d.node(n).*field); };
}

// Any node other than M, N1 and N2 falls to the default colour.
QColor nodeColour(Node n) {
    switch (n) {
        case Node::M: return palette::black;
        case Node::N1: return palette::blue;
        case Node::N2: return palette::orange;
        default: return palette::bluishGreen;
    }
}

// Lines behind the main ones: lighter, so that the stocks stay in front.
QColor faded(QColor c) {
    // Only the alpha changes, so a faded line keeps the hue of its node's stock line.
    c.setAlphaF(0.6);
    return c;
}

// Two lines from the warehouse node and no gap shading (nullopt).
DayChart* warehouseStockChart() {
    return new DayChart(
        QStringLiteral("Magazzino: scorta a fine giorno e pezzi in viaggio"), QStringLiteral("pezzi"),
        {Line{QStringLiteral("scorta"), palette::black, Qt::SolidLine, 2.2, pieces(Node::M, &NodeDay::stock)},
         Line{QStringLiteral("in viaggio"), palette::skyBlue, Qt::DashLine, 2.0, pieces(Node::M, &NodeDay::onTheWay)}},
        std::nullopt);
}

// All solid stock lines are appended before any dashed in-transit line. Each shop gets two lines
// in the same colour, the second one faded.
DayChart* shopStockChart() {
    std::vector<Line> lines;
    for (Node n : kShops)
        lines.push_back({qstr(info(n).label), nodeColour(n), Qt::SolidLine, 2.0, pieces(n, &NodeDay::stock)});
    for (Node n : kShops)
        lines.push_back({qstr(info(n).label) + QStringLiteral(" in viaggio"), faded(nodeColour(n)), Qt::DashLine, 1.2,
                         pieces(n, &NodeDay::onTheWay)});
    return new DayChart(QStringLiteral("Negozi: scorta a fine giorno (linea piena) e pezzi in viaggio (tratteggio)"),
                        QStringLiteral("pezzi"), std::move(lines), std::nullopt);
}

// Demand is dashed and sold is solid. The Gap takes the same two figures, demand first and sold
// second, under the lost-sales labels.
DayChart* shopSalesChart(Node n) {
    return new DayChart(
        qstr(info(n).label) + QStringLiteral(": domanda e pezzi venduti"), QStringLiteral("pezzi"),
        {Line{QStringLiteral("domanda"), palette::black, Qt::DashLine, 1.4, pieces(n, &NodeDay::demand)},
         Line{QStringLiteral("venduto"), palette::blue, Qt::SolidLine, 2.0, pieces(n, &NodeDay::sold)}},
        DayChart::Gap{QStringLiteral("vendite perse"), QStringLiteral("giorni con vendite perse"), palette::vermilion,
                      pieces(n, &NodeDay::demand), pieces(n, &NodeDay::sold)});
}

DayChart* moneyChart() {
    // Builds a figure that reads one ChainTotals member of each day and converts it with euros.
    // Profit is not in ChainTotals, so it gets its own lambda reading d.profit.
    const auto total = [](Money ChainTotals::*field) {
        return [field](const DayRecord& d) { return euros(d.totals.*field); };
    };
    return new DayChart(
        QStringLiteral("Ricavi, costi accumulati per tipo e profitto"), QStringLiteral("euro"),
        {Line{QStringLiteral("ricavi"), palette::bluishGreen, Qt::SolidLine, 2.2, total(&ChainTotals::revenue)},
         Line{QStringLiteral("costo di acquisto"), palette::blue, Qt::DashLine, 2.0, total(&ChainTotals::purchase)},
         Line{QStringLiteral("costo degli ordini"), palette::orange, Qt::DotLine, 2.4, total(&ChainTotals::orderCost)},
         Line{QStringLiteral("costo di mantenimento"), palette::reddishPurple, Qt::DashDotLine, 2.0,
              total(&ChainTotals::holding)},
         Line{QStringLiteral("profitto"), palette::black, Qt::SolidLine, 3.0,
              [](const DayRecord& d) { return euros(d.profit); }}},
        std::nullopt);
}

// Stacks the given charts in one tab page with no margins, so they share its height.
QWidget* page(std::initializer_list<QWidget*> charts) {
    auto* w = new QWidget;
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    for (QWidget* c : charts) box->addWidget(c);
    return w;
}

}  // namespace

HistoryWindow::HistoryWindow(GameContext& game, QWidget* owner)
    : QWidget(owner, Qt::Window), game_(game), model_(new DayLogModel(this)) {
    setWindowTitle(QStringLiteral("Storico e grafici"));
    resize(920, 800);

    // Charts are indexed by the Chart enum; every later loop over ChartCount relies on all six
    // being set here.
    charts_[WarehouseStock] = warehouseStockChart();
    charts_[ShopStock] = shopStockChart();
    charts_[Shop1Sales] = shopSalesChart(Node::N1);
    charts_[Shop2Sales] = shopSalesChart(Node::N2);
    charts_[Shop3Sales] = shopSalesChart(Node::N3);
    charts_[Money] = moneyChart();
    // Three charts share a tab: their legends go to the side, where there is room.
    for (int c : {Shop1Sales, Shop2Sales, Shop3Sales}) charts_[c]->chart()->legend()->setAlignment(Qt::AlignRight);

    // Tabs must be added in the order tabOf assumes (stocks 0, sales 1, money 2), or redrawCharts
    // would refresh the wrong charts.
    tabs_ = new QTabWidget;
    tabs_->addTab(page({charts_[WarehouseStock], charts_[ShopStock]}), QStringLiteral("Scorte"));
    tabs_->addTab(page({charts_[Shop1Sales], charts_[Shop2Sales], charts_[Shop3Sales]}),
                  QStringLiteral("Domanda e vendite"));
    tabs_->addTab(page({charts_[Money]}), QStringLiteral("Costi e profitto"));

    table_ = new QTableView;
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    // Fixed sizes: measuring 200 rows of 25 columns on every redraw would cost more than
    // the charts.
    const QFontMetrics metrics = table_->fontMetrics();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Each column is as wide as the wider of this sample money figure and its header text, plus 16
    // pixels of padding; column 0 ignores the sample. For example, a 70-pixel sample and a
    // 40-pixel header give 86.
    const int figure = metrics.horizontalAdvance(QStringLiteral("-188.888,88"));
    for (int c = 0; c < model_->columnCount(); ++c) {
        const int header = metrics.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString());
        table_->setColumnWidth(c, std::max(c == 0 ? 0 : figure, header) + 16);
    }

    dayLabel_ = new QLabel;
    dayLabel_->setTextFormat(Qt::PlainText);

    auto* save = new QToolButton;
    save->setText(QStringLiteral("Salva un grafico come PNG"));
    save->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(save);
    // One menu action per chart, in enum order; each captures its index so askAndSave can find the
    // chart's default file name.
    for (int c = 0; c < ChartCount; ++c)
        menu->addAction(charts_[static_cast<std::size_t>(c)]->title() + QStringLiteral("\u2026"), this,
                        [this, c] { askAndSave(c); });
    save->setMenu(menu);

    auto* bottom = new QWidget;
    auto* bottomBox = new QVBoxLayout(bottom);
    bottomBox->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout;
    line->addWidget(dayLabel_, 1);
    line->addWidget(save);
    bottomBox->addLayout(line);
    bottomBox->addWidget(table_);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(tabs_);
    split->addWidget(bottom);
    // The charts pane gets three quarters of any extra height, and neither pane can be collapsed
    // to nothing.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    split->setSizes({560, 200});
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(6, 6, 6, 6);
    box->addWidget(split);

    for (int c = 0; c < ChartCount; ++c) {
        DayChart* chart = charts_[static_cast<std::size_t>(c)];
        chart->setMinimumHeight(150);
        // A click gives an x value, which rowNearest maps to a row; a negative row, meaning no day
        // matches, is ignored.
        chart->clicked = [this](double x) {
            const int row = model_->rowNearest(x);
            if (row >= 0) selectDay(model_->days()[static_cast<std::size_t>(row)].day);
        };
        chart->saveRequested = [this, c] { askAndSave(c); };
    }
    // Row changes made by selectDay itself are skipped through selecting_, so the table does not
    // feed the selection back into a loop.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (selecting_ || !current.isValid()) return;
                selectDay(model_->days()[static_cast<std::size_t>(current.row())].day);
            });
    // Switching tabs redraws the charts just brought into view, which may have gone stale while
    // hidden.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { redrawCharts(); });

    // schedule starts the timer only when it is idle, so days arriving in the meantime pile up in
    // pending_ and share one flush.
    tick_.setSingleShot(true);
    connect(&tick_, &QTimer::timeout, this, [this] { flush(); });

    newGames_ = game_.onNewGame([this](const GameLog& log) { newGame(log); });
    days_ = game_.onDayRecorded([this](const DayRecord& day) { dayRecorded(day); });
    // Called with the log as it stands, so the window starts with the days already played.
    newGame(game_.log());
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::newGame(const GameLog& log) {
    // Pending days are dropped before the reset; otherwise the next flush would append them on top
    // of the new log.
    pending_.clear();
    model_->reset(log.days());
    selectDay(std::nullopt);
    // Every chart is marked stale because the whole series changed, including charts on hidden
    // tabs.
    stale_.fill(true);
    schedule();
}

void HistoryWindow::dayRecorded(const DayRecord& day) {
    pending_.push_back(day);
    schedule();
}

void HistoryWindow::schedule() {
    // A tick already on its way will also pick up this day.
    if (tick_.isActive()) return;
    // The first day after a pause is drawn at once, the rest at most once an interval.
    const qint64 since = sinceRedraw_.isValid() ? sinceRedraw_.elapsed() : interval_;
    tick_.start(static_cast<int>(std::clamp<qint64>(interval_ - since, 0, interval_)));
}

void HistoryWindow::flush() {
    // flush is also called directly (from showEvent and saveChartPng); stopping here keeps a
    // waiting tick from redrawing again for nothing.
    tick_.stop();
    if (!pending_.empty()) {
        model_->append(pending_);
        pending_.clear();
        stale_.fill(true);
    }
    redrawCharts();
    // With no day chosen, the table follows the newest day; a chosen day keeps the table where it
    // is.
    if (!selected_ && model_->rowCount() > 0) table_->scrollToBottom();
    showDayCount();
    sinceRedraw_.start();
    // Counted on every flush, even one with no new days.
    ++redraws_;
}

void HistoryWindow::redrawCharts() {
    // Charts wait until they are seen: those of other tabs, and all of them while the
    // window is closed.
    if (!isVisible()) return;
    const int current = tabs_->currentIndex();
    for (int c = 0; c < ChartCount; ++c)
        if (tabOf(c) == current) bringUpToDate(c);
}

void HistoryWindow::bringUpToDate(int which) {
    const auto i = static_cast<std::size_t>(which);
    // Charts that are not stale are skipped, so moving back and forth between tabs redraws nothing
    // that is already current.
    if (!stale_[i]) return;
    charts_[i]->setDays(model_->days());
    stale_[i] = false;
}

// Must follow the addTab order in the constructor; the three sales charts fall to the default.
int HistoryWindow::tabOf(int which) const {
    switch (which) {
        case WarehouseStock:
        case ShopStock: return 0;
        case Money: return 2;
        default: return 1;
    }
}

void HistoryWindow::selectDay(std::optional<int> day) {
    // A day that has no row, such as one from before a new game, becomes no selection at all.
    const int row = day ? model_->rowOfDay(*day) : -1;
    if (row < 0) day.reset();
    selected_ = day;
    // Every chart gets the mark, including those on hidden tabs.
    for (DayChart* c : charts_) c->markDay(day);

    selecting_ = true;
    if (row >= 0) {
        const QModelIndex at = model_->index(row, 0);
        // The current index is moved only when it differs, so choosing the row already current
        // leaves the table as it is.
        if (table_->currentIndex().row() != row) {
            table_->selectionModel()->setCurrentIndex(at,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        table_->scrollTo(at);
    } else {
        // With no day, both the selection and the current index are cleared; NoUpdate clears the
        // index without making any selection on the way.
        table_->selectionModel()->clearSelection();
        table_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    selecting_ = false;
    showDayCount();
}

void HistoryWindow::showDayCount() {
    const int days = model_->rowCount();
    const std::optional<int> day = selected_;
    if (days == 0)
        dayLabel_->setText(QStringLiteral("Nessun giorno giocato: grafici e tabella crescono giorno per giorno."));
    else if (day)
        dayLabel_->setText(QStringLiteral("Giorni giocati: %1. Giorno scelto: %2 (la linea verticale nei grafici).")
                               .arg(days)
                               .arg(*day));
    else
        dayLabel_->setText(
            QStringLiteral("Giorni giocati: %1. Un clic su un grafico o su una riga sceglie un giorno.").arg(days));
}

void HistoryWindow::saveChartPng(int which, const QString& path) {
    // The bounds are checked before charts_ is indexed below.
    if (which < 0 || which >= ChartCount) fail("no such chart");
    // A chart of another tab has never been laid out at its size: show its tab first.
    if (isVisible() && tabs_->currentIndex() != tabOf(which)) tabs_->setCurrentIndex(tabOf(which));
    // flush takes in the pending days. bringUpToDate then draws this chart even while the window
    // is hidden, when redrawCharts does nothing.
    flush();
    bringUpToDate(which);
    writeWholeFile(path, pngBytes(charts_[static_cast<std::size_t>(which)]->image()));
}

void HistoryWindow::askAndSave(int which) {
    // These file names follow the Chart enum order and must stay in step with it.
    static const char* const names[ChartCount] = {"scorte_magazzino",  "scorte_negozi",     "vendite_negozio_1",
                                                  "vendite_negozio_2", "vendite_negozio_3", "costi_e_profitto"};
    QFileDialog dialog(this, QStringLiteral("Salva il grafico come PNG"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Immagini PNG (*.png)"));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(QString::fromLatin1(names[which]) + QStringLiteral(".png"));
    // A cancelled dialog or an empty selection saves nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    try {
        saveChartPng(which, dialog.selectedFiles().constFirst());
    } catch (const Error& e) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("Il grafico non è stato salvato.\n") + qstr(e.message()), QMessageBox::Ok, this);
        // Plain text, so the error message is shown exactly as written and never read as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

void HistoryWindow::showEvent(QShowEvent* event) {
    // The window is placed beside its owner only on the first show.
    if (!placed_) {
        placed_ = true;
        placeBesideOwner();
    }
    QWidget::showEvent(event);
    // While the window was hidden, redrawCharts did nothing, so the charts of the current tab
    // catch up here.
    flush();
}

void HistoryWindow::placeBesideOwner() {
    QWidget* owner = parentWidget();
    // Without a shown owner there is nothing to sit beside, and the window keeps its own place.
    if (!owner || !owner->isVisible()) return;
    const QRect screen = owner->screen()->availableGeometry();
    const QRect board = owner->frameGeometry();
    // Room for the window manager's frame, which is not known before the first show.
    const QSize size(std::min(width(), screen.width() - 16), std::min(height(), screen.height() - 48));
    resize(size);
    int x;
    // QRect::right() is one pixel short of the edge, hence the +1s. The positions are tried in
    // order: right of the board, left of it, then against the screen's right edge. For example, on
    // a 1920-wide screen with the board spanning 300 to 1199 and a 920-pixel window, 1200+920
    // overflows and 300-920 is negative, so x becomes 1000.
    if (board.right() + 1 + size.width() <= screen.right() + 1)
        x = board.right() + 1;
    else if (board.left() - size.width() >= screen.left())
        x = board.left() - size.width();
    else
        x = screen.right() + 1 - size.width();  // over the board's right part, its controls stay in view
    // The top follows the board's top, pulled back inside the screen when the window would run
    // past it.
    const int y = std::clamp(board.top(), screen.top(), screen.bottom() + 1 - size.height());
    move(x, y);
}

}  // namespace fornaval::ui
