// The pace of the automatic run: it takes the time it says, changes nothing of the game,
// pauses between two turns, goes on a day at a time while paused, and is kept.

#include <QAction>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "files/recorder.hpp"
#include "modal_driver.hpp"
#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/board/qt_services.hpp"
#include "ui/common/edit_box.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/common/settings.hpp"
#include "ui/history/day_log_model.hpp"
#include "ui/history/history_window.hpp"
#include "ui/program.hpp"

using namespace fornaval;
using namespace fornaval::ui;

namespace {

// A game of `days` days confirmed with the planning mode on, from the seed word 7.
bool startPlanning(Program& p, int days, QByteArray* why) {
    if (!startProgram(
            p,
            [&](TDati& dati) {
                typeInto(dati.field(ParamField::durata), QString::number(days));
                QTest::keyClick(dati.conferma(), 'P');
                click(dati.conferma());
            },
            why))
        return false;
    p.game().setSeed(7);
    return true;
}

// Everything the run leaves: every text, bar, truck and flag, the days of the log with
// their figures, and the script the recorder would save (past its first line, the clock's
// seed word of the program's start).
QStringList outcome(Program& p) {
    QStringList s;
    Fields& f = p.fields();
    for (std::size_t i = 0; i < kBoardCount; ++i) s << q(f.text(static_cast<BoardField>(i)));
    for (Node n : kNodes) s << QStringLiteral("bar %1 truck %2").arg(f.barPosition(n)).arg(f.truckLeft(n));
    for (const DayRecord& d : p.game().log().days())
        s << QStringLiteral("day %1 seed %2 profit %3").arg(d.day).arg(d.seed).arg(d.profit.count());
    const std::vector<std::string> lines = p.recorder().lines();
    for (std::size_t i = 1; i < lines.size(); ++i) s << q(lines[i]);
    return s;
}

QAction* paceChoice(Program& p, int daysPerSecond) {
    for (QAction* a : p.board().menu().ritmi)
        if (a->data().toInt() == daysPerSecond) return a;
    return nullptr;
}

// Runs 'A' on the board and returns how long it took, in milliseconds.
qint64 run(Program& p) {
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(p.board().calcolo(), 'A');
    return clock.elapsed();
}

}  // namespace

class PaceTest : public QObject {
    Q_OBJECT

private slots:
    void aPaceTakesItsTimeAndChangesNothing();
    void pauseStopsBetweenTurns();
    void thePaceIsKept();
};

void PaceTest::aPaceTakesItsTimeAndChangesNothing() {
    QByteArray why;
    Program fast;
    QVERIFY2(startPlanning(fast, 20, &why), why);
    QCOMPARE(fast.services().pace().daysPerSecond(), 0);
    const qint64 quick = run(fast);

    Program paced;
    QVERIFY2(startPlanning(paced, 20, &why), why);
    paceChoice(paced, 10)->trigger();
    QCOMPARE(paced.services().pace().daysPerSecond(), 10);
    QVERIFY(paceChoice(paced, 10)->isChecked() && !paceChoice(paced, 0)->isChecked());
    // The history follows day by day at such a pace.
    paced.showHistory();
    const qint64 slow = run(paced);
    qInfo("20 days: %lld ms as fast as it goes, %lld ms at 10 days a second", static_cast<long long>(quick),
          static_cast<long long>(slow));
    QVERIFY2(slow >= 1800 && slow <= 3500, qPrintable(QString::number(slow)));
    QVERIFY2(quick < 1000, qPrintable(QString::number(quick)));
    QCOMPARE(paced.game().log().days().size(), std::size_t{20});
    QCOMPARE(outcome(paced), outcome(fast));
    QTRY_COMPARE(paced.history()->model().rowCount(), 20);
}

void PaceTest::pauseStopsBetweenTurns() {
    QByteArray why;
    Program reference;
    QVERIFY2(startPlanning(reference, 12, &why), why);
    run(reference);

    Program p;
    QVERIFY2(startPlanning(p, 12, &why), why);
    const BoardMenu& menu = p.board().menu();
    paceChoice(p, 20)->trigger();
    QVERIFY(!menu.pausa->isEnabled());
    QVERIFY(!menu.unGiorno->isEnabled());

    // Paused a little way into the run: the days stop between two turns, whatever the time.
    QString dayAtPause, dayAfterWait, dayAfterStep, pauseText;
    bool stepEnabled = false, pausedDuring = false;
    QTimer::singleShot(180, &p.board(), [&] {
        QVERIFY(menu.pausa->isEnabled());
        menu.pausa->trigger();
        pausedDuring = p.services().pace().paused();
        pauseText = menu.pausa->text();
        stepEnabled = menu.unGiorno->isEnabled();
        dayAtPause = q(p.fields().text(BoardField::giorno));
        QTimer::singleShot(600, &p.board(), [&] {
            dayAfterWait = q(p.fields().text(BoardField::giorno));
            menu.unGiorno->trigger();
            QTimer::singleShot(300, &p.board(), [&] {
                dayAfterStep = q(p.fields().text(BoardField::giorno));
                menu.pausa->trigger();  // "Riprendi"
            });
        });
    });
    run(p);
    QVERIFY(pausedDuring);
    QCOMPARE(pauseText, QStringLiteral("&Riprendi"));
    QVERIFY(stepEnabled);
    const int paused = dayAtPause.toInt();
    QVERIFY2(paused >= 1 && paused < 12, qPrintable(dayAtPause));
    QCOMPARE(dayAfterWait, dayAtPause);
    QCOMPARE(dayAfterStep.toInt(), paused + 1);
    // The run went on to its end, as it would have without the pause.
    QCOMPARE(outcome(p), outcome(reference));
    // Over, it leaves no pause behind.
    QVERIFY(!p.services().pace().paused());
    QVERIFY(!menu.pausa->isEnabled());
    QCOMPARE(menu.pausa->text(), QStringLiteral("P&ausa"));
    QVERIFY(!menu.unGiorno->isEnabled());
}

void PaceTest::thePaceIsKept() {
    openSettings()->remove(QStringLiteral("ritmo"));  // what the tests before chose
    {
        Program p;
        QCOMPARE(p.services().pace().daysPerSecond(), 0);
        QVERIFY(paceChoice(p, 0)->isChecked());
        paceChoice(p, 5)->trigger();
    }
    Program again;
    QCOMPARE(again.services().pace().daysPerSecond(), 5);
    QVERIFY(paceChoice(again, 5)->isChecked());
    // A pace not on offer, written by hand into the settings, is the fastest.
    openSettings()->setValue(QStringLiteral("ritmo"), 7);
    Program odd;
    QCOMPARE(odd.services().pace().daysPerSecond(), 0);
    QVERIFY(paceChoice(odd, 0)->isChecked());
}

QTEST_MAIN(PaceTest)
#include "test_pace.moc"
