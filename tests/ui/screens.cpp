// Not a test by itself: plays a game through the real program's windows, opens "Storico"
// and "Pagella" beside the board and keeps them up for tests/ui/xvfb_screens.sh to take
// screenshots of. It also writes, into the folder given, each tab of "Storico" as the
// window draws it, and the report's PDF and CSV. It ends when a file named "done" appears
// in that folder, or after a minute.
// usage: ui_screens FOLDER

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "modal_driver.hpp"
#include "ui/board_window.hpp"
#include "ui/history_window.hpp"
#include "ui/parameter_window.hpp"
#include "ui/program.hpp"
#include "ui/report_window.hpp"
#include "ui/widgets.hpp"

using namespace fornaval;
using namespace fornaval::ui;

namespace {

// A player with a simple rule of thumb: each shop orders a dozen pieces when what it has
// and what is on its way falls under eight, the warehouse two hundred under sixty. Shop 3
// is served late on purpose, to lose some sales.
void playLikeAStudent(Program& p, int days) {
    Fields& f = p.fields();
    for (int day = 1; day <= days; ++day) {
        for (Node n : kNodes) {
            const int have = std::stoi(f.text(info(n).stock)) + std::stoi(f.text(info(n).onTheWay));
            const int below = n == Node::M ? 60 : n == Node::N3 ? 3 : 8;
            const char* lot = n == Node::M ? "200" : n == Node::N2 ? "16" : "12";
            f.setText(info(n).order, have < below ? lot : "0");
        }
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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    if (argc > 2 && std::strcmp(argv[2], "beside") == 0) {
        const int status = beside(out);
        // exit(), not quit(): quitting closes the board, which asks about the unsaved game.
        std::fflush(stdout);
        std::_Exit(status);
    }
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
    playLikeAStudent(p, 200);

    const GameInfo scenario{"La catena in equilibrio", "CAT-01"};
    HistoryWindow history(p.game(), &p.board());
    history.show();
    ReportWindow report(p.game(), scenario, &p.board());
    report.studentName()->setText(QStringLiteral("Giulia Verdi"));
    report.setDate(QDate(2026, 12, 15));
    report.show();
    QTest::qWait(300);
    history.activateWindow();
    history.raise();
    history.selectDay(57);
    QTest::qWait(300);

    int failures = 0;
    for (int t = 0; t < history.tabs()->count(); ++t) {
        history.tabs()->setCurrentIndex(t);
        QTest::qWait(100);
        if (!history.grab().save(out.filePath(QStringLiteral("storico-scheda-%1.png").arg(t + 1)))) ++failures;
    }
    history.tabs()->setCurrentIndex(0);
    try {
        report.exportPdf(out.filePath(QStringLiteral("pagella.pdf")));
        report.exportCsv(out.filePath(QStringLiteral("pagella.csv")));
    } catch (const Error& e) {
        std::fprintf(stderr, "export failed: %s\n", e.message().c_str());
        ++failures;
    }
    if (!report.grab().save(out.filePath(QStringLiteral("pagella-finestra.png")))) ++failures;
    if (!boxes.seen.isEmpty()) {
        std::fprintf(stderr, "boxes came up: %s\n", boxes.seen.join(QStringLiteral(" | ")).toUtf8().constData());
        ++failures;
    }

    std::printf("ready: day %s, profit %s\n", p.fields().text(BoardField::giorno).c_str(),
                p.fields().text(BoardField::Profitto).c_str());
    std::fflush(stdout);
    // exit(), not quit(): quitting closes the board, which asks about the unsaved game.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFile::exists(out.filePath(QStringLiteral("done")))) QCoreApplication::exit(0);
    });
    poll.start(100);
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    return failures == 0 ? 0 : 1;
}
