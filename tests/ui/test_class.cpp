// "Classe": the table and charts on a small class made by fornaval-sim play (distinct seeds
// and settings, a game of another scenario, a game cut short, a broken file), a folder and
// its zip giving the same rows, the exports being the command line's, a student's game
// opened read-only beside the game on the board, the window answering while it reads, and
// the program started with a file or a class.

#include <zip.h>

#include <QAbstractButton>
#include <QAction>
#include <QBarSet>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QScatterSeries>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/error.hpp"
#include "files/class.hpp"
#include "files/gamefile.hpp"
#include "files/recorder.hpp"
#include "files/session.hpp"
#include "files/text.hpp"
#include "modal_driver.hpp"
#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/class/class_charts.hpp"
#include "ui/class/class_model.hpp"
#include "ui/class/class_window.hpp"
#include "ui/class/student_game.hpp"
#include "ui/command_line.hpp"
#include "ui/common/edit_box.hpp"
#include "ui/common/figure_text.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/common/look.hpp"
#include "ui/history/day_log_model.hpp"
#include "ui/history/history_window.hpp"
#include "ui/program.hpp"
#include "ui/report/report_window.hpp"

using namespace fornaval;
using namespace fornaval::ui;

namespace {

// fornaval-sim with these arguments; its standard output, or a failure of the test.
QByteArray sim(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(FORNAVAL_SIM), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return "(fornaval-sim did not end)";
    return p.readAllStandardOutput();
}

void writeZip(const QString& path, const QDir& from, const QStringList& names) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(z);
    std::vector<std::string> kept;  // the buffers live until the archive is closed
    kept.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names) {
        kept.push_back(readFile(from.filePath(name).toStdString()));
        zip_source_t* src = zip_source_buffer(z, kept.back().data(), kept.back().size(), 0);
        QVERIFY(src);
        QVERIFY(zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) >= 0);
    }
    QCOMPARE(zip_close(z), 0);
}

// Every cell of every scenario's table as the window shows it, the files' column apart.
QStringList shownRows(ClassWindow& w) {
    QStringList rows;
    for (int g = 0; g < static_cast<int>(w.table()->groups.size()); ++g) {
        w.setGroup(g);
        const QAbstractItemModel& m = w.model();
        for (int line = 0; line < m.rowCount(); ++line) {
            QStringList cells;
            for (int c = 0; c < m.columnCount(); ++c)
                if (c != static_cast<int>(ClassColumn::file)) cells << m.index(line, c).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

bool readWhole(ClassWindow& w) {
    return QTest::qWaitFor([&] { return !w.reading() && !w.searching(); }, 120000);
}

// A left click or a move of the mouse at a point of a chart's viewport.
void moveOver(QWidget* viewport, const QPointF& at) {
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
}

}  // namespace

class ClassTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void tableAndChartsPresentTheRows();
    void chartsFollowTheChosenStudent();
    void folderAndZipGiveTheSameRows();
    void exportsAreTheCommandLines();
    void studentGameIsReadOnlyAndApart();
    void answersWhileItReadsAndStopsWhenClosed();
    void nothingToRead();
    void menuOpensTheClass();
    void commandLine_data();
    void commandLine();
    void startedWithAFile();

private:
    QTemporaryDir dir_;
    QString classFolder_, zip_, scenario_;
};

void ClassTest::initTestCase() {
    QVERIFY(dir_.isValid());
    const QDir d(dir_.path());
    QVERIFY(d.mkpath(QStringLiteral("classe/sub")));
    classFolder_ = d.filePath(QStringLiteral("classe"));
    scenario_ = d.filePath(QStringLiteral("alta.fvs"));
    writeFileAtomically(scenario_.toStdString(),
                        "# Fornaval scenario\n# formato: 1\n# titolo: Domanda alta\nseed 11\ntype Dati.venditemax 6\n");
    const struct {
        const char* file;
        QStringList args;
    } games[] = {
        {"a.fvl", {"--seed", "1", "--set", "ScortaSicurezza=12", "--studente", "Anna Rossi"}},
        {"b.fvl", {"--seed", "2", "--set", "ScortaSicurezza=30", "--set", "moltiplicatore=2"}},
        {"sub/c.fvl", {"--seed", "3", "--policy", "nessuna", "--studente", "Carlo"}},
        {"d.fvl", {"--seed", "4", "--set", "venditemax=7", "--set", "ScortaSicurezza=6", "--studente", "Dora"}},
        {"s1.fvl", {"--scenario", scenario_, "--studente", "Sara"}},
        {"s2.fvl", {"--scenario", scenario_, "--set", "ScortaSicurezza=4", "--studente", "Sergio"}},
    };
    for (const auto& g : games) {
        QStringList args{QStringLiteral("play")};
        args << g.args << QStringLiteral("--save") << QDir(classFolder_).filePath(QString::fromLatin1(g.file));
        sim(args);
        QVERIFY2(QFile::exists(QDir(classFolder_).filePath(QString::fromLatin1(g.file))), g.file);
    }
    // Saved after two days of a 200-day game, and a file that is no saved game.
    writeFileAtomically(QDir(classFolder_).filePath(QStringLiteral("corta.fvl")).toStdString(),
                        "# Fornaval partita\n# formato: 1\n# studente: Cora\nseed 5\nkey conferma P\nclick conferma\n"
                        "click calcolo\nclick calcolo\n");
    writeFileAtomically(QDir(classFolder_).filePath(QStringLiteral("rotta.fvl")).toStdString(),
                        "# Fornaval partita\nseed 1\n");
    zip_ = d.filePath(QStringLiteral("classe.zip"));
    writeZip(
        zip_, QDir(classFolder_),
        {QStringLiteral("a.fvl"), QStringLiteral("b.fvl"), QStringLiteral("sub/c.fvl"), QStringLiteral("d.fvl"),
         QStringLiteral("s1.fvl"), QStringLiteral("s2.fvl"), QStringLiteral("corta.fvl"), QStringLiteral("rotta.fvl")});
}

// Each scenario's games ranked as the class reading ranks them, under the CSV's columns;
// the charts draw those rows; the game cut short is marked and the broken file listed.
void ClassTest::tableAndChartsPresentTheRows() {
    ClassWindow w(nullptr);
    w.open({classFolder_});
    QVERIFY(readWhole(w));
    QVERIFY(w.table());
    const ClassTable& t = *w.table();
    QCOMPARE(t.rows.size(), std::size_t(8));
    QCOMPARE(t.groups.size(), std::size_t(2));
    QCOMPARE(w.scenarioChoice()->count(), 2);
    QVERIFY2(w.scenarioChoice()->itemText(0).contains(QStringLiteral("Domanda alta")),
             qPrintable(w.scenarioChoice()->itemText(0)));
    QVERIFY(w.scenarioChoice()->itemText(1).startsWith(QStringLiteral("Nessuno scenario: 5 partite")));

    // The headings and their meanings come from the column table, with the CSV's names.
    for (int c = 0; c < static_cast<int>(ClassColumn::count); ++c) {
        const ClassColumnInfo& column = info(static_cast<ClassColumn>(c));
        const QString heading = w.model().headerData(c, Qt::Horizontal).toString();
        QCOMPARE(heading.simplified(), qstr(column.label));
        const QString tip = w.model().headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(qstr(column.name)) && tip.contains(qstr(column.meaning).toHtmlEscaped()),
                 qPrintable(tip));
    }

    for (int g = 0; g < 2; ++g) {
        w.setGroup(g);
        const ClassGroup& group = t.groups[static_cast<std::size_t>(g)];
        const ClassTableModel& m = w.model();
        QCOMPARE(m.rowCount(), static_cast<int>(group.rows.size()));
        for (int line = 0; line < m.rowCount(); ++line) {
            const ClassRow& r = t.rows[group.rows[static_cast<std::size_t>(line)]];
            const auto cell = [&](ClassColumn c) { return m.index(line, static_cast<int>(c)).data().toString(); };
            const NodeIndicators& total = r.report->indicators().total;
            QCOMPARE(cell(ClassColumn::posizione), QString::number(line + 1));
            QCOMPARE(cell(ClassColumn::studente), qstr(r.student()));
            QCOMPARE(cell(ClassColumn::profitto), euroText(total.profit));
            QCOMPARE(cell(ClassColumn::costo_mantenimento), euroText(total.holding));
            QCOMPARE(cell(ClassColumn::livello_servizio), decimalText(100.0 * total.fillRate, 1) + QStringLiteral("%"));
            QCOMPARE(cell(ClassColumn::pezzi_persi_in_viaggio), piecesText(total.wipedOut));
            QCOMPARE(cell(ClassColumn::codice_scenario), qstr(group.code));
            QCOMPARE(cell(ClassColumn::stato), QStringLiteral("ok"));
            // The file by its name in the folder.
            QVERIFY(qstr(r.file).endsWith(QLatin1Char('/') + cell(ClassColumn::file)));
        }
        // Sorted by profit, the figures go down, whatever their texts.
        w.tableView()->sortByColumn(static_cast<int>(ClassColumn::profitto), Qt::DescendingOrder);
        for (int line = 1; line < m.rowCount(); ++line) {
            const auto profit = [&](int l) {
                return w.sorted()
                    .index(l, static_cast<int>(ClassColumn::profitto))
                    .data(ClassTableModel::SortRole)
                    .toLongLong();
            };
            QVERIFY(profit(line - 1) >= profit(line));
        }

        // The histogram counts every game with a share once, below or level with the policy.
        std::size_t shares = 0, under = 0;
        for (std::size_t i : group.rows)
            if (const std::optional<double> s = t.rows[i].share()) {
                ++shares;
                under += *s < 100.0;
            }
        double below = 0, above = 0;
        for (int b = 0; b < w.histogram()->below()->count(); ++b) {
            below += w.histogram()->below()->at(b);
            above += w.histogram()->above()->at(b);
        }
        QCOMPARE(below, static_cast<double>(under));
        QCOMPARE(above, static_cast<double>(shares - under));
        QCOMPARE(w.histogram()->labels().size(), w.histogram()->below()->count());

        // A point for each student at their holding cost and fill rate, one for the policy
        // on each one's demand; the best settings and the frontier once they are found.
        TradeOffChart& trade = *w.tradeOff();
        std::size_t drawn = 0;
        const QList<QPointF> points = trade.students()->points();
        for (int p = 0; p < points.size(); ++p) {
            for (std::size_t row : trade.rowsAt(trade.students())[static_cast<std::size_t>(p)]) {
                const NodeIndicators& total = t.rows[row].report->indicators().total;
                QCOMPARE(points[p], QPointF(euros(total.holding), 100.0 * total.fillRate));
                ++drawn;
            }
        }
        QCOMPARE(drawn, group.rows.size());
        QVERIFY(!trade.policy()->points().isEmpty());
        QVERIFY(!trade.best()->points().isEmpty());
        QVERIFY(trade.frontier()->points().size() >= 2);
        QVERIFY(trade.pointText(trade.students(), 0)
                    .contains(qstr(t.rows[trade.rowsAt(trade.students())[0][0]].student())));

        // A line of profit for each student, and the policy's.
        ProfitCurvesChart& curves = *w.curves();
        QCOMPARE(curves.studentLines(), static_cast<int>(group.rows.size()));
        QVERIFY(!curves.policyLine()->points().isEmpty());

        // The findings the most games had, first.
        const std::vector<ClassFinding> found = classFindings(t, group);
        QCOMPARE(w.findings()->rowCount(), static_cast<int>(found.size()));
        if (!found.empty()) QVERIFY(w.findings()->item(0, 0)->text().startsWith(qstr(info(found.front().kind).label)));
    }

    // The scenario's two games share one demand, and so one frontier; the games of no
    // scenario met four (the short game's two days are a demand of their own).
    QCOMPARE(t.demands.size(), std::size_t(6));
    const ClassGroup& scenario = t.groups[0];
    QCOMPARE(t.rows[scenario.rows[0]].demand, t.rows[scenario.rows[1]].demand);
    w.setGroup(0);
    QVERIFY(!w.tradeOff()->severalDemands());
    w.setGroup(1);
    QVERIFY(w.tradeOff()->severalDemands());

    // The game cut short is marked; the broken file has its own list, with its error.
    bool marked = false;
    for (int line = 0; line < w.model().rowCount(); ++line) {
        const QModelIndex days = w.model().index(line, static_cast<int>(ClassColumn::giorni));
        if (days.data().toString() == QStringLiteral("2 *")) {
            marked = true;
            QVERIFY(days.data(Qt::ToolTipRole).toString().contains(QStringLiteral("più corta")));
        }
    }
    QVERIFY(marked);
    QVERIFY(w.notice()->text().contains(QStringLiteral("1 partita è più corta")));
    QCOMPARE(w.broken()->rowCount(), 1);
    QVERIFY(w.broken()->item(0, 0)->text().endsWith(QStringLiteral("rotta.fvl")));
    QVERIFY(w.broken()->item(0, 1)->text().contains(QStringLiteral("rotta.fvl: ")));
    QCOMPARE(w.tabs()->tabText(ClassWindow::BrokenTab), QStringLiteral("File non letti (1)"));
}

// The student chosen in the table is drawn apart, with the frontier of that student's
// demand; the line under the mouse is drawn apart and named.
void ClassTest::chartsFollowTheChosenStudent() {
    ClassWindow w(nullptr);
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.open({classFolder_});
    QVERIFY(readWhole(w));
    const ClassTable& t = *w.table();
    w.setGroup(1);
    const ClassGroup& group = t.groups[1];
    for (std::size_t row : group.rows) {
        w.selectRow(row);
        QCOMPARE(w.selectedRow(), std::optional<std::size_t>(row));
        QCOMPARE(w.tradeOff()->frontierDemand(), t.rows[row].demand);
        QVERIFY(w.tradeOffNote()->text().contains(qstr(t.rows[row].student())));
        // The frontier drawn is the one of that demand.
        const PolicyFrontier& f = (*w.frontiers())[*t.rows[row].demand];
        QCOMPARE(w.tradeOff()->frontier()->points().size(), static_cast<qsizetype>(f.line().size()));
    }

    w.tabs()->setCurrentIndex(ClassWindow::CurvesTab);
    ProfitCurvesChart& curves = *w.curves();
    QTest::qWait(100);
    // Over a student's line on day 150, the mouse names that student (or one whose line
    // passes through the same point).
    const ClassRow& chosen = t.rows[group.rows[1]];
    const ProfitPoint at = chosen.profits[149];
    const QPointF where = curves.pointOf(at.day, euros(at.profit));
    moveOver(curves.viewport(), where);
    QVERIFY(curves.highlighted());
    const ClassRow& named = t.rows[*curves.highlighted()];
    QCOMPARE(named.profits[149].profit, at.profit);
    QCOMPARE(curves.highlightLine()->points().size(), static_cast<qsizetype>(named.profits.size()));
    QVERIFY(curves.lineText(*curves.highlighted(), at.day).startsWith(qstr(named.student())));
    // Far from every line, nothing is.
    moveOver(curves.viewport(), QPointF(2, 2));
    QVERIFY(!curves.highlighted());
    QVERIFY(curves.highlightLine()->points().isEmpty());
}

// A class handed in as a zip gives the rows of its folder.
void ClassTest::folderAndZipGiveTheSameRows() {
    ClassWindow folder(nullptr), zipped(nullptr);
    folder.open({classFolder_});
    zipped.open({zip_});
    QVERIFY(readWhole(folder));
    QVERIFY(readWhole(zipped));
    const QStringList a = shownRows(folder), b = shownRows(zipped);
    QCOMPARE(a.size(), 7);
    QCOMPARE(b, a);
    QCOMPARE(zipped.broken()->rowCount(), 1);
    QVERIFY(zipped.broken()->item(0, 0)->text().endsWith(QStringLiteral("classe.zip/rotta.fvl")));
    // The archive's games by their names inside it.
    zipped.setGroup(1);
    QStringList files;
    for (int line = 0; line < zipped.model().rowCount(); ++line)
        files << zipped.model().index(line, static_cast<int>(ClassColumn::file)).data().toString();
    QVERIFY2(files.contains(QStringLiteral("sub/c.fvl")), qPrintable(files.join(QLatin1Char(' '))));
}

// The CSV is the one fornaval-sim classe writes for the same paths; the PDF is a PDF; a
// file that cannot be written is said, and nothing else changes.
void ClassTest::exportsAreTheCommandLines() {
    ClassWindow w(nullptr);
    w.open({classFolder_, zip_});
    QVERIFY(readWhole(w));
    const QString ours = QDir(dir_.path()).filePath(QStringLiteral("finestra.csv"));
    const QString theirs = QDir(dir_.path()).filePath(QStringLiteral("comando.csv"));
    w.exportCsv(ours);
    sim({QStringLiteral("classe"), classFolder_, zip_, QStringLiteral("--csv"), theirs});
    QFile a(ours), b(theirs);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray mine = a.readAll();
    QVERIFY(mine.size() > 200);
    QCOMPARE(mine, b.readAll());

    const QString pdf = QDir(dir_.path()).filePath(QStringLiteral("classe.pdf"));
    w.exportPdf(pdf);
    QFile p(pdf);
    QVERIFY(p.open(QIODevice::ReadOnly));
    QVERIFY(p.read(5) == "%PDF-");
    QVERIFY(p.size() > 20000);

    bool refused = false;
    try {
        w.exportCsv(QDir(dir_.path()).filePath(QStringLiteral("manca/classe.csv")));
    } catch (const Error& e) {
        refused = QString::fromStdString(e.message()).contains(QStringLiteral("manca/classe.csv"));
    }
    QVERIFY(refused);
    // Through the button, the failure is a box, and the window goes on.
    w.chooseExport = [this](bool) { return QDir(dir_.path()).filePath(QStringLiteral("manca/classe.pdf")); };
    ModalDriver driver;
    QString said;
    driver.then("the box saying the export failed", ModalDriver::isMessageBox, [&](QWidget* box) {
        said = static_cast<QMessageBox*>(box)->text();
        static_cast<QMessageBox*>(box)->accept();
    });
    QPushButton* button = nullptr;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Esporta &PDF\u2026")) button = b;
    QVERIFY(button);
    QVERIFY2(driver.run([&] { button->click(); }), driver.report());
    QVERIFY2(said.startsWith(QStringLiteral("Il rapporto della classe non è stato esportato.")), qPrintable(said));
}

// A student's game opens on a board of its own, as it was saved, that cannot be played,
// with its history and Pagella; the game on the program's board is left as it was.
void ClassTest::studentGameIsReadOnlyAndApart() {
    Program p;
    QByteArray why;
    QVERIFY2(startProgram(
                 p, [](TDati& d) { click(d.conferma()); }, &why),
             why);
    typeInto(p.board().field(BoardField::ordine_N1).edit, QStringLiteral("9"));
    for (int i = 0; i < 3; ++i) click(p.board().calcolo());
    const auto snapshot = [&p] {
        QStringList s;
        for (std::size_t i = 0; i < kBoardCount; ++i) s << q(p.fields().text(static_cast<BoardField>(i)));
        for (std::size_t i = 0; i < kParamCount; ++i) s << q(p.fields().text(static_cast<ParamField>(i)));
        s << QString::number(p.game().seed()) << QString::number(p.game().log().days().size());
        for (const std::string& l : p.recorder().lines()) s << q(l);
        s << QString::number(p.unsaved());
        return s;
    };
    const QStringList before = snapshot();

    p.openClass({classFolder_});
    ClassWindow& w = *p.classWindow();
    QVERIFY(readWhole(w));
    const ClassTable& t = *w.table();
    const std::size_t row = t.groups[1].rows[0];
    const ClassRow& r = t.rows[row];
    StudentGame* game = w.openStudent(row);
    QVERIFY(game);
    QVERIFY(QTest::qWaitForWindowExposed(&game->board()));

    // The board as the saved game replays.
    QuietOutput quiet;
    const std::unique_ptr<Session> replayed =
        replay(parseSavedGame(readFile(r.file), r.file), r.file, quiet, kMaxClassReplayTurns);
    for (std::size_t i = 0; i < kBoardCount; ++i) {
        const auto f = static_cast<BoardField>(i);
        QCOMPARE(q(game->fields().text(f)), q(replayed->fields().text(f)));
    }
    QCOMPARE(game->game().log().days().size(), replayed->game().log().days().size());
    // Nothing on it plays.
    QVERIFY(!game->board().calcolo()->isEnabled());
    QVERIFY(!game->board().Nuova()->isEnabled());
    QVERIFY(!game->board().VediDati()->isEnabled());
    QVERIFY(game->board().field(BoardField::ordine_N1).edit->isReadOnly());
    const std::string day = game->fields().text(BoardField::giorno);
    QTest::keyClick(game->board().calcolo(), 'A');
    clickThroughWindow(game->board().calcolo());
    QCOMPARE(game->fields().text(BoardField::giorno), day);
    for (QAction* a : game->board().menuBar()->actions())
        if (a->isVisible())
            QVERIFY2(a->text() == QStringLiteral("&Partita") || a->text() == QStringLiteral("&Visualizza"),
                     qPrintable(a->text()));

    // Its history and Pagella are over its own game.
    game->showHistory();
    game->showReport();
    QVERIFY(QTest::qWaitForWindowExposed(game->history()));
    QVERIFY(QTest::qWaitForWindowExposed(game->report()));
    game->history()->flush();
    QCOMPARE(game->history()->model().rowCount(), static_cast<int>(r.report->indicators().days));
    QCOMPARE(game->report()->studentName()->text(), qstr(r.student()));
    QCOMPARE(game->report()->content().days, r.report->indicators().days);
    QVERIFY(game->report()->windowTitle().contains(qstr(r.student())));
    // Opened again, it is the same game brought to the front.
    QCOMPARE(w.openStudent(row), game);
    QCOMPARE(w.students().size(), std::size_t(1));

    QCOMPARE(snapshot(), before);
    QVERIFY(!p.history());
    QVERIFY(!p.report());

    // Closed, it goes, its windows with it.
    game->board().close();
    QVERIFY(QTest::qWaitFor([&] { return w.students().empty(); }, 5000));
    QCOMPARE(snapshot(), before);
    // A file that is gone by now is said in a box; the window goes on.
    const std::size_t other = t.groups[1].rows[1];
    const QString moved = qstr(t.rows[other].file);
    QVERIFY(QFile::rename(moved, moved + QStringLiteral(".via")));
    ModalDriver driver;
    QString said;
    driver.then("the box saying the game does not open", ModalDriver::isMessageBox, [&](QWidget* box) {
        said = static_cast<QMessageBox*>(box)->text();
        static_cast<QMessageBox*>(box)->accept();
    });
    StudentGame* none = reinterpret_cast<StudentGame*>(1);
    QVERIFY2(driver.run([&] { none = w.openStudent(other); }), driver.report());
    QVERIFY(QFile::rename(moved + QStringLiteral(".via"), moved));
    QVERIFY(!none);
    QVERIFY2(said.startsWith(QStringLiteral("La partita non si può aprire.\n")), qPrintable(said));
    QVERIFY(w.students().empty());
}

// Reading goes on on threads of its own: the window answers meanwhile, shows how far it
// has come, and stops when closed.
void ClassTest::answersWhileItReadsAndStopsWhenClosed() {
    const QDir d(dir_.path());
    QVERIFY(d.mkpath(QStringLiteral("grande")));
    const std::string game = readFile(QDir(classFolder_).filePath(QStringLiteral("a.fvl")).toStdString());
    for (int i = 0; i < 240; ++i)
        writeFileAtomically(d.filePath(QStringLiteral("grande/g%1.fvl").arg(i)).toStdString(), game);
    const QString big = d.filePath(QStringLiteral("grande"));
    {
        ClassWindow w(nullptr);
        w.show();
        bool answered = false, progressShown = false;
        w.open({big});
        QTimer::singleShot(0, &w, [&] {
            answered = w.reading();
            progressShown = w.progress()->isVisible();
        });
        QVERIFY(QTest::qWaitFor([&] { return !w.reading(); }, 60000));
        QVERIFY2(answered, "no event was handled while the class was read");
        QVERIFY(progressShown);
        QCOMPARE(w.table()->read(), std::size_t(240));
        QVERIFY(readWhole(w));
        QVERIFY(!w.progress()->isVisible());
    }
    {
        // Closed half way: the reading stops, nothing is left running.
        ClassWindow w(nullptr);
        w.open({big});
        QTest::qWait(20);
    }
    {
        // Opened again while reading: the first reading is dropped, the second one counts.
        ClassWindow w(nullptr);
        w.open({big});
        w.open({classFolder_});
        QVERIFY(readWhole(w));
        QCOMPARE(w.table()->rows.size(), std::size_t(8));
    }
}

void ClassTest::nothingToRead() {
    const QDir d(dir_.path());
    QVERIFY(d.mkpath(QStringLiteral("vuota")));
    ClassWindow w(nullptr);
    w.resize(1000, 700);
    w.show();
    w.open({classFolder_});
    QVERIFY(readWhole(w));
    // A class read in place of another: the charts let go of the one before at once (the
    // mouse over them reaches nothing of it).
    w.tabs()->setCurrentIndex(ClassWindow::CurvesTab);
    w.open({d.filePath(QStringLiteral("vuota"))});
    QCOMPARE(w.curves()->studentLines(), 0);
    QVERIFY(w.tradeOff()->students()->points().isEmpty());
    moveOver(w.curves()->viewport(), QPointF(200, 150));
    QVERIFY(!w.curves()->highlighted());
    QVERIFY(readWhole(w));
    QVERIFY(w.table());
    QCOMPARE(w.group(), -1);
    QCOMPARE(w.model().rowCount(), 0);
    QVERIFY2(w.summary()->text().startsWith(QStringLiteral("Nessuna partita salvata (.fvl) in")),
             qPrintable(w.summary()->text()));
    w.open({d.filePath(QStringLiteral("manca"))});
    QVERIFY(readWhole(w));
    QCOMPARE(w.broken()->rowCount(), 1);
    QVERIFY(w.broken()->item(0, 1)->text().contains(QStringLiteral("no such file or folder")));
    QCOMPARE(w.tabs()->currentIndex(), static_cast<int>(ClassWindow::BrokenTab));
}

// "Partita → Apri classe…" opens the class chosen.
void ClassTest::menuOpensTheClass() {
    Program p;
    QByteArray why;
    QVERIFY2(startProgram(
                 p, [](TDati& d) { click(d.conferma()); }, &why),
             why);
    QAction* entry = p.board().menu().apriClasse;
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("Apri c&lasse\u2026"));
    QList<FileRole> asked;
    p.chooseFile = [&](FileRole role) {
        asked << role;
        return zip_;
    };
    entry->trigger();
    QCOMPARE(asked, QList<FileRole>{FileRole::OpenClass});
    QVERIFY(p.classWindow());
    QVERIFY(QTest::qWaitForWindowExposed(p.classWindow()));
    QCOMPARE(p.classWindow()->paths(), QStringList{zip_});
    QVERIFY(readWhole(*p.classWindow()));
    QCOMPARE(p.classWindow()->table()->read(), std::size_t(7));
}

void ClassTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<QString>("error");
    const auto row = [](const char* name, QStringList args, QString file, QStringList classes, QString error = {}) {
        QTest::newRow(name) << args << file << classes << error;
    };
    row("nothing", {}, {}, {});
    row("a saved game", {"rossi.fvl"}, "rossi.fvl", {});
    row("a class", {"--classe", "3A.zip"}, {}, {"3A.zip"});
    row("classes and a scenario", {"--classe=3A", "alta.fvs", "--classe", "3B"}, "alta.fvs", {"3A", "3B"});
    row("a file named like an option", {"--", "-strano.fvl"}, "-strano.fvl", {});
    row("two files", {"a.fvl", "b.fvl"}, {}, {}, "one file at a time");
    row("an unknown option", {"--bogus"}, {}, {}, "unknown option '--bogus'");
    row("a class without its path", {"--classe"}, {}, {}, "--classe takes");
    row("a class with an empty path", {"--classe="}, {}, {}, "--classe takes");
}

void ClassTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QStringList, classes);
    QFETCH(QString, error);
    const CommandLine c = parseCommandLine(arguments);
    if (!error.isEmpty()) {
        QVERIFY2(c.error.startsWith(error), qPrintable(c.error));
        return;
    }
    QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
    QCOMPARE(c.file, file);
    QCOMPARE(c.classPaths, classes);
}

// Started with a file, the program opens it as the menu does in place of asking for a new
// game's parameters; a file that does not open is said as the menu says it, and a new
// game's parameters are asked for after all.
void ClassTest::startedWithAFile() {
    const QString saved = QDir(classFolder_).filePath(QStringLiteral("a.fvl"));
    {
        Program p;
        ModalCatcher none;
        p.startWith(saved, {});
        p.show();
        QVERIFY(QTest::qWaitFor([&] { return p.gamePath() == saved; }, 10000));
        QVERIFY(none.seen.isEmpty());
        QuietOutput quiet;
        const std::unique_ptr<Session> replayed =
            replay(parseSavedGame(readFile(saved.toStdString()), "a.fvl"), "a.fvl", quiet, kMaxClassReplayTurns);
        for (std::size_t i = 0; i < kBoardCount; ++i) {
            const auto f = static_cast<BoardField>(i);
            QCOMPARE(q(p.fields().text(f)), q(replayed->fields().text(f)));
        }
        QVERIFY(p.board().windowTitle().startsWith(QStringLiteral("a.fvl")));
        QVERIFY(!p.unsaved());
    }
    {
        // A scenario: its box, then the parameter window with its parameters typed in.
        Program p;
        p.startWith(scenario_, {});
        ModalDriver driver;
        QString shown, venditemax;
        driver.then("the scenario's box", ModalDriver::isMessageBox, [&](QWidget* box) {
            shown = static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->accept();
        });
        driver.then("the parameter window", ModalDriver::isParameters, [&](QWidget*) {
            QTest::qWait(50);
            venditemax = p.parameters().field(ParamField::venditemax)->text();
            click(p.parameters().conferma());
        });
        QVERIFY2(driver.run([&] { p.show(); }), driver.report());
        QCOMPARE(shown, QStringLiteral("Scenario: Domanda alta"));
        QCOMPARE(venditemax, QStringLiteral("6"));
        QCOMPARE(p.gameInfo().scenarioTitle, std::string("Domanda alta"));
        QCOMPARE(p.game().seed(), 11u);
        // Confirmed with the comma of the first activation: the costs read.
        QVERIFY2(p.fields().text(BoardField::Qm_M) != "####", p.fields().text(BoardField::Qm_M).c_str());
    }
    {
        // A broken file: the menu's message, then a new game.
        Program p;
        p.startWith(QDir(classFolder_).filePath(QStringLiteral("rotta.fvl")), {});
        ModalDriver driver;
        QString said;
        driver.then("the error box", ModalDriver::isMessageBox, [&](QWidget* box) {
            said = static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->accept();
        });
        driver.then("the parameter window of a new game", ModalDriver::isParameters,
                    [&](QWidget*) { click(p.parameters().conferma()); });
        QVERIFY2(driver.run([&] { p.show(); }), driver.report());
        QVERIFY2(said.startsWith(QStringLiteral("La partita non si pu\u00F2 aprire.\n")), qPrintable(said));
        QVERIFY(said.contains(QStringLiteral("rotta.fvl")));
        QVERIFY(p.gamePath().isEmpty());
        QCOMPARE(q(p.fields().text(BoardField::Qm_M)), QStringLiteral("218"));
    }
    {
        // A class alone: the class window, no parameter window.
        Program p;
        ModalCatcher none;
        p.startWith({}, {classFolder_});
        p.show();
        QVERIFY(QTest::qWaitFor([&] { return p.classWindow() && p.classWindow()->isVisible(); }, 10000));
        QVERIFY(readWhole(*p.classWindow()));
        QVERIFY2(none.seen.isEmpty(), qPrintable(none.seen.join(QLatin1Char('|'))));
        QVERIFY(p.parameters().isHidden());
        QCOMPARE(p.game().decimalMark(), ',');
    }
}

QTEST_MAIN(ClassTest)
#include "test_class.moc"
