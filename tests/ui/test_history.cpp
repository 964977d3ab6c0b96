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
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

#include "board.hpp"
#include "core/error.hpp"
#include "modal_driver.hpp"
#include "planning/handlers.hpp"
#include "ui/day_chart.hpp"
#include "ui/day_log_model.hpp"
#include "ui/figure_text.hpp"
#include "ui/history_window.hpp"

using namespace fornaval;
using namespace fornaval::test;
using namespace fornaval::ui;

namespace {

void playDays(Board& b, int days) {
    Handlers h(b.game);
    for (int i = 0; i < days; ++i) h.calcoloClick();
}

// What the window shows of a game: the days of its table and of each chart's lines.
QString mismatch(const HistoryWindow& w, const GameLog& log) {
    const std::vector<DayRecord>& days = log.days();
    const DayLogModel& m = w.model();
    if (m.rowCount() != static_cast<int>(days.size()))
        return QStringLiteral("%1 rows for %2 days").arg(m.rowCount()).arg(days.size());
    const int lost2 = m.columnNamed(QStringLiteral("perso_N2"));
    const int stock3 = m.columnNamed(QStringLiteral("scorta_N3"));
    const int profit = m.columnNamed(QStringLiteral("profitto"));
    for (std::size_t i = 0; i < days.size(); ++i) {
        const int r = static_cast<int>(i);
        const auto value = [&](int c) { return m.index(r, c).data(DayLogModel::ValueRole).toLongLong(); };
        if (value(0) != days[i].day || value(lost2) != days[i].node(Node::N2).lost ||
            value(stock3) != days[i].node(Node::N3).stock || value(profit) != days[i].profit.count())
            return QStringLiteral("row %1 differs from day %2").arg(r).arg(days[i].day);
    }
    for (int c = 0; c < HistoryWindow::ChartCount; ++c) {
        DayChart* chart = w.chart(c);
        for (int l = 0; l < chart->lineCount(); ++l) {
            const QList<QPointF> points = chart->line(l)->points();
            if (points.size() != static_cast<qsizetype>(days.size()))
                return QStringLiteral("chart %1 line %2: %3 points").arg(c).arg(l).arg(points.size());
            for (std::size_t i = 0; i < days.size(); ++i)
                if (points[static_cast<qsizetype>(i)].x() != days[i].day)
                    return QStringLiteral("chart %1 line %2: point %3 is not day %4")
                        .arg(c)
                        .arg(l)
                        .arg(i)
                        .arg(days[i].day);
        }
    }
    return QString();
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
    void tableAndChartsShareTheChosenDay_data();
    void tableAndChartsShareTheChosenDay();
    void lostSalesAreMarked();
    void chartsAreSavedAsPng();
    void aFailedSaveNamesTheFileAndLeavesNothing_data();
    void aFailedSaveNamesTheFileAndLeavesNothing();
    void savingThroughTheMenu();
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
    QCOMPARE(w.chart(HistoryWindow::WarehouseStock)->line(0)->points().size(), 70);
    w.show();
    QCOMPARE(w.chart(HistoryWindow::WarehouseStock)->line(0)->points().size(), 75);
}

void HistoryTest::figuresOfTheTable() {
    DistinctBoard b;
    playDays(b, 4);
    HistoryWindow w(b.game, nullptr);
    w.flush();
    const DayLogModel& m = w.model();
    const DayRecord& d = b.game.log().days()[1];
    struct Cell {
        const char* column;
        std::int64_t value;
    };
    const Cell cells[] = {
        {"giorno", d.day},
        {"domanda_N1", d.node(Node::N1).demand},
        {"venduto_N2", d.node(Node::N2).sold},
        {"perso_N3", d.node(Node::N3).lost},
        {"scorta_N1", d.node(Node::N1).stock},
        {"ordinato_N3", d.node(Node::N3).ordered},
        {"scorta_M", d.node(Node::M).stock},
        {"in_viaggio_M", d.node(Node::M).onTheWay},
        {"ricavo_totale", d.totals.revenue.count()},
        {"costo_mantenimento_totale", d.totals.holding.count()},
        {"profitto", d.profit.count()},
    };
    for (const Cell& c : cells) {
        const int col = m.columnNamed(QString::fromLatin1(c.column));
        QVERIFY2(col >= 0, c.column);
        QCOMPARE(m.headerData(col, Qt::Horizontal).toString(), QString::fromLatin1(c.column));
        QVERIFY2(m.index(1, col).data(DayLogModel::ValueRole).toLongLong() == c.value, c.column);
    }
    // Money to the cent with the decimal comma, pieces as whole numbers.
    const int profit = m.columnNamed(QStringLiteral("profitto"));
    QCOMPARE(m.index(1, profit).data().toString(), euroText(d.profit));
}

void HistoryTest::tableAndChartsShareTheChosenDay_data() {
    QTest::addColumn<int>("chart");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("day");
    QTest::newRow("warehouse stock, on a day") << int(HistoryWindow::WarehouseStock) << 12.0 << 12;
    QTest::newRow("shop stock, just after a day") << int(HistoryWindow::ShopStock) << 7.3 << 7;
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
    w.tabs()->setCurrentIndex(1);
    DayChart* c = w.chart(HistoryWindow::Shop3Sales);
    QList<QPointF> expected;
    for (const DayRecord& d : b.game.log().days())
        if (d.node(Node::N3).lost > 0) expected.append(QPointF(d.day, d.node(Node::N3).demand));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(c->gapMarkers()->points(), expected);
    // In the table the lost sales stand out as well.
    const DayLogModel& m = w.model();
    const int col = m.columnNamed(QStringLiteral("perso_N3"));
    for (int r = 0; r < m.rowCount(); ++r) {
        const bool lost = m.index(r, col).data(DayLogModel::ValueRole).toLongLong() > 0;
        QCOMPARE(m.index(r, col).data(Qt::ForegroundRole).isValid(), lost);
        QCOMPARE(m.index(r, col).data(Qt::FontRole).isValid(), lost);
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
    QCOMPARE(w.tabs()->currentIndex(), 2);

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

QTEST_MAIN(HistoryTest)
#include "test_history.moc"
