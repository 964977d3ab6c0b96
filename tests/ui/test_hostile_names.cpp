// Texts from students' files shown by the windows: names, file names and archive entries
// that look like markup are plain text everywhere, in cells, tooltips, legends, titles and
// boxes. The fault this pins: a student's name `<img src="/dev/zero">` became a tooltip
// that Qt took for rich text and loaded the picture, taking the program from 54 MB to
// 2 GB in seconds when the mouse rested on the cell, and `<b>` names drew in bold.
// Pagella's name field takes no character that hides or turns the text around.

#include <zip.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>

#include <fstream>
#include <string>

#include "files/class.hpp"
#include "files/text.hpp"
#include "ui/board/board_window.hpp"
#include "ui/class/class_charts.hpp"
#include "ui/class/class_model.hpp"
#include "ui/class/class_window.hpp"
#include "ui/class/student_game.hpp"
#include "ui/common/look.hpp"
#include "ui/common/shortened_text.hpp"
#include "ui/report/report_window.hpp"

using namespace fornaval;
using namespace fornaval::ui;

namespace {

// Names that were shown as markup, or worse.
const QString kPicture = QStringLiteral("<img src=\"/dev/zero\">");
const QString kBold = QStringLiteral("<b>Grassetto</b><font color=red size=7>Rosso</font>");
const QString kMarker = QStringLiteral("Anna [*] & <i>Bianchi</i>");

std::string game(const QString& student, int seed) {
    std::string text = "# Fornaval partita\n# formato: 1\n# studente: " + student.toStdString() + "\nseed " +
                       std::to_string(seed) + "\nkey conferma P\nclick conferma\n";
    for (int d = 0; d < 30; ++d) text += "key calcolo S\nclick calcolo\n";
    return text;
}

void writeZip(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(z);
    for (const auto& [name, data] : entries) {
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        QVERIFY(src);
        QVERIFY(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) >= 0);
    }
    QCOMPARE(zip_close(z), 0);
}

// The memory the process holds, in bytes.
qint64 residentBytes() {
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// A tooltip shows its text as it stands: either Qt takes it for plain text, or it is
// the text escaped inside one paragraph of our own.
bool plainTip(const QString& tip) {
    if (tip.isEmpty() || !Qt::mightBeRichText(tip)) return true;
    if (!tip.startsWith(QStringLiteral("<p style=")) || !tip.endsWith(QStringLiteral("</p>"))) return false;
    const QString inside = tip.mid(tip.indexOf(QLatin1Char('>')) + 1).chopped(4);
    return !inside.contains(QLatin1Char('<'));
}

// The mouse rests on every cell of a view: the tooltip Qt shows for each is plain.
void hoverEveryCell(QAbstractItemView* view) {
    QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex at = m->index(r, c);
            const QString tip = at.data(Qt::ToolTipRole).toString();
            // Checked before it is shown: a tooltip that loads a picture would not end.
            QVERIFY2(plainTip(tip), qPrintable(QStringLiteral("row %1, column %2: %3").arg(r).arg(c).arg(tip)));
            const QRect cell = view->visualRect(at);
            if (cell.isEmpty()) continue;
            QHelpEvent hover(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
            QCoreApplication::sendEvent(view->viewport(), &hover);
            if (!tip.isEmpty()) {
                QVERIFY2(QToolTip::isVisible(), qPrintable(tip));
                QCOMPARE(QToolTip::text(), tip);
            }
        }
    }
    QToolTip::hideText();
}

// The texts a chart draws in its legend and titles, as plain text.
QStringList chartTexts(QGraphicsView* chart) {
    QStringList out;
    for (QGraphicsItem* item : chart->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            out << text->document()->toPlainText();
    return out;
}

}  // namespace

class HostileNamesTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void classShowsNamesAsText();
    void titlesAndBoxesShowNamesAsText();
    void pagellaRefusesHiddenCharacters();

private:
    QTemporaryDir dir_;
    QString folder_, zip_;
};

void HostileNamesTest::initTestCase() {
    QVERIFY(dir_.isValid());
    const QDir d(dir_.path());
    QVERIFY(d.mkpath(QStringLiteral("classe")));
    folder_ = d.filePath(QStringLiteral("classe"));
    const QDir c(folder_);
    writeFileAtomically(c.filePath(QStringLiteral("a.fvl")).toStdString(), game(kPicture, 1));
    writeFileAtomically(c.filePath(QStringLiteral("b.fvl")).toStdString(), game(kBold, 2));
    writeFileAtomically(c.filePath(QStringLiteral("c.fvl")).toStdString(), game(kMarker, 3));
    // A game with no name, known by its file's; a file that is no saved game.
    writeFileAtomically(c.filePath(QStringLiteral("<s>barrato<font size=7>.fvl")).toStdString(), game({}, 4));
    writeFileAtomically(c.filePath(QStringLiteral("<b>rotto<b>.fvl")).toStdString(), "<b>niente</b>\n");
    // Entries of an archive may hold what a file's name cannot.
    zip_ = d.filePath(QStringLiteral("consegne.zip"));
    writeZip(zip_, {{"<img src=\"/dev/zero\">.fvl", game({}, 5)}, {"<b>x</b>/<i>y</i>.fvl", "rotto"}});
}

void HostileNamesTest::classShowsNamesAsText() {
    ClassWindow w(nullptr);
    w.resize(1400, 900);
    w.show();
    w.open({folder_, zip_});
    QVERIFY(QTest::qWaitFor([&] { return !w.reading() && !w.searching(); }, 120000));
    QVERIFY(w.table());
    QCOMPARE(w.table()->read(), std::size_t(5));

    const qint64 before = residentBytes();
    QElapsedTimer clock;
    clock.start();
    QStringList students;
    for (int g = 0; g < static_cast<int>(w.table()->groups.size()); ++g) {
        w.setGroup(g);
        for (int r = 0; r < w.model().rowCount(); ++r)
            students << w.model().index(r, static_cast<int>(ClassColumn::studente)).data().toString();
        hoverEveryCell(w.tableView());
        // Each student chosen in turn: the chart of the profits names them in its legend.
        w.tabs()->setCurrentIndex(ClassWindow::CurvesTab);
        for (std::size_t row : w.table()->groups[static_cast<std::size_t>(g)].rows) {
            w.selectRow(row);
            QTest::qWait(20);
            const QString student = qstr(w.table()->rows[row].student());
            const QStringList drawn = chartTexts(w.curves());
            QVERIFY2(drawn.contains(student), qPrintable(drawn.join(QStringLiteral(" | "))));
        }
        w.tabs()->setCurrentIndex(ClassWindow::FindingsTab);
        hoverEveryCell(w.findings());
    }
    w.tabs()->setCurrentIndex(ClassWindow::BrokenTab);
    QCOMPARE(w.broken()->rowCount(), 2);
    hoverEveryCell(w.broken());
    for (const QString& name : {kPicture, kBold, kMarker, QStringLiteral("<s>barrato<font size=7>"), kPicture})
        QVERIFY2(students.contains(name), qPrintable(students.join(QStringLiteral(" | "))));
    QVERIFY2(w.broken()->item(0, 0)->text().contains(QStringLiteral("<b>rotto<b>.fvl")) ||
                 w.broken()->item(1, 0)->text().contains(QStringLiteral("<b>rotto<b>.fvl")),
             "the broken file by its name, as it stands");
    qInfo("every cell hovered in %lld ms, the memory held grew by %lld KB", clock.elapsed(),
          (residentBytes() - before) / 1024);
#ifndef __SANITIZE_ADDRESS__
    QVERIFY2(residentBytes() - before < 200LL << 20, "hovering the names took more than 200 MB");
#endif
}

// A "[*]" in a name is no marker of unsaved play, and a name is a title's plain text.
void HostileNamesTest::titlesAndBoxesShowNamesAsText() {
    ClassWindow w(nullptr);
    w.open({folder_});
    QVERIFY(QTest::qWaitFor([&] { return !w.reading() && !w.searching(); }, 120000));
    std::optional<std::size_t> marked;
    for (std::size_t r = 0; r < w.table()->rows.size(); ++r)
        if (qstr(w.table()->rows[r].student()) == kMarker) marked = r;
    QVERIFY(marked);
    StudentGame* student = w.openStudent(*marked);
    QVERIFY(student);
    student->showBoard();
    QVERIFY(QTest::qWaitForWindowExposed(&student->board()));
    QVERIFY2(student->board().windowHandle()->title().startsWith(kMarker + QStringLiteral(", sola lettura")),
             qPrintable(student->board().windowHandle()->title()));
    student->showReport();
    QVERIFY(QTest::qWaitForWindowExposed(student->report()));
    QVERIFY2(student->report()->windowHandle()->title().endsWith(kMarker),
             qPrintable(student->report()->windowHandle()->title()));

    // A box's text and its informative text (a scenario's description): plain, whatever
    // they hold.
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setText(kBold);
    setPlainInformativeText(box, kPicture);
    for (QLabel* label : box.findChildren<QLabel*>())
        QVERIFY2(label->text().isEmpty() || label->textFormat() == Qt::PlainText, qPrintable(label->text()));
}

// The name field of Pagella takes no character that hides or turns the text around, typed
// or pasted, and says why; the name it had stays.
void HostileNamesTest::pagellaRefusesHiddenCharacters() {
    ClassWindow w(nullptr);
    w.open({folder_});
    QVERIFY(QTest::qWaitFor([&] { return !w.reading() && !w.searching(); }, 120000));
    StudentGame* student = w.openStudent(w.table()->groups.front().rows.front());
    QVERIFY(student);
    ReportWindow report(student->game(), student->info(), nullptr);
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    QLineEdit* name = report.studentName();
    auto* notice = report.findChild<QLabel*>(QStringLiteral("avviso_studente"));
    QVERIFY(notice);
    QVERIFY(!notice->isVisible());
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Mario "));
    for (const char16_t c : {u'\u202E', u'\u200B', u'\u00AD', u'\uFEFF'}) {
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(name, &typed);
        QCOMPARE(name->text(), QStringLiteral("Mario "));
        QVERIFY(notice->isVisible());
        const QString code = QStringLiteral("U+%1").arg(static_cast<int>(c), 4, 16, QLatin1Char('0')).toUpper();
        QVERIFY2(notice->text().contains(code), qPrintable(notice->text()));
    }
    QTest::keyClicks(name, QStringLiteral("Rossi"));
    QCOMPARE(name->text(), QStringLiteral("Mario Rossi"));
    QVERIFY(!notice->isVisible());
    // Pasted, "Mario Rossi" with U+202E before "issoR" does not go in either.
    QGuiApplication::clipboard()->setText(QStringLiteral("Mario \u202EissoR"));
    name->selectAll();
    name->paste();
    QCOMPARE(name->text(), QStringLiteral("Mario Rossi"));
    QVERIFY(notice->isVisible());
}

QTEST_MAIN(HostileNamesTest)
#include "test_hostile_names.moc"
