// Not a test by itself: plays a game through the real program's windows, opens "Storico"
// and "Pagella" beside the board and keeps them up for tests/ui/xvfb_screens.sh to take
// screenshots of. It also writes, into the folder given, each tab of "Storico" as the
// window draws it, and the report's PDF and CSV. Told so by a file named "next" in that
// folder, it opens the guide at its findings; it ends when a file named "done" appears
// there, or after a minute.
// usage: ui_screens FOLDER [beside]

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <map>
#include <string>

#include "analysis/findings.hpp"
#include "core/error.hpp"
#include "modal_driver.hpp"
#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/common/edit_box.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/help/help_window.hpp"
#include "ui/history/history_window.hpp"
#include "ui/program.hpp"
#include "ui/report/report_window.hpp"

using namespace fornaval;
using namespace fornaval::ui;

namespace {

// A careless student, typing orders by hand on a rhythm of their own: for sixty days shop
// 1 orders eight pieces every three days although its trip takes five, so each order wipes
// out the one on its way; shop 2 looks at its shelf alone and orders again while the last
// order may still be coming; shop 3 orders with care, then piles up stock once; the
// warehouse waits a little long for a trip of fourteen days.
void playCarelessly(Program& p, int days) {
    Fields& f = p.fields();
    for (int day = 1; day <= days; ++day) {
        const auto have = [&](Node n) { return std::stoi(f.text(info(n).stock)); };
        const auto coming = [&](Node n) { return std::stoi(f.text(info(n).onTheWay)); };
        f.setText(info(Node::N1).order,
                  day <= 60 ? (day % 3 == 1 ? "8" : "0") : (have(Node::N1) + coming(Node::N1) < 6 ? "12" : "0"));
        f.setText(info(Node::N2).order, have(Node::N2) < 3 && day % 4 == 0 ? "25" : "0");
        f.setText(info(Node::N3).order, day == 90 ? "90" : have(Node::N3) + coming(Node::N3) < 9 ? "14" : "0");
        f.setText(info(Node::M).order, have(Node::M) + coming(Node::M) < 110 ? "240" : "0");
        p.handlers().calcoloClick();
    }
}

}  // namespace

// Waits, with the events running, until the file appears in the folder; false after a minute.
bool waitForFile(const QDir& out, const char* name) {
    return QTest::qWaitFor([&] { return QFile::exists(out.filePath(QString::fromLatin1(name))); }, 60000);
}

int beside(const QDir& out) {
    Program p;
    ModalDriver driver;
    driver.then("the parameter window", ModalDriver::isParameters, [&](QWidget*) {
        QTest::keyClick(p.parameters().conferma(), 'P');
        QTest::mouseClick(p.parameters().conferma(), Qt::LeftButton);
    });
    if (!driver.run([&] { p.show(); })) {
        std::fprintf(stderr, "start-up failed: %s\n", driver.report().constData());
        return 1;
    }
    ModalCatcher boxes;
    p.game().setSeed(20261215);
    p.showHistory();
    QTest::qWait(300);
    p.board().activateWindow();
    QTest::keyClick(p.board().calcolo(), 'A');
    QTest::qWait(800);
    // Each tab as the window shows it beside the board, for review by eye.
    HistoryWindow& history = *p.history();
    const int shown = history.tabs()->currentIndex();
    for (int t = 0; t < history.tabs()->count(); ++t) {
        history.tabs()->setCurrentIndex(t);
        QTest::qWait(150);
        history.grab().save(out.filePath(QStringLiteral("storico-%1px-scheda-%2.png").arg(history.width()).arg(t + 1)));
    }
    history.tabs()->setCurrentIndex(shown);
    QTest::qWait(150);
    std::printf("ready: day %s, profit %s\n", p.fields().text(BoardField::giorno).c_str(),
                p.fields().text(BoardField::Profitto).c_str());
    std::fflush(stdout);
    if (!waitForFile(out, "next")) return 1;
    p.showGuide();
    QTest::qWait(500);
    std::printf("guide\n");
    std::fflush(stdout);
    if (!waitForFile(out, "done")) return 1;
    if (!boxes.seen.isEmpty()) {
        std::fprintf(stderr, "boxes came up: %s\n", boxes.seen.join(QStringLiteral(" | ")).toUtf8().constData());
        return 1;
    }
    return 0;
}

int careless(const QDir& out) {
    Program p;
    ModalDriver driver;
    driver.then("the parameter window", ModalDriver::isParameters,
                [&](QWidget*) { QTest::mouseClick(p.parameters().conferma(), Qt::LeftButton); });
    if (!driver.run([&] { p.show(); })) {
        std::fprintf(stderr, "start-up failed: %s\n", driver.report().constData());
        return 1;
    }
    ModalCatcher boxes;
    p.game().setSeed(20261215);
    playCarelessly(p, 200);

    p.showHistory();
    HistoryWindow& history = *p.history();
    QTest::qWait(400);
    history.flush();
    int failures = 0;
    // The costliest finding, as a click on its mark chooses it.
    if (history.analysis().findings.empty()) {
        std::fprintf(stderr, "the careless game has no findings\n");
        ++failures;
    } else {
        history.selectFinding(0);
    }
    QTest::qWait(300);
    for (int t = 0; t < history.tabs()->count(); ++t) {
        history.tabs()->setCurrentIndex(t);
        QTest::qWait(150);
        if (!history.grab().save(out.filePath(QStringLiteral("storico-scheda-%1.png").arg(t + 1)))) ++failures;
    }
    history.tabs()->setCurrentIndex(0);

    p.showReport();
    ReportWindow& report = *p.report();
    typeInto(report.studentName(), QStringLiteral("Giulia Verdi"));
    report.setDate(QDate(2026, 12, 15));
    QTest::qWait(500);
    try {
        report.refresh();
        report.exportPdf(out.filePath(QStringLiteral("pagella.pdf")));
        report.exportCsv(out.filePath(QStringLiteral("pagella.csv")));
    } catch (const Error& e) {
        std::fprintf(stderr, "export failed: %s\n", e.message().c_str());
        ++failures;
    }
    if (!report.grab().save(out.filePath(QStringLiteral("pagella-finestra.png")))) ++failures;
    for (const QString& part : {QStringLiteral("grafico"), QStringLiteral("rilievi")}) {
        report.page()->scrollToAnchor(part);
        QTest::qWait(200);
        if (!report.grab().save(out.filePath(QStringLiteral("pagella-%1.png").arg(part)))) ++failures;
    }
    std::map<std::string, int> kinds;
    for (const Finding& f : history.analysis().findings)
        ++kinds[std::string(info(f.kind).name) + "@" + std::string(info(f.node).label).substr(0, 1) +
                std::string(info(f.node).label).substr(std::string(info(f.node).label).size() - 1)];
    std::string counted;
    for (const auto& [kind, n] : kinds) counted += " " + kind + "=" + std::to_string(n);
    std::printf("findings:%s\n", counted.c_str());
    std::printf("ready: day %s, profit %s\n", p.fields().text(BoardField::giorno).c_str(),
                p.fields().text(BoardField::Profitto).c_str());
    std::fflush(stdout);
    if (!waitForFile(out, "next")) return 1;
    // The guide, at what it says of the findings.
    p.showGuide();
    p.guide()->browser()->scrollToAnchor(QStringLiteral("rilievi"));
    QTest::qWait(500);
    std::printf("guide\n");
    std::fflush(stdout);
    if (!waitForFile(out, "done")) return 1;
    if (!boxes.seen.isEmpty()) {
        std::fprintf(stderr, "boxes came up: %s\n", boxes.seen.join(QStringLiteral(" | ")).toUtf8().constData());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const int status = argc > 2 && std::strcmp(argv[2], "beside") == 0 ? beside(out) : careless(out);
    // exit(), not quit(): quitting closes the board, which asks about the unsaved game.
    std::fflush(stdout);
    std::_Exit(status);
}
