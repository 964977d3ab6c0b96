// The program at work through its windows: confirming, playing days, the error and
// message boxes, a new simulation, viewing the data and the keys of the planning mode.

#include <stdexcept>

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/guard.hpp"
#include "modal_driver.hpp"
#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/board/qt_services.hpp"
#include "ui/common/edit_box.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/common/shortened_text.hpp"
#include "ui/program.hpp"

using namespace fornaval;
using namespace fornaval::ui;

namespace {

// Casts the modal widget to a message box and presses its OK button. Every caller reaches this
// from a ModalDriver step whose predicate is isMessageBox, so the cast is expected to find a box.
void clickOk(QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    click(box->button(QMessageBox::Ok));
}

}  // namespace

// Each slot builds its own Program, so no window or game state carries over from one test to the
// next. Each slot paired with a _data function runs once per row that function adds.
class FlowTest : public QObject {
    Q_OBJECT

private:
    // Starts the program; `inside` acts on the parameter window of the first activation and
    // must close it.
    static bool startConfirmed(Program& p, QByteArray* why);

private slots:
    void confirmingTheDefaults();
    void typedOrderAndNextDay();
    void spaceAndEnterClickTheFocusedButton_data();
    void spaceAndEnterClickTheFocusedButton();
    void errorBoxAndTheProgramGoesOn_data();
    void errorBoxAndTheProgramGoesOn();
    void boxTextShortensLongTexts_data();
    void boxTextShortensLongTexts();
    void errorDuringConfirmationKeepsTheWindowOpen();
    void messageAfterTheLastDay();
    void newSimulationClosedWithTheCloseBox();
    void viewingTheDataChangesTheNextDay();
    void focusGoesBackToTheBoardControl();
    void parameterWindowComesBackWhereItWas();
    void planningKeys_data();
    void planningKeys();
    void automaticRunRepaintsEveryDay();
    void guardShowsWhateverIsThrown_data();
    void guardShowsWhateverIsThrown();
};

// Confirms the untouched default parameters with one click on conferma. On failure, startProgram's
// verdict and the text in why are passed straight back for QVERIFY2 to print.
bool FlowTest::startConfirmed(Program& p, QByteArray* why) {
    return startProgram(
        p, [](TDati& dati) { click(dati.conferma()); }, why);
}

// After confirming the defaults unchanged, the parameter window must be hidden and the board must
// show the default quantities, with the profit still at its placeholder.
void FlowTest::confirmingTheDefaults() {
    Program p;
    QByteArray why;
    QVERIFY2(startConfirmed(p, &why), why);
    Fields& f = p.fields();
    QVERIFY(!p.parameters().isVisible());
    QCOMPARE(q(f.text(BoardField::Qm_M)), QStringLiteral("218"));
    QCOMPARE(q(f.text(BoardField::Qm_N)), QStringLiteral("14"));
    QCOMPARE(q(f.text(BoardField::Ven_F)), QStringLiteral("180"));
    QCOMPARE(q(f.text(BoardField::Pos_M)), QStringLiteral("120"));
    QCOMPARE(q(f.text(BoardField::Viaggio_M)), QStringLiteral("14"));
    // Nothing has been played yet.
    QCOMPARE(q(f.text(BoardField::Profitto)), QStringLiteral("#####,##"));
    // The first control to get the focus after confirmation is expected to be the inventory edit
    // of node N1.
    QCOMPARE(QApplication::focusWidget(), p.board().field(BoardField::inv_N1).edit);
}

// Plays one day with an order of 3 for node N1. The order field returns to 0 and N1's inventory
// shows the 3 pieces. The central position drops by the same amount, from 120 to 117.
void FlowTest::typedOrderAndNextDay() {
    Program p;
    QByteArray why;
    QVERIFY2(startConfirmed(p, &why), why);
    Fields& f = p.fields();
    typeInto(p.board().field(BoardField::ordine_N1).edit, QStringLiteral("3"));
    QCOMPARE(q(f.text(BoardField::ordine_N1)), QStringLiteral("3"));
    clickThroughWindow(p.board().calcolo());
    QCOMPARE(q(f.text(BoardField::giorno)), QStringLiteral("1"));
    QCOMPARE(q(f.text(BoardField::ordine_N1)), QStringLiteral("0"));
    QCOMPARE(q(f.text(BoardField::inv_N1)), QStringLiteral("3"));
    QCOMPARE(q(f.text(BoardField::gg_N1)), QStringLiteral("4"));
    QCOMPARE(q(f.text(BoardField::Pos_M)), QStringLiteral("117"));
    QVERIFY(f.text(BoardField::Profitto) != "#####,##");
    // The trip indicator: position 2 of 5, the truck 2 steps of 52 from its start.
    QCOMPARE(p.board().bar(Node::N1)->value(), 2);
    QCOMPARE(p.board().truck(Node::N1)->x(), 607);
    // N2 has not moved, so 503 is the truck's start. N1's position 2 then gives 503 + 2 × 52 =
    // 607.
    QCOMPARE(p.board().bar(Node::N2)->value(), 0);
    QCOMPARE(p.board().truck(Node::N2)->x(), 503);
}

// The key goes into an int column, since the row values are enum constants; the test casts it back
// to Qt::Key.
void FlowTest::spaceAndEnterClickTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter);
}

void FlowTest::spaceAndEnterClickTheFocusedButton() {
    QFETCH(int, key);
    Program p;
    QByteArray why;
    QVERIFY2(startConfirmed(p, &why), why);
    KeyButton* calcolo = p.board().calcolo();
    calcolo->setFocus();
    // The focus may arrive only once the window is active, so the test waits for it rather than
    // checking at once.
    QTRY_VERIFY(calcolo->hasFocus());
    // Keypad Enter is sent with KeypadModifier, as a real keypad produces it. Space and Return
    // carry no modifier.
    QTest::keyClick(calcolo, static_cast<Qt::Key>(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(q(p.fields().text(BoardField::giorno)), QStringLiteral("1"));
    // Enter in an edit box does nothing: only the focused button reacts to it.
    QTest::keyClick(p.board().field(BoardField::ordine_M).edit, Qt::Key_Return);
    QCOMPARE(q(p.fields().text(BoardField::giorno)), QStringLiteral("1"));
}

// onBoard chooses between a board edit and a parameter field. The field number is cast back to the
// matching enum in the test. Integer fields quote the bad text with doubled quotes, floating point
// fields with single ones. The markup row checks that tags are shown literally, not rendered.
void FlowTest::errorBoxAndTheProgramGoesOn_data() {
    QTest::addColumn<bool>("onBoard");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters in an order") << true << int(BoardField::ordine_M) << "abc"
                                         << "''abc'' is not a valid integer value.";
    QTest::newRow("markup in an order") << true << int(BoardField::ordine_N1) << "<b>x</b>"
                                        << "''<b>x</b>'' is not a valid integer value.";
    QTest::newRow("full stop in a price") << false << int(ParamField::R_pezzo) << "1.5"
                                          << "'1.5' is not a valid floating point value.";
    // A long text is shortened in the middle, keeping 150 characters at either end.
    const QString long_ = QString(3000, QLatin1Char('7')) + QStringLiteral("x");
    const QString end = QStringLiteral("x'' is not a valid integer value.");
    QTest::newRow("a very long order") << true << int(BoardField::ordine_N3) << long_
                                       << QStringLiteral("''") + QString(148, QLatin1Char('7')) + QChar(0x2026) +
                                              QString(150 - end.size(), QLatin1Char('7')) + end;
}

// Types a bad value into one field and plays a day. The error box must appear with its expected
// text and look. Restoring the old text must then let the next day run without any box.
void FlowTest::errorBoxAndTheProgramGoesOn() {
    QFETCH(bool, onBoard);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Program p;
    QByteArray why;
    QVERIFY2(startConfirmed(p, &why), why);
    QLineEdit* edit = onBoard ? p.board().field(static_cast<BoardField>(field)).edit
                              : p.parameters().field(static_cast<ParamField>(field));
    // Saved so the field can be put back to a value that parses.
    const QString good = edit->text();
    typeInto(edit, typed);

    // The box's text, icon, title and buttons are captured while it is still open, because
    // clicking OK destroys it.
    BoxSeen seen;
    ModalDriver driver;
    driver.then("the error box", ModalDriver::isMessageBox, [&](QWidget* w) {
        seen = capture(qobject_cast<QMessageBox*>(w));
        clickOk(w);
    });
    QVERIFY2(driver.run([&] { click(p.board().calcolo()); }), driver.report());
    QCOMPARE(seen.text, message);
    QCOMPARE(seen.textFormat, int(Qt::PlainText));
    QCOMPARE(seen.icon, int(QMessageBox::Critical));
    QCOMPARE(seen.title, applicationTitle(QCoreApplication::applicationFilePath()));
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    // A tolerance of two pixels in total lets the centring be off by rounding and no more.
    QVERIFY2(seen.offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("the box is %1, %2 off the centre of the screen")
                            .arg(seen.offCentre.x())
                            .arg(seen.offCentre.y())));

    // The failing field keeps its text; once corrected, the next day runs.
    QCOMPARE(edit->text(), typed);
    // Read after the failed attempt, so the corrected click must advance the day by exactly one.
    const int day = QString::fromStdString(p.fields().text(BoardField::giorno)).toInt();
    typeInto(edit, good);
    // ModalCatcher records every modal window that opens while it lives. An empty list proves the
    // corrected run showed no box.
    ModalCatcher none;
    click(p.board().calcolo());
    QCOMPARE(none.seen, QStringList());
    QCOMPARE(QString::fromStdString(p.fields().text(BoardField::giorno)).toInt(), day + 1);
    QVERIFY(p.board().isVisible());
}

// boxText keeps up to 300 characters unchanged; 301 already gets shortened to 150, an ellipsis and
// 150. The ends are counted in whole characters, so a surrogate pair or a base letter with its
// accent is never cut. Line count is limited as well.
void FlowTest::boxTextShortensLongTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const auto rep = [](const QString& s, int n) { return s.repeated(n); };
    const QString dots(QChar(0x2026));
    const QString smile = QStringLiteral("\U0001F600");  // two UTF-16 units
    const QString eAcute = QStringLiteral("e\u0301");    // one character of two code points
    QTest::newRow("short") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("300 characters") << rep(QStringLiteral("a"), 300) << rep(QStringLiteral("a"), 300);
    QTest::newRow("301 characters") << rep(QStringLiteral("a"), 150) + QStringLiteral("b") +
                                           rep(QStringLiteral("c"), 150)
                                    << rep(QStringLiteral("a"), 150) + dots + rep(QStringLiteral("c"), 150);
    // 400 smileys are 800 UTF-16 units, yet exactly 150 smileys remain on each side.
    QTest::newRow("pairs never split") << rep(smile, 400) << rep(smile, 150) + dots + rep(smile, 150);
    QTest::newRow("combined characters never split") << rep(eAcute, 400) << rep(eAcute, 150) + dots + rep(eAcute, 150);
    QTest::newRow("ten lines") << rep(QStringLiteral("x\n"), 10) << rep(QStringLiteral("x\n"), 10);
    // Forty lines are cut to the first five full lines and the x of the sixth, then the ellipsis,
    // then the last five lines. Ten lines pass unchanged.
    QTest::newRow("many short lines") << rep(QStringLiteral("x\n"), 40)
                                      << rep(QStringLiteral("x\n"), 5) + QStringLiteral("x") + dots +
                                             rep(QStringLiteral("x\n"), 5);
    // Ten million characters still come out as 150 on each side: the angle bracket plus 149 nines.
    QTest::newRow("ten megabytes") << QStringLiteral("<") + rep(QStringLiteral("9"), 10'000'000) + QStringLiteral(">")
                                   << QStringLiteral("<") + rep(QStringLiteral("9"), 149) + dots +
                                          rep(QStringLiteral("9"), 149) + QStringLiteral(">");
}

void FlowTest::boxTextShortensLongTexts() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(boxText(text), shown);
}

// A bad value at the first confirmation must show an error box and leave the parameter window open
// and modal. A corrected value then has to confirm normally.
void FlowTest::errorDuringConfirmationKeepsTheWindowOpen() {
    Program p;
    BoxSeen seen;
    bool stillOpen = false;
    ModalDriver boxes;
    boxes.then("the error box of the confirmation", ModalDriver::isMessageBox, [&](QWidget* w) {
        seen = capture(qobject_cast<QMessageBox*>(w));
        clickOk(w);
    });
    QByteArray why;
    QVERIFY2(startProgram(
                 p,
                 [&](TDati& dati) {
                     typeInto(dati.field(ParamField::C_scorte_M), QStringLiteral("x"));
                     // The driver's outcome is not tested inside the callback. It is checked
                     // through problems() once startProgram has returned.
                     boxes.run([&] { click(dati.conferma()); });
                     stillOpen = dati.isVisible() && QApplication::activeModalWidget() == &dati;
                     // The comma is accepted as decimal separator here, whereas the row with a
                     // full stop in a price is rejected.
                     typeInto(dati.field(ParamField::C_scorte_M), QStringLiteral("0,21"));
                     click(dati.conferma());
                 },
                 &why),
             why);
    QVERIFY2(boxes.problems().isEmpty(), boxes.report());
    QCOMPARE(seen.text, QStringLiteral("'x' is not a valid floating point value."));
    QVERIFY(stillOpen);
    QVERIFY(!p.parameters().isVisible());
    // The default quantity on the board shows that the second, corrected confirmation filled the
    // board.
    QCOMPARE(q(p.fields().text(BoardField::Qm_M)), QStringLiteral("218"));
}

// With the day forced to 200, pressing calcolo must show the end message without an icon and must
// leave the day at 200.
void FlowTest::messageAfterTheLastDay() {
    Program p;
    QByteArray why;
    QVERIFY2(startConfirmed(p, &why), why);
    p.fields().setText(BoardField::giorno, "200");
    BoxSeen seen;
    ModalDriver driver;
    driver.then("Simulazione Terminata", ModalDriver::isMessageBox, [&](QWidget* w) {
        seen = capture(qobject_cast<QMessageBox*>(w));
        clickOk(w);
    });
    QVERIFY2(driver.run([&] { click(p.board().calcolo()); }), driver.report());
    QCOMPARE(seen.text, QStringLiteral("Simulazione Terminata"));
    QCOMPARE(seen.icon, int(QMessageBox::NoIcon));
    QCOMPARE(seen.title, applicationTitle(QCoreApplication::applicationFilePath()));
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY2(seen.offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("the box is %1, %2 off the centre of the screen")
                            .arg(seen.offCentre.x())
                            .arg(seen.offCentre.y())));
    QCOMPARE(q(p.fields().text(BoardField::giorno)), QStringLiteral("200"));
}

void FlowTest::newSimulationClosedWithTheCloseBox() {
    Program p;
    QByteArray why;
    // Confirmed with a mouse click, and the planning mode switched on.
    QVERIFY2(startProgram(
                 p,
                 [](TDati& dati) {
                     // A lowercase p on conferma switches the planning mode on, as the
                     // planningKeys rows also show.
                     QTest::keyClick(dati.conferma(), 'p');
                     click(dati.conferma());
                 },
                 &why),
             why);
    Fields& f = p.fields();
    QVERIFY(f.visible(Flag::Suggerimento_IMG));
    typeInto(p.board().field(BoardField::ordine_N1).edit, QStringLiteral("3"));
    click(p.board().calcolo());
    click(p.board().calcolo());
    const int truck = p.board().truck(Node::N1)->x();
    // Two days after the order of 3 the truck stands at 659 = 503 + 3 × 52, one step beyond the
    // 607 of the first day.
    QCOMPARE(truck, 659);

    QWidget* focus = nullptr;
    bool entryMode = false, markerHidden = false;
    ModalDriver driver;
    // Two days played and not saved: asked first.
    driver.then("the question about the unsaved game", ModalDriver::isMessageBox,
                [](QWidget* w) { click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Discard)); });
    // Records the focus, whether conferma is shown (entry mode) and whether the marker is hidden.
    // It then types 77 and closes the window without confirming.
    driver.then("the parameter window for a new simulation", ModalDriver::isParameters, [&](QWidget* w) {
        auto* dati = static_cast<TDati*>(w);
        QTRY_VERIFY(dati->isActiveWindow());
        focus = QApplication::focusWidget();
        entryMode = dati->conferma()->isVisible();
        markerHidden = !dati->Suggerimento_IMG()->isVisible();
        typeInto(dati->field(ParamField::Pos_M), QStringLiteral("77"));
        dati->close();
    });
    QVERIFY2(driver.run([&] { click(p.board().Nuova()); }), driver.report());
    // The last confirmation was a click on "conferma dati": the focus is back on it.
    QCOMPARE(focus, static_cast<QWidget*>(p.parameters().conferma()));
    QVERIFY(entryMode);
    QVERIFY(markerHidden);
    QVERIFY(!f.visible(Flag::Suggerimento_IMG));

    // Every listed counter and stock is back to zero after the new simulation.
    for (BoardField b : {BoardField::giorno, BoardField::Profitto, BoardField::Ven_F, BoardField::inv_N1,
                         BoardField::gg_N1, BoardField::Ven_TN, BoardField::Ric_TN, BoardField::Mant_M})
        QCOMPARE(q(f.text(b)), QStringLiteral("0"));
    // Copied when "Nuova" was pressed, before 77 was typed.
    QCOMPARE(q(f.text(BoardField::Pos_M)), QStringLiteral("120"));
    // The 77 typed before closing stays in the parameter field, while the board kept the value
    // copied earlier.
    QCOMPARE(q(f.text(ParamField::Pos_M)), QStringLiteral("77"));
    QCOMPARE(q(f.text(BoardField::Qm_M)), QStringLiteral("218"));
    QCOMPARE(p.board().bar(Node::N1)->value(), 0);
    // The bar is reset to 0, but the truck is expected to keep the x it reached.
    QCOMPARE(p.board().truck(Node::N1)->x(), truck);

    // The planning keys are off again.
    p.board().calcolo()->setFocus();
    // With planning off, the automatic-run key must play no day, so the day stays 0.
    QTest::keyClick(p.board().calcolo(), 'a');
    QCOMPARE(q(f.text(BoardField::giorno)), QStringLiteral("0"));
}

// Opens the parameters only to view them. The board must stay exactly as it was. A price typed in
// view mode must still apply to the next day, and the focus must come back where it was left.
void FlowTest::viewingTheDataChangesTheNextDay() {
    Program p;
    QByteArray why;
    QVERIFY2(startConfirmed(p, &why), why);
    Fields& f = p.fields();
    std::vector<std::string> before;
    // Snapshot of every board text, compared after viewing.
    for (std::size_t i = 0; i < kBoardCount; ++i) before.push_back(f.text(static_cast<BoardField>(i)));

    QWidget* focus = nullptr;
    bool viewMode = false;
    ModalDriver driver;
    driver.then("the parameter window for viewing", ModalDriver::isParameters, [&](QWidget* w) {
        auto* dati = static_cast<TDati*>(w);
        QTRY_VERIFY(dati->isActiveWindow());
        focus = QApplication::focusWidget();
        viewMode = !dati->conferma()->isVisible();
        // The price is set to 1000 and the focus is left on anno, so the next opening can show
        // where the focus returns.
        typeInto(dati->field(ParamField::R_pezzo), QStringLiteral("1000"));
        dati->field(ParamField::anno)->setFocus();
        dati->close();
    });
    QVERIFY2(driver.run([&] { click(p.board().VediDati()); }), driver.report());
    // "conferma dati" had the focus at the last closing, but it is hidden now.
    QCOMPARE(focus, static_cast<QWidget*>(p.parameters().field(ParamField::durata)));
    QVERIFY(viewMode);
    for (std::size_t i = 0; i < kBoardCount; ++i) QCOMPARE(q(f.text(static_cast<BoardField>(i))), q(before[i]));

    // From the seed word 0 the first day's demands are 0, 0 and 4: four pieces sold at
    // the new price.
    p.game().setSeed(0);
    click(p.board().calcolo());
    QCOMPARE(q(f.text(BoardField::Ven_TN)), QStringLiteral("4"));
    // The revenue is 4 pieces × 1000, which proves the price typed while viewing is the one used.
    QCOMPARE(q(f.text(BoardField::Ric_TN)), QStringLiteral("4000"));

    // The next showing opens where the user left the focus.
    ModalDriver again;
    again.then("the parameter window once more", ModalDriver::isParameters, [&](QWidget* w) {
        QTRY_VERIFY(w->isActiveWindow());
        focus = QApplication::focusWidget();
        w->close();
    });
    QVERIFY2(again.run([&] { click(p.board().VediDati()); }), again.report());
    QCOMPARE(focus, static_cast<QWidget*>(p.parameters().field(ParamField::anno)));
}

// Focus on a board order field must return there once the parameter window closes.
void FlowTest::focusGoesBackToTheBoardControl() {
    Program p;
    QByteArray why;
    QVERIFY2(startConfirmed(p, &why), why);
    QLineEdit* order = p.board().field(BoardField::ordine_N2).edit;
    order->setFocus();
    QTRY_VERIFY(order->hasFocus());
    ModalDriver driver;
    driver.then("the parameter window", ModalDriver::isParameters, [](QWidget* w) { w->close(); });
    // Straight to the handler, as a key on a button would, so that no click moves the focus.
    QVERIFY2(driver.run([&] { p.handlers().VediDatiClick(); }), driver.report());
    QTRY_VERIFY(p.board().isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(order));
}

// The window is moved to 40, 30 before confirming. Opening it again for viewing must place it at
// the same point.
void FlowTest::parameterWindowComesBackWhereItWas() {
    Program p;
    QByteArray why;
    // The user drags the window elsewhere before confirming.
    QVERIFY2(startProgram(
                 p,
                 [](TDati& dati) {
                     dati.move(40, 30);
                     click(dati.conferma());
                 },
                 &why),
             why);
    QPoint at;
    ModalDriver driver;
    driver.then("the parameter window", ModalDriver::isParameters, [&](QWidget* w) {
        at = w->pos();
        w->close();
    });
    QVERIFY2(driver.run([&] { click(p.board().VediDati()); }), driver.report());
    QCOMPARE(at, QPoint(40, 30));
}

// onConferma is typed on conferma before confirming and onCalcolo on calcolo afterwards. marker is
// the expected visibility of the planning marker. order and day are the expected texts of
// ordine_N1 and giorno.
void FlowTest::planningKeys_data() {
    QTest::addColumn<QString>("onConferma");
    QTest::addColumn<QString>("onCalcolo");
    QTest::addColumn<bool>("marker");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("day");
    QTest::newRow("P switches the mode on") << "P"
                                            << "" << true << "0"
                                            << "0";
    QTest::newRow("p folds to P") << "p"
                                  << "" << true << "0"
                                  << "0";
    QTest::newRow("other letters do not") << "QZo"
                                          << "" << false << "0"
                                          << "0";
    QTest::newRow("S and s with the mode off") << ""
                                               << "Ss" << false << "0"
                                               << "0";
    QTest::newRow("A and a with the mode off") << ""
                                               << "Aa" << false << "0"
                                               << "0";
    // S puts a suggested order of 14 into ordine_N1, but only with the mode on.
    QTest::newRow("S suggests") << "P"
                                << "S" << true << "14"
                                << "0";
    QTest::newRow("s folds to S") << "p"
                                  << "s" << true << "14"
                                  << "0";
    QTest::newRow("other keys do nothing") << "p"
                                           << "xQ1" << true << "0"
                                           << "0";
    // With the mode on, a plays every remaining day, up to 200.
    QTest::newRow("a plays every day") << "p"
                                       << "a" << true << "0"
                                       << "200";
}

void FlowTest::planningKeys() {
    QFETCH(QString, onConferma);
    QFETCH(QString, onCalcolo);
    QFETCH(bool, marker);
    QFETCH(QString, order);
    QFETCH(QString, day);
    Program p;
    QByteArray why;
    // With shop 1 empty the suggestion has something to order.
    QVERIFY2(startProgram(
                 p,
                 [&](TDati& dati) {
                     // Shop 1 starts empty, so the suggestion has something to order.
                     typeInto(dati.field(ParamField::Pos_N1), QStringLiteral("0"));
                     dati.conferma()->setFocus();
                     QTest::keyClicks(dati.conferma(), onConferma);
                     click(dati.conferma());
                 },
                 &why),
             why);
    QCOMPARE(p.fields().visible(Flag::Suggerimento_IMG), marker);
    // isVisibleTo is used because the parameter window is itself hidden after confirmation, which
    // would make isVisible false whatever the marker's state.
    QCOMPARE(p.parameters().Suggerimento_IMG()->isVisibleTo(&p.parameters()), marker);

    KeyButton* calcolo = p.board().calcolo();
    calcolo->setFocus();
    QTRY_VERIFY(calcolo->hasFocus());
    ModalCatcher none;
    QTest::keyClicks(calcolo, onCalcolo);
    // No key sequence may open a modal box. This includes the full automatic run to day 200,
    // unlike pressing calcolo on the last day.
    QCOMPARE(none.seen, QStringList());
    QCOMPARE(q(p.fields().text(BoardField::ordine_N1)), order);
    QCOMPARE(q(p.fields().text(BoardField::giorno)), day);
    // The hidden buttons stay hidden whatever the keys did.
    QVERIFY(!p.board().suggerimento()->isVisible());
    QVERIFY(!p.board().Automatico()->isVisible());
}

// With planning on and a duration of 50, the key A must run all 50 days without a box. The day
// label must be painted once per day.
void FlowTest::automaticRunRepaintsEveryDay() {
    Program p;
    QByteArray why;
    QVERIFY2(startProgram(
                 p,
                 [](TDati& dati) {
                     QTest::keyClick(dati.conferma(), 'P');
                     click(dati.conferma());
                 },
                 &why),
             why);
    // Shortens the run to 50 days so the paint count stays small.
    p.fields().setText(ParamField::durata, "50");
    PaintCounter counter;
    p.board().field(BoardField::giorno).label->installEventFilter(&counter);
    // Lets the paints still pending from startup happen, so that after the reset only the run's
    // paints are counted.
    QTest::qWait(20);
    counter.paints = 0;
    ModalCatcher none;
    p.board().calcolo()->setFocus();
    QTest::keyClick(p.board().calcolo(), 'A');
    QCOMPARE(q(p.fields().text(BoardField::giorno)), QStringLiteral("50"));
    QCOMPARE(none.seen, QStringList());
    // The pending events are let through after every day: the day shows each time.
    QCOMPARE(counter.paints, 50);
}

// kind 0 throws a std::runtime_error, whose text is shown with a full stop added. Any other thrown
// value shows the fixed internal-error message.
void FlowTest::guardShowsWhateverIsThrown_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("a standard exception") << 0 << "no memory left.";
    QTest::newRow("anything else") << 1 << "Errore interno del programma.";
}

void FlowTest::guardShowsWhateverIsThrown() {
    QFETCH(int, kind);
    QFETCH(QString, message);
    Program p;
    BoxSeen seen;
    ModalDriver driver;
    driver.then("the error box", ModalDriver::isMessageBox, [&](QWidget* w) {
        seen = capture(qobject_cast<QMessageBox*>(w));
        clickOk(w);
    });
    bool returned = false;
    QVERIFY2(driver.run([&] {
        // guarded must catch what is thrown, show it in a critical box and then return normally,
        // which is why returned ends up true.
        guarded(p.services(), [kind] {
            if (kind == 0) throw std::runtime_error("no memory left");
            throw 42;
        });
        returned = true;
    }),
             driver.report());
    QVERIFY(returned);
    QCOMPARE(seen.text, message);
    QCOMPARE(seen.icon, int(QMessageBox::Critical));
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(FlowTest)
#include "test_flow.moc"
