// "Storico": the table and charts of the days played, as they follow the game, and the
// day chosen on either side.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QScatterSeries>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <functional>
#include <limits>

#include <QCheckBox>
#include <QComboBox>
#include <QLegend>
#include <QLegendMarker>

#include "analysis/findings.hpp"
#include "analysis/policy.hpp"
#include "board.hpp"
#include "core/error.hpp"
#include "files/day_columns.hpp"
#include "modal_driver.hpp"
#include "planning/handlers.hpp"
#include "played.hpp"
#include "ui/common/figure_text.hpp"
#include "ui/history/day_chart.hpp"
#include "ui/history/day_log_model.hpp"
#include "ui/history/history_window.hpp"

using namespace fornaval;
using namespace fornaval::test;
using namespace fornaval::ui;

namespace {

void playDays(Board& b, int days) {
    Handlers h(b.game);
    for (int i = 0; i < days; ++i) h.calcoloClick();
}

// The figure a column shows on a row; the table is switched to the column's stock point
// and back.
std::int64_t cell(const DayLogModel& constModel, int row, const QString& column) {
    auto& m = const_cast<DayLogModel&>(constModel);
    const DayColumnPoint was = m.point();
    for (DayColumnPoint p :
         {DayColumnPoint::N1, DayColumnPoint::N2, DayColumnPoint::N3, DayColumnPoint::M, DayColumnPoint::chain}) {
        m.setPoint(p);
        const int c = m.columnNamed(column);
        if (c < 0) continue;
        const std::int64_t v = m.index(row, c).data(DayLogModel::ValueRole).toLongLong();
        m.setPoint(was);
        return v;
    }
    m.setPoint(was);
    return std::numeric_limits<std::int64_t>::min();
}

// What the window shows of a game: the days of its table and of each chart's series, the
// policy's as the policy played them.
QString mismatch(const HistoryWindow& w, const GameLog& log) {
    const std::vector<DayRecord>& days = log.days();
    const DayLogModel& m = w.model();
    if (m.rowCount() != static_cast<int>(days.size()))
        return QStringLiteral("%1 rows for %2 days").arg(m.rowCount()).arg(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        const int r = static_cast<int>(i);
        if (cell(m, r, QStringLiteral("giorno")) != days[i].day ||
            cell(m, r, QStringLiteral("perso_N2")) != days[i].node(Node::N2).lost ||
            cell(m, r, QStringLiteral("scorta_N3")) != days[i].node(Node::N3).stock ||
            cell(m, r, QStringLiteral("profitto")) != days[i].profit.count())
            return QStringLiteral("row %1 differs from day %2").arg(r).arg(days[i].day);
    }
    const std::vector<DayRecord> policy =
        w.policyChoice()->isChecked() ? policyOnSameDemand(log).days : std::vector<DayRecord>();
    for (int c = 0; c < HistoryWindow::ChartCount; ++c) {
        DayChart* chart = w.chart(c);
        for (int l = 0; l < chart->seriesCount(); ++l) {
            const bool ofPolicy = chart->spec(l).source == DayChart::Source::policy;
            const std::vector<DayRecord>& from = ofPolicy ? policy : days;
            const QList<QPointF> points = chart->values(l);
            if (points.size() != static_cast<qsizetype>(from.size()))
                return QStringLiteral("chart %1 series %2: %3 points for %4 days")
                    .arg(c)
                    .arg(l)
                    .arg(points.size())
                    .arg(from.size());
            for (std::size_t i = 0; i < from.size(); ++i)
                if (points[static_cast<qsizetype>(i)].x() != from[i].day)
                    return QStringLiteral("chart %1 series %2: point %3 is not day %4")
                        .arg(c)
                        .arg(l)
                        .arg(i)
                        .arg(from[i].day);
        }
    }
    return QString();
}

// A finding as a test names it when it fails.
QString named(const Finding& f) {
    return QStringLiteral("%1 %2 day %3-%4")
        .arg(q(std::string(info(f.kind).name)), q(std::string(info(f.node).label)))
        .arg(f.day)
        .arg(f.lastDay);
}

// Every chart drawn now, whichever tab is shown.
void drawAll(HistoryWindow& w) {
    for (int t = 0; t < w.tabs()->count(); ++t) {
        w.tabs()->setCurrentIndex(t);
        w.flush();
    }
    w.tabs()->setCurrentIndex(0);
}

}  // namespace

class HistoryTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheGame();
    void aBurstOfDaysIsDrawnOnce();
    void figuresOfTheTable();
    void theTableShowsOneStockPoint();
    void tableAndChartsShareTheChosenDay_data();
    void tableAndChartsShareTheChosenDay();
    void lostSalesAreMarked();
    void chartsAreSavedAsPng();
    void aFailedSaveNamesTheFileAndLeavesNothing_data();
    void aFailedSaveNamesTheFileAndLeavesNothing();
    void savingThroughTheMenu();
    void thePolicyOnTheSameDemand();
    void axesFitTheGameOnTheBoard();
    void theDayUnderTheMouse();
    void compactBesideTheBoard();
    void findingsAreMarked();
    void aMarkClickChoosesItsDay();
    void thePolicysSameDay();
};

void HistoryTest::followsTheGame() {
    DistinctBoard b;
    playDays(b, 3);
    // Opened late, it starts from the days already played.
    HistoryWindow w(b.game, nullptr);
    w.show();
    QTRY_COMPARE(w.model().rowCount(), 3);
    for (int day = 4; day <= 6; ++day) {
        playDays(b, 1);
        QTRY_COMPARE(w.model().rowCount(), day);
    }
    drawAll(w);
    QCOMPARE(mismatch(w, b.game.log()), QString());

    // A new simulation empties it at once, with no day left chosen.
    w.selectDay(5);
    b.game.startNewGame();
    QCOMPARE(w.model().rowCount(), 0);
    QCOMPARE(w.selectedDay(), std::nullopt);
    drawAll(w);
    QCOMPARE(mismatch(w, b.game.log()), QString());
    playDays(b, 1);
    QTRY_COMPARE(w.model().rowCount(), 1);

    // A game taken over whole brings its days, not one more.
    Board other;
    other.game.setSeed(99);
    playDays(other, 7);
    b.game.takeOver(other.game);
    QCOMPARE(w.model().rowCount(), 7);
    drawAll(w);
    QCOMPARE(mismatch(w, other.game.log()), QString());
    playDays(b, 1);
    QTRY_COMPARE(w.model().rowCount(), 8);
    drawAll(w);
    QCOMPARE(mismatch(w, b.game.log()), QString());
}

void HistoryTest::aBurstOfDaysIsDrawnOnce() {
    // Drawing after each day would slow an automatic run down: the days heard of between
    // two ticks are drawn together.
    Board b;
    HistoryWindow w(b.game, nullptr);
    w.show();
    QTRY_COMPARE(w.pendingDays(), 0);
    int before = w.redraws();
    playDays(b, 40);  // no event is handled meanwhile
    QCOMPARE(w.pendingDays(), 40);
    QCOMPARE(w.model().rowCount(), 0);
    QTRY_COMPARE(w.model().rowCount(), 40);
    QCOMPARE(w.redraws(), before + 1);
    drawAll(w);
    QCOMPARE(mismatch(w, b.game.log()), QString());

    // Also when the events are handled between the days, as in an automatic run: no
    // redraw before the interval is over.
    w.setRedrawInterval(60 * 60 * 1000);
    w.flush();
    before = w.redraws();
    Handlers h(b.game);
    for (int i = 0; i < 30; ++i) {
        h.calcoloClick();
        QCoreApplication::processEvents();
    }
    QCOMPARE(w.pendingDays(), 30);
    QCOMPARE(w.redraws(), before);
    w.flush();
    QCOMPARE(w.model().rowCount(), 70);

    // Closed, it keeps its table and leaves its charts alone until it is shown again.
    w.setRedrawInterval(HistoryWindow::kRedrawInterval);
    w.hide();
    playDays(b, 5);
    QTRY_COMPARE(w.model().rowCount(), 75);
    QCOMPARE(w.chart(HistoryWindow::Stock)->values(0).size(), 70);
    w.show();
    QCOMPARE(w.chart(HistoryWindow::Stock)->values(0).size(), 75);
}

void HistoryTest::figuresOfTheTable() {
    DistinctBoard b;
    playDays(b, 4);
    HistoryWindow w(b.game, nullptr);
    w.flush();
    DayLogModel& m = w.model();
    const DayRecord& d = b.game.log().days()[1];
    struct Cell {
        DayColumnPoint point;
        const char* column;
        const char* header;
        std::int64_t value;
    };
    const Cell cells[] = {
        {DayColumnPoint::N1, "giorno", "Giorno", d.day},
        {DayColumnPoint::N1, "domanda_N1", "Domanda", d.node(Node::N1).demand},
        {DayColumnPoint::N2, "venduto_N2", "Venduto", d.node(Node::N2).sold},
        {DayColumnPoint::N3, "perso_N3", "Perso", d.node(Node::N3).lost},
        {DayColumnPoint::N1, "scorta_N1", "Scorta", d.node(Node::N1).stock},
        {DayColumnPoint::N3, "ordinato_N3", "Ordinato", d.node(Node::N3).ordered},
        {DayColumnPoint::M, "scorta_M", "Scorta", d.node(Node::M).stock},
        {DayColumnPoint::M, "in_viaggio_M", "In\nviaggio", d.node(Node::M).onTheWay},
        {DayColumnPoint::chain, "ricavo_totale", "Ricavi\nfinora", d.totals.revenue.count()},
        {DayColumnPoint::chain, "costo_mantenimento_totale", "Mantenimento\nfinora", d.totals.holding.count()},
        {DayColumnPoint::chain, "profitto", "Profitto", d.profit.count()},
    };
    for (const Cell& c : cells) {
        m.setPoint(c.point);
        const int col = m.columnNamed(QString::fromLatin1(c.column));
        QVERIFY2(col >= 0, c.column);
        // Headers in Italian, with the meaning and the day log's name in the tooltip.
        QCOMPARE(m.headerData(col, Qt::Horizontal).toString(), QString::fromUtf8(c.header));
        QCOMPARE(m.headerData(col, Qt::Horizontal, DayLogModel::NameRole).toString(), QString::fromLatin1(c.column));
        QVERIFY2(m.headerData(col, Qt::Horizontal, Qt::ToolTipRole).toString().endsWith(QString::fromLatin1(c.column)),
                 c.column);
        QVERIFY2(m.index(1, col).data(DayLogModel::ValueRole).toLongLong() == c.value, c.column);
    }
    // Money to the cent with the decimal comma, pieces as whole numbers.
    m.setPoint(DayColumnPoint::chain);
    const int profit = m.columnNamed(QStringLiteral("profitto"));
    QCOMPARE(m.index(1, profit).data().toString(), euroText(d.profit));
}

// One stock point at a time, as the drop-down list chooses: the day and that point's columns
// of the day log, in its order, and no other.
void HistoryTest::theTableShowsOneStockPoint() {
    DistinctBoard b;
    playDays(b, 3);
    HistoryWindow w(b.game, nullptr);
    w.flush();
    const std::vector<DayColumn> all = dayColumns();
    QCOMPARE(w.pointChoice()->count(), 5);
    for (int i = 0; i < w.pointChoice()->count(); ++i) {
        w.pointChoice()->setCurrentIndex(i);
        const auto point = static_cast<DayColumnPoint>(w.pointChoice()->currentData().toInt());
        QCOMPARE(w.model().point(), point);
        QStringList expected, shown;
        for (const DayColumn& c : all)
            if (c.point == DayColumnPoint::day || c.point == point) expected << q(c.name);
        for (int c = 0; c < w.model().columnCount(); ++c)
            shown << w.model().headerData(c, Qt::Horizontal, DayLogModel::NameRole).toString();
        QCOMPARE(shown, expected);
        QVERIFY2(shown.size() < 20, qPrintable(w.pointChoice()->currentText()));
        // Each column wide enough for its header's longest line.
        const QFontMetrics metrics = w.table()->fontMetrics();
        for (int c = 0; c < w.model().columnCount(); ++c)
            for (const QString& line : w.model().headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n')))
                QVERIFY2(w.table()->columnWidth(c) >= metrics.horizontalAdvance(line), qPrintable(line));
    }
}

void HistoryTest::tableAndChartsShareTheChosenDay_data() {
    QTest::addColumn<int>("chart");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("day");
    QTest::newRow("warehouse stock, on a day") << int(HistoryWindow::WarehouseStock) << 12.0 << 12;
    QTest::newRow("shop stock, just after a day") << int(HistoryWindow::Shop2Stock) << 7.3 << 7;
    QTest::newRow("overview profit, nearer the next day") << int(HistoryWindow::Profit) << 9.7 << 10;
    QTest::newRow("costs, on a day") << int(HistoryWindow::Costs) << 3.0 << 3;
    QTest::newRow("shop 2 sales, nearer the next day") << int(HistoryWindow::Shop2Sales) << 15.6 << 16;
    QTest::newRow("money, past the last day") << int(HistoryWindow::Money) << 20.0 << 20;
    QTest::newRow("shop 3 sales, the first day") << int(HistoryWindow::Shop3Sales) << 1.0 << 1;
}

void HistoryTest::tableAndChartsShareTheChosenDay() {
    QFETCH(int, chart);
    QFETCH(double, x);
    QFETCH(int, day);
    DistinctBoard b;
    playDays(b, 20);
    HistoryWindow w(b.game, nullptr);
    w.resize(900, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // A row chosen in the table is marked on every chart.
    w.table()->selectRow(4);
    QCOMPARE(w.selectedDay(), std::optional<int>(5));
    for (int c = 0; c < HistoryWindow::ChartCount; ++c) {
        QCOMPARE(w.chart(c)->markedDay(), std::optional<int>(5));
    }

    // A click on a chart chooses the nearest day, in the table too.
    DayChart* view = w.chart(chart);
    w.tabs()->setCurrentWidget(view->parentWidget());
    QTRY_VERIFY(view->isVisible());
    w.flush();
    const double y = (view->valueAxis()->min() + view->valueAxis()->max()) / 2;
    const QPoint at = view->pointOf(x, y).toPoint();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(w.selectedDay(), std::optional<int>(day));
    QCOMPARE(w.table()->currentIndex().row(), w.model().rowOfDay(day));
    QCOMPARE(w.table()->selectionModel()->selectedRows().size(), 1);
    for (int c = 0; c < HistoryWindow::ChartCount; ++c) {
        QCOMPARE(w.chart(c)->markedDay(), std::optional<int>(day));
    }
    // The mark is a vertical line across the whole plot.
    QLineSeries* marker = nullptr;
    for (QAbstractSeries* s : view->chart()->series())
        if (s->name() == QStringLiteral("giorno scelto")) marker = static_cast<QLineSeries*>(s);
    QVERIFY(marker);
    QCOMPARE(marker->points().size(), 2);
    QCOMPARE(marker->points()[0].x(), double(day));
    QCOMPARE(marker->points()[1].x(), double(day));

    // A click beside the plot area (on the title) chooses nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(view->width() / 2, 3));
    QCOMPARE(w.selectedDay(), std::optional<int>(day));

    w.selectDay(std::nullopt);
    QCOMPARE(w.table()->selectionModel()->selectedRows().size(), 0);
    QCOMPARE(view->markedDay(), std::nullopt);
    QCOMPARE(marker->points().size(), 0);
}

void HistoryTest::lostSalesAreMarked() {
    // Shop 3 starts nearly empty and orders nothing: it turns customers away.
    DistinctBoard b;
    b.set({{BoardField::ordine_N3, "0"}});
    playDays(b, 15);
    HistoryWindow w(b.game, nullptr);
    w.show();
    w.tabs()->setCurrentIndex(HistoryWindow::SalesTab);
    DayChart* c = w.chart(HistoryWindow::Shop3Sales);
    // Demand as bars: what was sold, with what was lost on top in a colour of its own.
    QList<QPointF> sold, lost;
    for (const DayRecord& d : b.game.log().days()) {
        sold.append(QPointF(d.day, d.node(Node::N3).sold));
        lost.append(QPointF(d.day, static_cast<double>(d.node(Node::N3).lost)));
    }
    QVERIFY(std::any_of(lost.begin(), lost.end(), [](const QPointF& p) { return p.y() > 0; }));
    QCOMPARE(c->spec(0).name, QStringLiteral("venduto"));
    QCOMPARE(c->spec(1).name, QStringLiteral("perso"));
    QCOMPARE(c->values(0), sold);
    QCOMPARE(c->values(1), lost);
    QVERIFY(c->spec(1).colour != c->spec(0).colour);
    QCOMPARE(c->spec(1).kind, DayChart::Kind::bar);
    // In the table the lost sales stand out as well.
    DayLogModel& m = w.model();
    m.setPoint(DayColumnPoint::N3);
    const int col = m.columnNamed(QStringLiteral("perso_N3"));
    for (int r = 0; r < m.rowCount(); ++r) {
        const bool isLost = m.index(r, col).data(DayLogModel::ValueRole).toLongLong() > 0;
        QCOMPARE(m.index(r, col).data(Qt::ForegroundRole).isValid(), isLost);
        QCOMPARE(m.index(r, col).data(Qt::FontRole).isValid(), isLost);
    }
}

void HistoryTest::chartsAreSavedAsPng() {
    DistinctBoard b;
    playDays(b, 10);
    HistoryWindow w(b.game, nullptr);
    w.resize(900, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTemporaryDir dir;
    for (int c = 0; c < HistoryWindow::ChartCount; ++c) {
        const QString path = dir.filePath(QStringLiteral("grafico %1.png").arg(c));
        w.saveChartPng(c, path);
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        QCOMPARE(f.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        const QImage image(path);
        // The chart as it is on the screen, not an empty or unlaid-out view.
        QCOMPARE(image.size(), w.chart(c)->size() * w.chart(c)->devicePixelRatio());
        QVERIFY2(image.width() > 300 && image.height() > 100, qPrintable(path));
    }
}

void HistoryTest::aFailedSaveNamesTheFileAndLeavesNothing_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << QStringLiteral("manca/grafico.png");
    QTest::newRow("a folder in the way") << QStringLiteral("cartella");
    QTest::newRow("no file name") << QString();
}

void HistoryTest::aFailedSaveNamesTheFileAndLeavesNothing() {
    QFETCH(QString, target);
    Board b;
    playDays(b, 3);
    HistoryWindow w(b.game, nullptr);
    w.show();
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cartella")));
    const QString path = target.isEmpty() ? dir.path() + QStringLiteral("/") : dir.filePath(target);
    QString message;
    try {
        w.saveChartPng(HistoryWindow::Money, path);
    } catch (const Error& e) {
        message = QString::fromStdString(e.message());
    }
    QVERIFY2(message.startsWith(path), qPrintable(message));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("cartella")});
    QVERIFY(QDir(dir.filePath(QStringLiteral("cartella"))).isEmpty());
}

void HistoryTest::savingThroughTheMenu() {
    DistinctBoard b;
    playDays(b, 5);
    HistoryWindow w(b.game, nullptr);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* button = w.findChild<QToolButton*>();
    QVERIFY(button && button->menu());
    const QList<QAction*> charts = button->menu()->actions();
    QCOMPARE(charts.size(), int(HistoryWindow::ChartCount));
    QTemporaryDir dir;
    const auto choose = &ModalDriver::chooseFile;
    const auto isFileDialog = &ModalDriver::isFileDialog;

    // The file dialog adds the suffix the name lacks.
    ModalDriver saved;
    saved.then("the file dialog", isFileDialog, choose(dir.filePath(QStringLiteral("costi"))));
    QVERIFY2(saved.run([&] { charts[HistoryWindow::Money]->trigger(); }), saved.report());
    QVERIFY(QImage(dir.filePath(QStringLiteral("costi.png"))).width() > 100);
    QCOMPARE(w.tabs()->currentIndex(), int(HistoryWindow::MoneyTab));

    // A failure is shown, naming the file, and the window goes on.
    const QString missing = dir.filePath(QStringLiteral("manca/scorte.png"));
    BoxSeen seen;
    ModalDriver failed;
    failed.then("the file dialog", isFileDialog, choose(missing))
        .then("the box", ModalDriver::isMessageBox, [&](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            seen = capture(box);
            box->accept();
        });
    QVERIFY2(failed.run([&] { charts[HistoryWindow::WarehouseStock]->trigger(); }), failed.report());
    QVERIFY2(seen.text.startsWith(QStringLiteral("Il grafico non è stato salvato.\n") + missing),
             qPrintable(seen.text));
    QCOMPARE(seen.textFormat, int(Qt::PlainText));
    QCOMPARE(seen.title, QStringLiteral("Storico e grafici"));
    QVERIFY(w.isVisible());
}

// Beside the player's lines, dashed, the policy played on the very same demand: its stock
// and its profit, and none of it once switched off.
void HistoryTest::thePolicyOnTheSameDemand() {
    DistinctBoard b;
    playDays(b, 40);
    HistoryWindow w(b.game, nullptr);
    w.resize(900, 800);
    w.policyChoice()->setChecked(true);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    drawAll(w);
    QCOMPARE(mismatch(w, b.game.log()), QString());
    const std::vector<DayRecord> policy = policyOnSameDemand(b.game.log()).days;
    QCOMPARE(policy.size(), std::size_t{40});
    const auto seriesNamed = [](DayChart* c, const QString& name) {
        for (int i = 0; i < c->seriesCount(); ++i)
            if (c->spec(i).longName == name) return i;
        return -1;
    };
    struct Expect {
        int chart;
        const char* series;
        std::function<double(const DayRecord&)> value;
    };
    const Expect expected[] = {
        {HistoryWindow::WarehouseStock, "scorta (politica)", [](const DayRecord& d) { return d.node(Node::M).stock; }},
        {HistoryWindow::Shop2Stock, "scorta (politica)", [](const DayRecord& d) { return d.node(Node::N2).stock; }},
        {HistoryWindow::Profit, "profitto (politica)", [](const DayRecord& d) { return euros(d.profit); }},
        {HistoryWindow::Money, "profitto (politica)", [](const DayRecord& d) { return euros(d.profit); }},
    };
    for (const Expect& e : expected) {
        DayChart* c = w.chart(e.chart);
        const int i = seriesNamed(c, QString::fromUtf8(e.series));
        QVERIFY2(i >= 0, e.series);
        QCOMPARE(c->spec(i).style, Qt::DashLine);
        QList<QPointF> want;
        for (const DayRecord& d : policy) want.append(QPointF(d.day, e.value(d)));
        QCOMPARE(c->values(i), want);
        QVERIFY(c->drawn(i)->isVisible());
    }
    // The player's profit differs from the policy's: the two are not the same line.
    QVERIFY(b.game.log().days().back().profit != policy.back().profit);

    w.policyChoice()->setChecked(false);
    drawAll(w);
    for (const Expect& e : expected) {
        DayChart* c = w.chart(e.chart);
        const int i = seriesNamed(c, QString::fromUtf8(e.series));
        QVERIFY(!c->drawn(i)->isVisible());
        for (QLegendMarker* m : c->chart()->legend()->markers(c->drawn(i))) QVERIFY(!m->isVisible());
        QVERIFY(c->values(i).isEmpty());
    }
    QCOMPARE(mismatch(w, b.game.log()), QString());
}

// The day axis runs over the game's length, the value axis over what the game shows: a
// new game with smaller figures is not drawn against the axes of the one before.
void HistoryTest::axesFitTheGameOnTheBoard() {
    Board b;
    b.set({{ParamField::durata, "30"}});
    b.set({{BoardField::Pos_M, "5000"}});
    playDays(b, 10);
    HistoryWindow w(b.game, nullptr);
    w.resize(900, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.flush();
    DayChart* stock = w.chart(HistoryWindow::Stock);
    QCOMPARE(stock->dayAxis()->max(), 30.0);
    QVERIFY2(stock->valueAxis()->max() >= 4900, qPrintable(QString::number(stock->valueAxis()->max())));

    b.game.startNewGame();
    b.set({{ParamField::durata, "200"}});
    b.set({{BoardField::Pos_M, "120"}, {BoardField::giorno, "0"}});
    playDays(b, 3);
    w.flush();
    QCOMPARE(stock->dayAxis()->max(), 200.0);
    QVERIFY2(stock->valueAxis()->max() <= 200, qPrintable(QString::number(stock->valueAxis()->max())));
    // A length past the last day, or one that is no number, gives the day step's own end.
    b.set({{ParamField::durata, "1000"}});
    b.game.startNewGame();
    w.flush();
    QCOMPARE(stock->dayAxis()->max(), double(kLastDay));
    b.set({{ParamField::durata, "dieci"}});
    b.game.startNewGame();
    w.flush();
    QCOMPARE(stock->dayAxis()->max(), 10.0);
}

// Under the mouse, the day's values of every series shown, as the table writes them.
void HistoryTest::theDayUnderTheMouse() {
    DistinctBoard b;
    playDays(b, 12);
    HistoryWindow w(b.game, nullptr);
    w.resize(900, 800);
    w.policyChoice()->setChecked(true);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.tabs()->setCurrentIndex(HistoryWindow::StockTab);
    w.flush();
    const DayRecord& d = b.game.log().days()[6];
    const PolicyGame policy = policyOnSameDemand(b.game.log());
    const DayRecord& p = policy.days[6];
    DayChart* shop = w.chart(HistoryWindow::Shop1Stock);
    QCOMPARE(shop->valuesAt(7.3), QStringLiteral("Giorno 7\nscorta: %1\nin viaggio: %2\nscorta (politica): %3")
                                      .arg(d.node(Node::N1).stock)
                                      .arg(d.node(Node::N1).onTheWay)
                                      .arg(p.node(Node::N1).stock));
    DayChart* money = w.chart(HistoryWindow::Money);
    w.tabs()->setCurrentIndex(HistoryWindow::MoneyTab);
    QVERIFY2(money->valuesAt(6.6).contains(QStringLiteral("\nprofitto: %1 €").arg(euroText(d.profit))),
             qPrintable(money->valuesAt(6.6)));
    // A series hidden by its legend entry is left out.
    w.tabs()->setCurrentIndex(HistoryWindow::StockTab);
    QLegendMarker* inTransit = shop->chart()->legend()->markers(shop->drawn(1)).constFirst();
    emit inTransit->clicked();
    QVERIFY(!shop->valuesAt(7).contains(QStringLiteral("in viaggio")));
    QVERIFY(shop->valuesAt(7).contains(QStringLiteral("scorta: ")));

    // The mouse over the plot shows it as a tooltip, once the chart is laid out at its size.
    QTest::qWait(100);
    const QPoint at = shop->pointOf(7.2, (shop->valueAxis()->min() + shop->valueAxis()->max()) / 2).toPoint();
    QTest::mouseMove(shop->viewport(), at);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(QStringLiteral("Giorno 7")), qPrintable(QToolTip::text()));
}

// Beside the board on a small screen there are about 400 pixels: the window fits them,
// with the table in a tab of its own; wide, the table is under the charts again.
void HistoryTest::compactBesideTheBoard() {
    DistinctBoard b;
    playDays(b, 20);
    HistoryWindow w(b.game, nullptr);
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    QVERIFY2(least.width() <= 390 && least.height() <= 680,
             qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
    w.resize(390, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.compact());
    QCOMPARE(w.tabs()->count(), 5);
    QCOMPARE(w.tabs()->tabText(HistoryWindow::TableTab), QStringLiteral("Giorni"));
    w.tabs()->setCurrentIndex(HistoryWindow::TableTab);
    QTRY_VERIFY(w.table()->isVisible());
    w.tabs()->setCurrentIndex(HistoryWindow::OverviewTab);
    w.flush();
    for (int c : {HistoryWindow::Stock, HistoryWindow::Demand, HistoryWindow::Profit}) {
        QVERIFY(w.chart(c)->isVisible());
        QVERIFY2(w.chart(c)->height() >= 150, qPrintable(QString::number(w.chart(c)->height())));
    }
    drawAll(w);
    QCOMPARE(mismatch(w, b.game.log()), QString());

    w.resize(900, 800);
    QTRY_VERIFY(!w.compact());
    QCOMPARE(w.tabs()->count(), 4);
    QTRY_VERIFY(w.table()->isVisible());
    QVERIFY(w.chart(HistoryWindow::Stock)->isVisible());
}

// The marks are the analysis's findings, whether or not the policy's lines are shown: each
// on the charts of its stock point, the costliest on the overview too, in the analysis's
// order, on its days.
void HistoryTest::findingsAreMarked() {
    DistinctBoard b;
    playCarelessly(b, 60);
    const GameLog& log = b.game.log();
    const PolicyGame policy = policyOnSameDemand(log);
    const GameAnalysis expected = analyseGame(log, policy.days, policy.failure);
    // The fixture is worth something only with findings of several kinds at several points.
    QVERIFY2(expected.findings.size() > HistoryWindow::kOverviewMarks,
             qPrintable(QString::number(expected.findings.size())));
    QSet<int> kinds, nodes;
    for (const Finding& f : expected.findings) {
        kinds << int(f.kind);
        nodes << int(f.node);
    }
    QVERIFY(kinds.contains(int(FindingKind::replacedShipment)) && kinds.contains(int(FindingKind::lostSales)));
    QVERIFY(nodes.size() >= 2);

    for (const bool policyShown : {true, false}) {
        HistoryWindow w(b.game, nullptr);
        w.resize(900, 800);
        w.policyChoice()->setChecked(policyShown);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        drawAll(w);
        const std::vector<Finding>& shown = w.analysis().findings;
        QCOMPARE(shown.size(), expected.findings.size());
        for (std::size_t k = 0; k < shown.size(); ++k) {
            QVERIFY2(shown[k].kind == expected.findings[k].kind && shown[k].node == expected.findings[k].node &&
                         shown[k].day == expected.findings[k].day && shown[k].euro == expected.findings[k].euro &&
                         shown[k].text == expected.findings[k].text,
                     qPrintable(named(shown[k]) + QStringLiteral(" against ") + named(expected.findings[k])));
        }
        for (int c = 0; c < HistoryWindow::ChartCount; ++c) {
            std::vector<std::size_t> want;
            for (std::size_t k = 0; k < shown.size(); ++k) {
                const std::vector<int> on = HistoryWindow::chartsOf(shown[k], k);
                if (std::find(on.begin(), on.end(), c) != on.end()) want.push_back(k);
            }
            const std::vector<DayChart::Mark>& marks = w.chart(c)->marks();
            QCOMPARE(marks.size(), want.size());
            for (std::size_t m = 0; m < marks.size(); ++m) {
                const Finding& f = shown[want[m]];
                QCOMPARE(marks[m].id, int(want[m]));
                QCOMPARE(marks[m].day, f.day);
                QVERIFY2(marks[m].tip.contains(q(f.text)), qPrintable(named(f)));
            }
        }
    }
    // Every finding is on at least its stock point's chart; only the costliest crowd the overview.
    for (std::size_t k = 0; k < expected.findings.size(); ++k) {
        const std::vector<int> on = HistoryWindow::chartsOf(expected.findings[k], k);
        QVERIFY(!on.empty());
        const bool overview = std::find(on.begin(), on.end(), int(HistoryWindow::Stock)) != on.end() ||
                              std::find(on.begin(), on.end(), int(HistoryWindow::Demand)) != on.end();
        QCOMPARE(overview, k < HistoryWindow::kOverviewMarks);
    }
}

// A click on a mark chooses its finding's day in the table, with its stock point's columns,
// and says what happened and what the policy did; a click on the plot beside it chooses
// a day as before.
void HistoryTest::aMarkClickChoosesItsDay() {
    DistinctBoard b;
    playCarelessly(b, 60);
    HistoryWindow w(b.game, nullptr);
    w.resize(900, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.tabs()->setCurrentIndex(HistoryWindow::StockTab);
    w.flush();
    QTest::qWait(100);
    // Shop 3's chart: its findings are not shop 1's, whose columns the table shows first.
    DayChart* chart = w.chart(HistoryWindow::Shop3Stock);
    QVERIFY(!chart->marks().empty());
    const int mark = static_cast<int>(chart->marks().size()) - 1;
    const Finding f =
        w.analysis().findings[static_cast<std::size_t>(chart->marks()[static_cast<std::size_t>(mark)].id)];
    QCOMPARE(f.node, Node::N3);
    QCOMPARE(w.model().point(), DayColumnPoint::N1);
    const QPoint at = chart->markPoint(mark).toPoint();
    QCOMPARE(chart->markAt(at), std::optional<int>(mark));

    // Under the mouse it explains itself.
    QTest::mouseMove(chart->viewport(), at);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(q(f.text).toHtmlEscaped()), qPrintable(QToolTip::text()));

    QTest::mouseClick(chart->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(w.selectedDay(), std::optional<int>(f.day));
    QCOMPARE(w.model().point(), DayColumnPoint::N3);
    QCOMPARE(w.table()->currentIndex().row(), w.model().rowOfDay(f.day));
    QCOMPARE(w.table()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(w.selectedFinding(), std::optional<std::size_t>(chart->marks()[static_cast<std::size_t>(mark)].id));
    for (int c = 0; c < HistoryWindow::ChartCount; ++c) QCOMPARE(w.chart(c)->markedDay(), std::optional<int>(f.day));
    const QString said = w.dayText();
    QVERIFY2(said.contains(q(f.text)), qPrintable(said));
    if (f.policy.known) QVERIFY2(said.contains(q(f.policy.text)), qPrintable(said));

    // Low on the plot, away from the lane, a click chooses the nearest day and no finding.
    const int other = f.day > 30 ? 10 : 50;
    const QPoint low = chart->pointOf(other, chart->valueAxis()->min() + 1).toPoint();
    QCOMPARE(chart->markAt(low), std::nullopt);
    QTest::mouseClick(chart->viewport(), Qt::LeftButton, Qt::NoModifier, low);
    QCOMPARE(w.selectedDay(), std::optional<int>(other));
    QCOMPARE(w.selectedFinding(), std::nullopt);
    QVERIFY(!w.dayText().contains(q(f.text)) || (f.day <= other && other <= f.lastDay));
}

// A day of the player's game links to the same day of the policy's: the table's cells
// give the policy's figure in their tooltips, and the line below the charts both profits.
void HistoryTest::thePolicysSameDay() {
    DistinctBoard b;
    playCarelessly(b, 30);
    HistoryWindow w(b.game, nullptr);
    w.resize(900, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.flush();
    const std::vector<DayRecord> policy = policyOnSameDemand(b.game.log()).days;
    QCOMPARE(policy.size(), std::size_t{30});
    DayLogModel& m = w.model();
    struct Cell {
        DayColumnPoint point;
        const char* column;
        std::function<QString(const DayRecord&)> shown;
    };
    const Cell cells[] = {
        {DayColumnPoint::N1, "scorta_N1", [](const DayRecord& d) { return piecesText(d.node(Node::N1).stock); }},
        {DayColumnPoint::N3, "perso_N3", [](const DayRecord& d) { return piecesText(d.node(Node::N3).lost); }},
        {DayColumnPoint::M, "ordinato_M", [](const DayRecord& d) { return piecesText(d.node(Node::M).ordered); }},
        {DayColumnPoint::chain, "profitto", [](const DayRecord& d) { return euroText(d.profit); }},
    };
    for (const Cell& c : cells) {
        m.setPoint(c.point);
        const int col = m.columnNamed(QString::fromLatin1(c.column));
        QVERIFY2(col >= 0, c.column);
        for (int row : {0, 13, 29}) {
            const QString tip = m.index(row, col).data(Qt::ToolTipRole).toString();
            const QString want =
                QStringLiteral("giorno %1: %2\nLa politica sulla stessa domanda: %3")
                    .arg(row + 1)
                    .arg(m.index(row, col).data().toString(), c.shown(policy[static_cast<std::size_t>(row)]));
            QVERIFY2(tip.endsWith(want), qPrintable(tip + QStringLiteral(" | ") + want));
        }
    }
    // The day's own number has nothing to compare.
    QVERIFY(!m.index(3, m.columnNamed(QStringLiteral("giorno"))).data(Qt::ToolTipRole).isValid());

    w.selectDay(17);
    QVERIFY2(w.dayText().contains(QStringLiteral("tu %1 €, la politica %2 €")
                                      .arg(euroText(b.game.log().days()[16].profit), euroText(policy[16].profit))),
             qPrintable(w.dayText()));
}

QTEST_MAIN(HistoryTest)
#include "test_history.moc"
