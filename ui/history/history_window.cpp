/*
 * Builds the history window: twelve DayCharts on four tabs, a day table over DayLogModel with a
 * choice of stock point, a policy check box, a save menu and a scrolling label that tells about
 * the chosen day. Recorded days collect in pending_, and a single-shot timer moves them into the
 * model in batches (flush), marking every chart stale. Charts are redrawn by bringUpToDate only
 * while the window is visible and their tab is current; before drawing, the planning policy is
 * played again and the game analysed again whenever the game has changed. Every way of choosing a
 * day — a chart click, a table row or a finding's sign — ends in selectDay, which moves each
 * chart's marker and the table's selection and rewrites the label. The width switches between a
 * splitter with the table below and a compact layout where the table becomes a tab of its own.
 */
#include "ui/history/history_window.hpp"

#include <algorithm>
#include <limits>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QMenu>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "analysis/policy.hpp"
#include "core/error.hpp"
#include "core/value.hpp"
#include "ui/common/export_file.hpp"
#include "ui/common/figure_text.hpp"
#include "ui/common/finding_text.hpp"
#include "ui/common/look.hpp"
#include "ui/common/settings.hpp"
#include "ui/history/day_chart.hpp"
#include "ui/history/day_log_model.hpp"

namespace fornaval::ui {

namespace {

using Series = DayChart::Series;
using Kind = DayChart::Kind;
using Source = DayChart::Source;
using Unit = DayChart::Unit;
using Figure = DayChart::Figure;

// Turns a pointer to a NodeDay field into a Figure that reads it from one node, widened to int64;
// the auto member pointer lets one helper serve fields of any integer type.
Figure ofNode(Node n, auto NodeDay::*field) {
    return [n, field](const DayRecord& d) { return static_cast<std::int64_t>(d.node(n).*field); };
}

// The same field summed over the shops each day, adding in int64.
Figure ofShops(auto NodeDay::*field) {
    return [field](const DayRecord& d) {
        std::int64_t sum = 0;
        for (Node n : kShops) sum += static_cast<std::int64_t>(d.node(n).*field);
        return sum;
    };
}

// Money is handed over as its raw count, the unit the chart's euro scale expects.
Figure ofTotals(Money ChainTotals::*field) {
    return [field](const DayRecord& d) { return (d.totals.*field).count(); };
}

// Order and holding costs together: the two sides of the trade-off the game teaches.
std::int64_t orderAndHolding(const DayRecord& d) {
    std::int64_t sum = 0;
    // Each fits, the day step has checked; their sum need not (a cost may be negative).
    if (__builtin_add_overflow(d.totals.orderCost.count(), d.totals.holding.count(), &sum))
        sum = d.totals.orderCost.count() > 0 ? std::numeric_limits<std::int64_t>::max()
                                             : std::numeric_limits<std::int64_t>::min();
    return sum;
}

Figure profit() {
    return [](const DayRecord& d) { return d.profit.count(); };
}

QColor nodeColour(Node n) {
    switch (n) {
        case Node::M: return QColor(0x5A, 0x5A, 0x5A);
        case Node::N1: return palette::blue;
        case Node::N2: return palette::orange;
        // The default branch colours N3 and any other node.
        default: return palette::bluishGreen;
    }
}

// Takes the colour by value, so the palette constant it is given is left unchanged.
QColor tint(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

QString nodeName(Node n) { return qstr(info(n).label); }

// The policy's lines: dashed, so that colour is not needed to tell them from the player's;
// in the legend the colour says which figure they are, in the tooltip the name.
Series policyLine(const QString& name, const QColor& colour, Figure value) {
    // The fields follow Series's order: "politica" in the legend, the figure's own name with
    // "(politica)" in the tooltip.
    return {
        QStringLiteral("politica"),          colour, Kind::line, Source::policy, Qt::DashLine, 1.6, std::move(value),
        name + QStringLiteral(" (politica)")};
}

// The warehouse and the shops' total, each with its policy line in the same colour.
DayChart* stockOverview() {
    return new DayChart(QStringLiteral("Scorte a fine giorno"), Unit::pieces,
                        {{QStringLiteral("magazzino"), nodeColour(Node::M), Kind::line, Source::player, Qt::SolidLine,
                          2.2, ofNode(Node::M, &NodeDay::stock)},
                         {QStringLiteral("negozi"), palette::blue, Kind::line, Source::player, Qt::SolidLine, 2.2,
                          ofShops(&NodeDay::stock)},
                         policyLine(QStringLiteral("magazzino"), nodeColour(Node::M), ofNode(Node::M, &NodeDay::stock)),
                         policyLine(QStringLiteral("negozi"), palette::blue, ofShops(&NodeDay::stock))});
}

// Demand as bars: the part sold below, the part lost on top, in a colour of its own.
DayChart* salesChart(const QString& title, Figure sold, Figure lost) {
    // Sold comes first so it stacks at the bottom; the width of 0 plays no part, since bars are
    // filled areas drawn without a pen.
    return new DayChart(
        title, Unit::pieces,
        {{QStringLiteral("venduto"), palette::blue, Kind::bar, Source::player, Qt::SolidLine, 0, std::move(sold)},
         {QStringLiteral("perso"), palette::vermilion, Kind::bar, Source::player, Qt::SolidLine, 0, std::move(lost)}});
}

DayChart* profitOverview() {
    return new DayChart(
        QStringLiteral("Profitto dal primo giorno"), Unit::euro,
        {{QStringLiteral("profitto"), palette::black, Kind::line, Source::player, Qt::SolidLine, 2.4, profit()},
         policyLine(QStringLiteral("profitto"), palette::reddishPurple, profit())});
}

// A stock point's stock with the pieces on the way to it stacked on top: their sum is what
// it has and will have, what a reorder point looks at.
DayChart* nodeStock(Node n) {
    // The warehouse is named outright; a shop takes its label from the node table.
    const QString title = n == Node::M ? QStringLiteral("Magazzino: scorta e pezzi in viaggio")
                                       : nodeName(n) + QStringLiteral(": scorta e pezzi in viaggio");
    // Stock at 0.85 opacity under the pieces on the way at 0.3, both in the node's colour; the
    // policy's stock line is black so it stands out against both.
    return new DayChart(title, Unit::pieces,
                        {{QStringLiteral("scorta"), tint(nodeColour(n), 0.85), Kind::bar, Source::player, Qt::SolidLine,
                          0, ofNode(n, &NodeDay::stock)},
                         {QStringLiteral("in viaggio"), tint(nodeColour(n), 0.3), Kind::bar, Source::player,
                          Qt::SolidLine, 0, ofNode(n, &NodeDay::onTheWay)},
                         policyLine(QStringLiteral("scorta"), palette::black, ofNode(n, &NodeDay::stock))});
}

DayChart* costsChart() {
    // Only the total has a long name, which spells out in the tooltip what it adds up.
    return new DayChart(QStringLiteral("Costi degli ordini e del mantenimento, dal primo giorno"), Unit::euro,
                        {{QStringLiteral("ordini"), palette::orange, Kind::line, Source::player, Qt::SolidLine, 2.2,
                          ofTotals(&ChainTotals::orderCost)},
                         {QStringLiteral("mantenimento"), palette::reddishPurple, Kind::line, Source::player,
                          Qt::SolidLine, 2.2, ofTotals(&ChainTotals::holding)},
                         {QStringLiteral("totale"), palette::black, Kind::line, Source::player, Qt::SolidLine, 2.4,
                          orderAndHolding, QStringLiteral("ordini + mantenimento")},
                         policyLine(QStringLiteral("ordini + mantenimento"), palette::grey, orderAndHolding)});
}

DayChart* moneyChart() {
    return new DayChart(
        QStringLiteral("Ricavi, costo di acquisto e profitto, dal primo giorno"), Unit::euro,
        {{QStringLiteral("ricavi"), palette::bluishGreen, Kind::line, Source::player, Qt::SolidLine, 2.2,
          ofTotals(&ChainTotals::revenue)},
         {QStringLiteral("acquisto"), palette::blue, Kind::line, Source::player, Qt::SolidLine, 2.0,
          ofTotals(&ChainTotals::purchase)},
         {QStringLiteral("profitto"), palette::black, Kind::line, Source::player, Qt::SolidLine, 2.6, profit()},
         policyLine(QStringLiteral("profitto"), palette::reddishPurple, profit())});
}

// Stacks the given charts top to bottom with no margins; the layout makes each chart a child of
// the page.
QWidget* page(std::initializer_list<QWidget*> charts) {
    auto* w = new QWidget;
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    for (QWidget* c : charts) box->addWidget(c);
    return w;
}

// The settings key that remembers the policy check box between sessions.
constexpr const char* kPolicyKey = "storico/politica";

// A finding as its mark's tooltip and the line below the charts tell it: what, where,
// when and how much, the analysis's sentence, and what the policy did on the same day.
QString findingStory(const Finding& f) {
    // The title, the analysis's sentence and, when known, the policy's, one per line.
    QString story = findingTitle(f) + QLatin1Char('\n') + qstr(f.text);
    if (f.policy.known) story += QLatin1Char('\n') + qstr(f.policy.text);
    return story;
}

// The most findings the line below the charts tells for a day chosen on its own.
constexpr std::size_t kFindingsOfADay = 2;

}  // namespace

HistoryWindow::HistoryWindow(GameContext& game, QWidget* owner)
    : QWidget(owner, Qt::Window), game_(game), model_(new DayLogModel(this)) {
    setWindowTitle(QStringLiteral("Storico e grafici"));
    resize(900, 800);

    // The indices come from the chart enum; askAndSave's file names and tabOf's grouping follow
    // the same order.
    charts_[Stock] = stockOverview();
    charts_[Demand] = salesChart(QStringLiteral("Domanda dei tre negozi: venduta e persa"), ofShops(&NodeDay::sold),
                                 ofShops(&NodeDay::lost));
    charts_[Profit] = profitOverview();
    charts_[WarehouseStock] = nodeStock(Node::M);
    charts_[Shop1Stock] = nodeStock(Node::N1);
    charts_[Shop2Stock] = nodeStock(Node::N2);
    charts_[Shop3Stock] = nodeStock(Node::N3);
    const auto shopSales = [](Node n) {
        return salesChart(nodeName(n) + QStringLiteral(": domanda, venduta e persa"), ofNode(n, &NodeDay::sold),
                          ofNode(n, &NodeDay::lost));
    };
    charts_[Shop1Sales] = shopSales(Node::N1);
    charts_[Shop2Sales] = shopSales(Node::N2);
    charts_[Shop3Sales] = shopSales(Node::N3);
    charts_[Costs] = costsChart();
    charts_[Money] = moneyChart();

    tabs_ = new QTabWidget;
    tabs_->setDocumentMode(true);
    // The tabs are added in the Tab enum's order: setTabToolTip and tabOf rely on a Tab being its
    // tab's index.
    tabs_->addTab(page({charts_[Stock], charts_[Demand], charts_[Profit]}), QStringLiteral("Panoramica"));
    tabs_->addTab(page({charts_[WarehouseStock], charts_[Shop1Stock], charts_[Shop2Stock], charts_[Shop3Stock]}),
                  QStringLiteral("Scorte"));
    tabs_->addTab(page({charts_[Shop1Sales], charts_[Shop2Sales], charts_[Shop3Sales]}), QStringLiteral("Vendite"));
    tabs_->addTab(page({charts_[Costs], charts_[Money]}), QStringLiteral("Costi"));
    tabs_->setTabToolTip(OverviewTab,
                         QStringLiteral("Scorte, domanda e vendite perse, profitto: la partita a colpo d'occhio"));
    tabs_->setTabToolTip(StockTab, QStringLiteral("La scorta e i pezzi in viaggio di ogni punto della catena"));
    tabs_->setTabToolTip(SalesTab, QStringLiteral("La domanda di ogni negozio, venduta e persa"));
    tabs_->setTabToolTip(MoneyTab, QStringLiteral("I costi per tipo, i ricavi e il profitto"));

    table_ = new QTableView;
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    // Fixed sizes: measuring 200 rows on every redraw would cost more than the charts.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: a line of the font plus 6 pixels.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    point_ = new QComboBox;
    point_->setObjectName(QStringLiteral("punto"));
    // Each item carries its DayColumnPoint as int data, read back with currentData and looked up
    // with findData in selectFinding.
    const std::pair<const char*, DayColumnPoint> points[] = {{"Negozio 1", DayColumnPoint::N1},
                                                             {"Negozio 2", DayColumnPoint::N2},
                                                             {"Negozio 3", DayColumnPoint::N3},
                                                             {"Magazzino", DayColumnPoint::M},
                                                             {"Totali della catena", DayColumnPoint::chain}};
    for (const auto& [name, point] : points) point_->addItem(QString::fromUtf8(name), static_cast<int>(point));
    auto* pointLabel = new QLabel(QStringLiteral("&Colonne di:"));
    pointLabel->setBuddy(point_);
    // Changing the point resets the model, which drops the table's selection; the chosen day is
    // kept first and chosen again, and with none the table shows its latest rows.
    connect(point_, &QComboBox::currentIndexChanged, this, [this] {
        const std::optional<int> keep = selected_;
        model_->setPoint(static_cast<DayColumnPoint>(point_->currentData().toInt()));
        fitTableColumns();
        selectDay(keep);
        if (!keep) table_->scrollToBottom();
    });

    tablePage_ = new QWidget;
    auto* tableBox = new QVBoxLayout(tablePage_);
    tableBox->setContentsMargins(0, 2, 0, 0);
    auto* pointLine = new QHBoxLayout;
    pointLine->addWidget(pointLabel);
    pointLine->addWidget(point_);
    pointLine->addStretch(1);
    tableBox->addLayout(pointLine);
    tableBox->addWidget(table_);

    policy_ = new QCheckBox(QStringLiteral("Confronto con la &politica"));
    policy_->setObjectName(QStringLiteral("politica"));
    policy_->setToolTip(QStringLiteral(
        "Le linee tratteggiate: la politica di pianificazione giocata sulla stessa domanda della partita."));
    // Checked when the setting has never been stored.
    policy_->setChecked(openSettings()->value(QString::fromLatin1(kPolicyKey), true).toBool());
    connect(policy_, &QCheckBox::toggled, this, [this](bool on) {
        openSettings()->setValue(QString::fromLatin1(kPolicyKey), on);
        showPolicy(on);
    });

    auto* save = new QToolButton;
    save->setText(QStringLiteral("Salva grafico\u2026"));
    save->setToolTip(QStringLiteral("Salva un grafico come immagine PNG"));
    save->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(save);
    // One entry a chart, named by its title; the index is captured by value.
    for (int c = 0; c < ChartCount; ++c)
        menu->addAction(charts_[static_cast<std::size_t>(c)]->title() + QStringLiteral("\u2026"), this,
                        [this, c] { askAndSave(c); });
    save->setMenu(menu);

    dayLabel_ = new QLabel;
    dayLabel_->setTextFormat(Qt::RichText);
    dayLabel_->setWordWrap(true);
    dayLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A finding's story can be long: past a few lines it scrolls, and the charts keep their room.
    dayScroll_ = new QScrollArea;
    // Resizable, so the label takes the scroll area's width; fitDayText sets the height.
    dayScroll_->setWidget(dayLabel_);
    dayScroll_->setWidgetResizable(true);
    dayScroll_->setFrameShape(QFrame::NoFrame);
    dayScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* top = new QHBoxLayout;
    top->addWidget(policy_);
    top->addStretch(1);
    top->addWidget(save);

    split_ = new QSplitter(Qt::Vertical);
    split_->addWidget(tabs_);
    split_->addWidget(tablePage_);
    split_->setStretchFactor(0, 3);
    split_->setStretchFactor(1, 1);
    // Neither pane can be dragged shut; the charts get three parts of any extra height to the
    // table's one.
    split_->setChildrenCollapsible(false);
    split_->setSizes({560, 200});
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(3);
    box->addLayout(top);
    box->addWidget(split_, 1);
    box->addWidget(dayScroll_);

    // The legend's starting size is kept so that fitLayout always scales from it, instead of
    // shrinking by 0.9 again on each switch.
    legendPoints_ = charts_[Stock]->chart()->legend()->font().pointSizeF();
    for (int c = 0; c < ChartCount; ++c) {
        DayChart* chart = charts_[static_cast<std::size_t>(c)];
        chart->setMinimumSize(260, 110);
        QFont title = chart->chart()->titleFont();
        title.setPointSizeF(title.pointSizeF() * 0.95);
        chart->chart()->setTitleFont(title);
        // Set before any data arrives, so the first drawing already follows the check box.
        chart->setPolicyShown(policy_->isChecked());
        // A click anywhere on the plot picks the played day nearest to it; with no rows rowNearest
        // gives -1 and nothing is chosen.
        chart->clicked = [this](double x) {
            const int row = model_->rowNearest(x);
            if (row >= 0) selectDay(model_->days()[static_cast<std::size_t>(row)].day);
        };
        // A mark's id is the index of its finding when the marks were placed; it is checked
        // against the current findings, which may have been replaced since.
        chart->markClicked = [this, chart](int mark) {
            const int id = chart->marks()[static_cast<std::size_t>(mark)].id;
            if (id >= 0 && static_cast<std::size_t>(id) < analysis_.findings.size())
                selectFinding(static_cast<std::size_t>(id));
        };
        chart->saveRequested = [this, c] { askAndSave(c); };
    }
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // selecting_ skips the row changes selectDay makes itself, which would otherwise
                // call it again.
                if (selecting_ || !current.isValid()) return;
                selectDay(model_->days()[static_cast<std::size_t>(current.row())].day);
            });
    // Only the new tab's stale charts are drawn.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { redrawCharts(); });

    tick_.setSingleShot(true);
    connect(&tick_, &QTimer::timeout, this, [this] { flush(); });

    fitTableColumns();
    fitLayout();
    // The subscriptions are held for the window's lifetime; newGame on the current log fills the
    // table with any days already played.
    newGames_ = game_.onNewGame([this](const GameLog& log) { newGame(log); });
    days_ = game_.onDayRecorded([this](const DayRecord& day) { dayRecorded(day); });
    newGame(game_.log());
}

HistoryWindow::~HistoryWindow() = default;

// Maps a chart to the tab that shows it; the default covers the three shop sales charts.
HistoryWindow::Tab HistoryWindow::tabOf(int which) {
    switch (which) {
        case Stock:
        case Demand:
        case Profit: return OverviewTab;
        case WarehouseStock:
        case Shop1Stock:
        case Shop2Stock:
        case Shop3Stock: return StockTab;
        case Costs:
        case Money: return MoneyTab;
        default: return SalesTab;
    }
}

// The charts that carry a finding's sign; rank is the finding's index in the analysis.
std::vector<int> HistoryWindow::chartsOf(const Finding& f, std::size_t rank) {
    const auto stockOf = [](Node n) {
        switch (n) {
            case Node::M: return WarehouseStock;
            case Node::N1: return Shop1Stock;
            case Node::N2: return Shop2Stock;
            default: return Shop3Stock;
        }
    };
    std::vector<int> on;
    switch (f.kind) {
        case FindingKind::lostSales:
            // Any node but N1 and N2 goes to the third shop's sales.
            on = {Demand, f.node == Node::N1 ? Shop1Sales : f.node == Node::N2 ? Shop2Sales : Shop3Sales};
            break;
        // The warehouse's stock is the other half of an order it could not fill.
        case FindingKind::partlyFilledOrder:
        case FindingKind::unfilledOrder: on = {Stock, WarehouseStock, stockOf(f.node)}; break;
        default: on = {Stock, stockOf(f.node)}; break;
    }
    // The overview has room for the costliest only; each stock point's chart marks all its own.
    if (rank >= kOverviewMarks) on.erase(on.begin());
    return on;
}

void HistoryWindow::newGame(const GameLog& log) {
    // The new number makes updatePolicy play the policy again even when the new game has as many
    // days as the old.
    ++gameNumber_;
    pending_.clear();
    policyDays_.clear();
    analysis_ = GameAnalysis{};
    model_->setPolicy({});
    model_->reset(log.days());
    selectDay(std::nullopt);
    // Every chart is stale; schedule draws them at the next timer tick.
    stale_.fill(true);
    schedule();
}

void HistoryWindow::dayRecorded(const DayRecord& day) {
    pending_.push_back(day);
    schedule();
}

void HistoryWindow::schedule() {
    // While the timer runs, the day joins the batch it will flush.
    if (tick_.isActive()) return;
    // The first day after a pause is drawn at once, the rest at most once an interval.
    const qint64 since = sinceRedraw_.isValid() ? sinceRedraw_.elapsed() : interval_;
    // The wait is the interval minus the time since the last redraw, clamped to the interval: with
    // an interval of 250 ms and a redraw 100 ms ago it waits 150 ms; after a longer pause, or
    // before any redraw, it waits 0.
    tick_.start(static_cast<int>(std::clamp<qint64>(interval_ - since, 0, interval_)));
}

void HistoryWindow::flush() {
    // Stopped because flush is also called directly, so a timer already started does not flush a
    // second time.
    tick_.stop();
    if (!pending_.empty()) {
        model_->append(pending_);
        pending_.clear();
        stale_.fill(true);
    }
    redrawCharts();
    // The table follows the newest day only while no day is chosen.
    if (!selected_ && model_->rowCount() > 0) table_->scrollToBottom();
    showDayCount();
    // Restarts the clock that schedule measures its wait from.
    sinceRedraw_.start();
    ++redraws_;
}

void HistoryWindow::updatePolicy() {
    // Played again only when the game has changed since; its days are the player's demand.
    // The findings are judged against it even while its lines are hidden.
    const std::size_t length = model_->days().size();
    // The key is the game number and the table's length, so a batch of new days or a new game
    // forces a replay.
    if (policyGame_ == gameNumber_ && policyLength_ == length) return;
    policyGame_ = gameNumber_;
    policyLength_ = length;
    policyDays_.clear();
    analysis_ = GameAnalysis{};
    // A chosen finding is an index into the analysis just dropped.
    finding_.reset();
    // The log may be ahead of the table by the days not drawn yet: they are drawn together.
    const GameLog& log = game_.log();
    // The key is already stored, so while the log is ahead the policy and findings stay empty
    // until the next flush brings the table to the log's length.
    if (log.days().size() != length) return;
    std::string failure;
    try {
        // The policy can come back with a failure text instead of throwing; both end up in the
        // analysis.
        PolicyGame policy = policyOnSameDemand(log);
        policyDays_ = std::move(policy.days);
        failure = std::move(policy.failure);
    } catch (const Error& e) {
        policyDays_.clear();  // figures beyond the range: the player's lines stand alone
        failure = e.message();
    }
    // The game is analysed even when the policy's days are empty.
    analysis_ = analyseGame(log, policyDays_, failure);
    model_->setPolicy(policyDays_);
}

void HistoryWindow::redrawCharts() {
    // Charts wait until they are seen: those of other tabs, and all of them while the
    // window is closed.
    if (!isVisible()) return;
    const int current = tabs_->currentIndex();
    // The current index is compared with a Tab; the compact layout's table tab matches no chart.
    for (int c = 0; c < ChartCount; ++c)
        if (tabOf(c) == current) bringUpToDate(c);
}

void HistoryWindow::bringUpToDate(int which) {
    const auto i = static_cast<std::size_t>(which);
    if (!stale_[i]) return;
    // Brings the policy days and findings up to date before they are drawn or turned into marks.
    updatePolicy();
    charts_[i]->setLastDay(gameLength());
    // With the box unchecked no policy is passed, and the chart treats the policy as absent.
    charts_[i]->setDays(model_->days(), policy_->isChecked() ? &policyDays_ : nullptr);
    std::vector<DayChart::Mark> marks;
    for (std::size_t k = 0; k < analysis_.findings.size(); ++k) {
        const Finding& f = analysis_.findings[k];
        const std::vector<int> on = chartsOf(f, k);
        if (std::find(on.begin(), on.end(), which) == on.end()) continue;
        // A habit of the whole game has no stretch to show: its sign stands on the first day.
        const int last = f.kind == FindingKind::variableOrders ? f.day : f.lastDay;
        marks.push_back(
            {f.day, last, findingStory(f) + QStringLiteral("\n(un clic sceglie il giorno)"), static_cast<int>(k)});
    }
    // A mark's place in this chart's list differs from its finding's index, which travels in id.
    charts_[i]->setMarks(std::move(marks));
    stale_[i] = false;
}

void HistoryWindow::showPolicy(bool shown) {
    for (DayChart* c : charts_) c->setPolicyShown(shown);
    // Every chart is stale, since the policy days bringUpToDate passes depend on the check box.
    stale_.fill(true);
    redrawCharts();
}

int HistoryWindow::gameLength() const {
    // The length the game was played with, or, before its first day, the one typed in now;
    // never past the day step's last day, never short of the days played.
    const GameLog& log = game_.log();
    // Before the first day the length comes from the parameter field as typed; after it, from the
    // parameters in force on the last recorded day.
    const std::string text =
        log.empty() ? game_.fields().text(ParamField::durata) : log.parametersOf(log.days().back())[ParamField::durata];
    Quantity length = 0;
    try {
        length = toQuantity(text);
    } catch (const Error&) {
        // Text that does not parse counts as 0, and the days played decide.
        length = 0;
    }
    const int played = model_->days().empty() ? 0 : model_->days().back().day;
    // With 12 days played and a length of 40, within kLastDay, the axis runs to 40; with a length
    // of 0 it runs to 12.
    return std::max(played, std::min<int>(length, kLastDay));
}

void HistoryWindow::selectFinding(std::size_t index) {
    // The findings are refreshed first, so the index is checked against the current analysis.
    updatePolicy();
    if (index >= analysis_.findings.size()) return;
    const Finding& f = analysis_.findings[index];
    const int point = point_->findData(static_cast<int>(pointOf(f.node)));
    // Shows the table's columns for the finding's stock point, which runs the combo box's handler.
    if (point >= 0) point_->setCurrentIndex(point);
    selectDay(f.day);
    // selectDay clears finding_, so it is set afterwards, and only when the day was found in the
    // table.
    if (selected_ != f.day) return;
    finding_ = index;
    showDayCount();
}

void HistoryWindow::selectDay(std::optional<int> day) {
    const int row = day ? model_->rowOfDay(*day) : -1;
    // A day with no row in the table counts as no day.
    if (row < 0) day.reset();
    selected_ = day;
    finding_.reset();
    for (DayChart* c : charts_) c->markDay(day);

    // Guards the table's currentRowChanged handler against the changes made below.
    selecting_ = true;
    if (row >= 0) {
        const QModelIndex at = model_->index(row, 0);
        // The current row is set only when it differs, so choosing the row already current emits
        // nothing.
        if (table_->currentIndex().row() != row) {
            table_->selectionModel()->setCurrentIndex(at,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        table_->scrollTo(at);
    } else {
        table_->selectionModel()->clearSelection();
        // NoUpdate clears the current index without selecting anything.
        table_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    selecting_ = false;
    showDayCount();
}

void HistoryWindow::showDayCount() {
    // Each finding's heading in bold; every text escaped, the analysis's too.
    QString html;
    for (const auto& [line, heading] : dayLines()) {
        if (!html.isEmpty()) html += QStringLiteral("<br>");
        // A heading is set in bold; every line is escaped, so no text is taken as markup.
        html += heading ? QStringLiteral("<b>%1</b>").arg(line.toHtmlEscaped()) : line.toHtmlEscaped();
    }
    dayLabel_->setText(html);
    fitDayText();
}

void HistoryWindow::fitDayText() {
    // As tall as the text, up to the most lines that leave the charts their room.
    const int most = dayLabel_->fontMetrics().lineSpacing() * kDayTextLines + 4;
    // The scroll bar's width is left out so that the height fits the text even when the bar
    // appears; 100 pixels at least before the first layout.
    const int width = std::max(dayScroll_->width() - dayScroll_->verticalScrollBar()->sizeHint().width(), 100);
    dayScroll_->setFixedHeight(std::min(dayLabel_->heightForWidth(width), most));
}

QString HistoryWindow::dayText() const {
    QStringList lines;
    // The same lines as the label, joined as plain text with no bold.
    for (const auto& line : dayLines()) lines << line.first;
    return lines.join(QLatin1Char('\n'));
}

// Each line with whether it is a finding's heading.
std::vector<std::pair<QString, bool>> HistoryWindow::dayLines() const {
    const int days = model_->rowCount();
    const std::optional<int> day = selected_;
    if (days == 0)
        return {{QStringLiteral("Nessun giorno giocato: grafici e tabella crescono giorno per giorno."), false}};
    if (!day) {
        QString text = QStringLiteral(
                           "Giorni giocati: %1. Il mouse su un grafico mostra i valori del giorno, "
                           "un clic lo sceglie.")
                           .arg(days);
        if (!analysis_.findings.empty())
            text += QStringLiteral(" I triangoli sopra i grafici segnano i rilievi della partita: un clic li spiega.");
        return {{text, false}};
    }
    QString text = QStringLiteral("Giorno scelto: %1 di %2 (la linea verticale).").arg(*day).arg(days);
    // The same day of the policy's game: where the player's profit stood against it.
    const int row = model_->rowOfDay(*day);
    // policyDay gives null without a policy game, or for a row it does not cover.
    if (const DayRecord* theirs = model_->policyDay(row))
        text += QStringLiteral(" Profitto fin qui: tu %1 \u20AC, la politica %2 \u20AC.")
                    .arg(euroText(model_->days()[static_cast<std::size_t>(row)].profit), euroText(theirs->profit));
    std::vector<std::pair<QString, bool>> lines{{text, false}};
    const auto tell = [&lines](const Finding& f) {
        lines.emplace_back(findingTitle(f), true);
        lines.emplace_back(qstr(f.text), false);
        if (f.policy.known) lines.emplace_back(qstr(f.policy.text), false);
    };
    // A finding chosen by its sign is told alone, even when other findings cover the day.
    if (finding_) {
        tell(analysis_.findings[*finding_]);
        return lines;
    }
    std::vector<const Finding*> covering;
    // Findings covering the day, in the analysis's order; with 5 of them the first 2 are told and
    // the line says 3 more.
    for (const Finding& f : analysis_.findings)
        if (f.day <= *day && *day <= f.lastDay) covering.push_back(&f);
    for (std::size_t k = 0; k < covering.size() && k < kFindingsOfADay; ++k) tell(*covering[k]);
    const std::size_t more = covering.size() > kFindingsOfADay ? covering.size() - kFindingsOfADay : 0;
    if (more == 1)
        lines.emplace_back(QStringLiteral("Un altro rilievo comprende questo giorno: lo segnano i grafici."), false);
    if (more > 1)
        lines.emplace_back(
            QStringLiteral("Altri %1 rilievi comprendono questo giorno: li segnano i grafici.").arg(more), false);
    return lines;
}

void HistoryWindow::fitTableColumns() {
    // Sized once for a column, not measured row by row: a figure as wide as the widest
    // the game can show, or the header's longest line.
    const QFontMetrics metrics = table_->fontMetrics();
    // One sample figure's width for every figure column; the first column, the day, is sized by
    // its header alone.
    const int figure = metrics.horizontalAdvance(QStringLiteral("-188.888,88"));
    for (int c = 0; c < model_->columnCount(); ++c) {
        int header = 0;
        for (const QString& line : model_->headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n')))
            header = std::max(header, metrics.horizontalAdvance(line));
        // The wider of figure and header, plus 16 pixels of padding.
        table_->setColumnWidth(c, std::max(c == 0 ? 0 : figure, header) + 16);
    }
}

void HistoryWindow::fitLayout() {
    const bool compact = width() < kCompactWidth;
    // The first call always lays out; later calls only when the width crosses kCompactWidth.
    if (laidOut_ && compact == compact_) return;
    laidOut_ = true;
    compact_ = compact;
    if (compact) {
        // Adding the page as a tab takes it out of the splitter; it comes after the four chart
        // tabs, so TableTab must be its index.
        tabs_->addTab(tablePage_, QStringLiteral("Giorni"));
        tabs_->setTabToolTip(TableTab, QStringLiteral("I giorni giocati, uno per riga"));
    } else {
        const int at = tabs_->indexOf(tablePage_);
        if (at >= 0) tabs_->removeTab(at);
        // Moved back into the splitter and shown, since the tab widget may have left it hidden.
        split_->addWidget(tablePage_);
        tablePage_->show();
        // Three quarters of the splitter's current height to the charts, one to the table.
        split_->setSizes({3 * split_->height() / 4, split_->height() / 4});
    }
    // Legends at the side where the tabs stack charts and there is width to spare, below
    // them otherwise. Narrow, the axes go without their titles: the chart's own says what
    // is drawn, and the plots keep their height.
    for (int c = 0; c < ChartCount; ++c) {
        DayChart* chart = charts_[static_cast<std::size_t>(c)];
        // The stock and sales tabs stack three or four charts, so their legends go to the side
        // when there is width.
        const bool stacked = tabOf(c) == StockTab || tabOf(c) == SalesTab;
        chart->chart()->legend()->setAlignment(!compact && stacked ? Qt::AlignRight : Qt::AlignBottom);
        chart->dayAxis()->setTitleVisible(!compact && !stacked);
        chart->valueAxis()->setTitleVisible(!compact);
        QFont font = chart->chart()->legend()->font();
        // Scaled from the legend size kept in the constructor.
        font.setPointSizeF(legendPoints_ * (compact ? 0.9 : 1.0));
        chart->chart()->legend()->setFont(font);
    }
}

void HistoryWindow::saveChartPng(int which, const QString& path) {
    // Rejects an index outside the charts.
    if (which < 0 || which >= ChartCount) fail("no such chart");
    // A chart of another tab has never been laid out at its size: show its tab first.
    if (isVisible() && tabs_->currentIndex() != tabOf(which)) tabs_->setCurrentIndex(tabOf(which));
    // Flushes and redraws directly: bringUpToDate does not check visibility, so the image holds
    // every recorded day even while the window is closed.
    flush();
    bringUpToDate(which);
    writeWholeFile(path, pngBytes(charts_[static_cast<std::size_t>(which)]->image()));
}

void HistoryWindow::askAndSave(int which) {
    // Suggested file names, in the chart enum's order.
    static const char* const names[ChartCount] = {"scorte",
                                                  "domanda",
                                                  "profitto",
                                                  "scorte_magazzino",
                                                  "scorte_negozio_1",
                                                  "scorte_negozio_2",
                                                  "scorte_negozio_3",
                                                  "vendite_negozio_1",
                                                  "vendite_negozio_2",
                                                  "vendite_negozio_3",
                                                  "costi",
                                                  "ricavi_e_profitto"};
    QFileDialog dialog(this, QStringLiteral("Salva il grafico come PNG"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Immagini PNG (*.png)"));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(QString::fromLatin1(names[which]) + QStringLiteral(".png"));
    // A cancelled dialog saves nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    try {
        saveChartPng(which, dialog.selectedFiles().constFirst());
    } catch (const Error& e) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("Il grafico non è stato salvato.\n") + qstr(e.message()), QMessageBox::Ok, this);
        // Plain text, so nothing in the error message is read as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

void HistoryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitLayout();
    // Catches up on the days batched while the window was hidden, when redrawCharts draws nothing.
    flush();
}

void HistoryWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout may switch at kCompactWidth, and the day text's height depends on the width.
    fitLayout();
    fitDayText();
}

}  // namespace fornaval::ui
