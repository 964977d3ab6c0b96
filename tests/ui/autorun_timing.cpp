// Not a test: measures an automatic run of every day with the board repainted after each
// one, on whatever display it is started on (for example under Xvfb), and prints the time.
// usage: ui_autorun_timing [DAYS]   (200 by default)

#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>

#include "modal_driver.hpp"
#include "ui/board_window.hpp"
#include "ui/parameter_window.hpp"
#include "ui/program.hpp"
#include "ui/widgets.hpp"

using namespace fornaval;
using namespace fornaval::ui;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QByteArray days = argc > 1 ? QByteArray(argv[1]) : QByteArray("200");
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
    QTest::qWait(200);
    PaintCounter counter;
    p.board().field(BoardField::giorno).label->installEventFilter(&counter);

    ModalCatcher boxes;
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(p.board().calcolo(), 'A');
    const qint64 ns = timer.nsecsElapsed();
    std::printf("automatic run: %s days in %.1f ms, day label painted %d times, day %s, profit %s, boxes %lld\n",
                days.constData(), ns / 1e6, counter.paints, p.fields().text(BoardField::giorno).c_str(),
                p.fields().text(BoardField::Profitto).c_str(), static_cast<long long>(boxes.seen.size()));
    return 0;
}
