// Not a test: measures an automatic run of every day with the board repainted after each
// one, on whatever display it is started on (for example under Xvfb), and prints the time.
// With "storico" the history window is open beside the board during the run, with
// "pagella" the report window; the time then runs until both have caught up. Then it
// measures how long each of them takes to open on the whole game.
// usage: ui_autorun_timing [DAYS] [storico] [pagella]   (200 days by default)

#include <cstdio>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>

#include "modal_driver.hpp"
#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/common/edit_box.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/history/day_chart.hpp"
#include "ui/history/history_window.hpp"
#include "ui/program.hpp"
#include "ui/report/report_window.hpp"

using namespace fornaval;
using namespace fornaval::ui;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QByteArray days("200");
    bool storico = false, pagella = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "storico") == 0)
            storico = true;
        else if (std::strcmp(argv[i], "pagella") == 0)
            pagella = true;
        else
            days = argv[i];
    }
    Program p;
    ModalDriver driver;
    driver.then("the parameter window", ModalDriver::isParameters, [&](QWidget*) {
        p.parameters().field(ParamField::durata)->setText(QString::fromLatin1(days));
        QTest::keyClick(p.parameters().conferma(), 'P');
        QTest::mouseClick(p.parameters().conferma(), Qt::LeftButton);
    });
    if (!driver.run([&] { p.show(); })) {
        std::fprintf(stderr, "start-up failed: %s\n", driver.report().constData());
        return 1;
    }
    const GameInfo scenario;
    std::unique_ptr<HistoryWindow> history;
    std::unique_ptr<ReportWindow> report;
    if (storico) {
        history = std::make_unique<HistoryWindow>(p.game(), &p.board());
        history->show();
    }
    if (pagella) {
        report = std::make_unique<ReportWindow>(p.game(), scenario, &p.board());
        report->show();
    }
    QTest::qWait(300);
    p.board().activateWindow();
    QTest::qWait(200);
    PaintCounter counter, charts;
    p.board().field(BoardField::giorno).label->installEventFilter(&counter);
    if (history) history->chart(HistoryWindow::Stock)->viewport()->installEventFilter(&charts);
    const int redrawsBefore = history ? history->redraws() : 0;

    ModalCatcher boxes;
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(p.board().calcolo(), 'A');
    const qint64 run = timer.nsecsElapsed();
    // The windows draw what is left on their next tick.
    while ((history && history->pendingDays() > 0) ||
           (report && report->content().days != static_cast<int>(p.game().log().days().size())) ||
           (report && report->searching()))
        QTest::qWait(5);
    QApplication::processEvents();
    const qint64 all = timer.nsecsElapsed();
    std::printf(
        "automatic run: %s days in %.1f ms (%.1f ms until the windows caught up), day label painted %d times, "
        "day %s, profit %s, boxes %lld",
        days.constData(), run / 1e6, all / 1e6, counter.paints, p.fields().text(BoardField::giorno).c_str(),
        p.fields().text(BoardField::Profitto).c_str(), static_cast<long long>(boxes.seen.size()));
    if (history)
        std::printf("; Storico open: %d redraws, stock chart painted %d times", history->redraws() - redrawsBefore,
                    charts.paints);
    if (report) std::printf("; Pagella open");
    std::printf("\n");

    // Opening each window for the first time on the whole game, as a menu does.
    if (history) {
        timer.restart();
        HistoryWindow late(p.game(), &p.board());
        late.show();
        if (!QTest::qWaitForWindowExposed(&late)) return 1;
        QApplication::processEvents();
        std::printf("Storico opened on %zu days in %.1f ms\n", p.game().log().days().size(),
                    timer.nsecsElapsed() / 1e6);
    }
    if (report) {
        timer.restart();
        ReportWindow late(p.game(), scenario, &p.board());
        late.show();
        if (!QTest::qWaitForWindowExposed(&late)) return 1;
        QApplication::processEvents();
        const double shown = timer.nsecsElapsed() / 1e6;
        late.waitForSearch();
        QApplication::processEvents();
        std::printf("Pagella opened on %zu days in %.1f ms, with the best settings found in %.1f ms\n",
                    p.game().log().days().size(), shown, timer.nsecsElapsed() / 1e6);
    }
    return 0;
}
