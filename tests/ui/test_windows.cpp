// The two windows as built: their start-up state, the fields over the widgets, the
// labels, pictures and stacking, and the first activation.

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "modal_driver.hpp"
#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/board/widget_fields.hpp"
#include "ui/common/edit_box.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/common/look.hpp"
#include "ui/program.hpp"

using namespace fornaval;
using namespace fornaval::ui;

namespace {

QString q(std::string_view s) { return qstr(s); }

template <typename T>
T* child(QWidget& window, std::string_view name) {
    return window.findChild<T*>(q(name));
}

}  // namespace

// A Qt Test class: each private slot is one test, and a slot ending in _data fills the rows of the
// slot with the same stem, which then runs once per row. Each test builds its own Program, so no
// state passes from one test to the next.
class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initialTexts();
    void startUpAsksForParametersOnce();
    void readOnlyFieldsRefuseTyping_data();
    void readOnlyFieldsRefuseTyping();
    void barsClampAndTrucksMove_data();
    void barsClampAndTrucksMove();
    void valueLabelsKeepTheirEdges_data();
    void valueLabelsKeepTheirEdges();
    void labelsShowPlainText();
    void trucksPassOverLabelsAndUnderEditBoxes();
    void resizingMovesNothing();
    void picturesFitTheirBoxes_data();
    void picturesFitTheirBoxes();
    void tahomaIsUsedWhereAvailable();
    void applicationTitleFromExecutable_data();
    void applicationTitleFromExecutable();
    void fieldsHoldLongAndUnusualTexts();
    void editsStopAtTheLongestText_data();
    void editsStopAtTheLongestText();
    void undoHistoryStaysBounded();
};

// Reads a fresh Program that has not been shown. Each field of both windows must still hold the
// initial text from its table entry.
void WindowsTest::initialTexts() {
    Program p;
    Fields& f = p.fields();
    // Casting each index from 0 to kBoardCount-1 reaches every board field only because the enum
    // numbers its fields from 0 without gaps; the parameter loop below relies on the same for
    // ParamField.
    for (std::size_t i = 0; i < kBoardCount; ++i) {
        const auto b = static_cast<BoardField>(i);
        QCOMPARE(q(f.text(b)), q(info(b).initial));
    }
    for (std::size_t i = 0; i < kParamCount; ++i) {
        const auto d = static_cast<ParamField>(i);
        QCOMPARE(q(f.text(d)), q(info(d).initial));
    }
    // The drop-down list shows its text but has no item selected.
    QCOMPARE(p.parameters().TipoVendite()->currentIndex(), -1);
    // The list holds exactly two items, so a text set on it later is shown without being added as
    // a third.
    QCOMPARE(p.parameters().TipoVendite()->count(), 2);
    // For each route, the bar starts empty and the truck starts at the route's offset. Widths and
    // the bar's maximum come from the same table the fields were built from.
    for (Node r : kNodes) {
        QCOMPARE(f.barPosition(r), 0);
        QCOMPARE(f.truckLeft(r), info(r).offset);
        QCOMPARE(f.barWidth(r), info(r).barWidth);
        QCOMPARE(f.truckWidth(r), kTruckWidth);
        QCOMPARE(p.board().bar(r)->maximum(), info(r).barMax);
    }
    // The fields' own flags and the widgets agree: the confirm control counts as shown and the
    // hint picture does not. isVisibleTo asks whether a child would show once the board itself is
    // shown.
    QVERIFY(f.visible(Flag::conferma));
    QVERIFY(!f.visible(Flag::Suggerimento_IMG));
    QVERIFY(!p.board().suggerimento()->isVisibleTo(&p.board()));
    QVERIFY(!p.board().Automatico()->isVisibleTo(&p.board()));
    // "[*]" is Qt's place for the mark of a game not saved: shown only when there is one.
    QCOMPARE(p.board().windowTitle(), QStringLiteral("Simulazione Fornaval - realizzato da ing. Orvelli[*]"));
    // A new game counts as saved, so the title's "[*]" stays hidden.
    QVERIFY(!p.board().isWindowModified());
    QCOMPARE(p.parameters().windowTitle(), QStringLiteral("Dati della simulazione"));
    // The board's area, below the menu bar, has the layout's size; the window grows by the
    // menu bar's height.
    QCOMPARE(p.board().client()->size(), QSize(964, 462));
    QVERIFY(p.board().menuBar()->height() > 0);
    // With a menu bar 20 pixels high, for example, the window must be 964 by 482.
    QCOMPARE(p.board().size(), QSize(964, 462 + p.board().menuBar()->height()));
    // The parameter window has no menu bar, so its size is the layout's alone.
    QCOMPARE(p.parameters().size(), QSize(484, 440));
    QCOMPARE(p.board().client()->palette().color(QPalette::Window), QColor(0xD5, 0xFF, 0x95));
    QCOMPARE(p.parameters().palette().color(QPalette::Window), QColor(Qt::white));
}

// p.show() runs under a ModalDriver. The step's callback runs while the parameter window is up,
// records what it sees in the locals above, and closes the window. The comparisons run only after
// run() returns.
void WindowsTest::startUpAsksForParametersOnce() {
    Program p;
    TDati& dati = p.parameters();
    bool entryMode = false, markerHidden = false, boardBlocked = false, ownedByBoard = false;
    QWidget* focus = nullptr;
    QPoint datiOffCentre;
    ModalDriver driver;
    driver.then("the parameter window at start-up", ModalDriver::isParameters, [&](QWidget*) {
        QTRY_VERIFY(dati.isActiveWindow());
        focus = QApplication::focusWidget();
        entryMode = dati.conferma()->isVisible();
        markerHidden = !dati.Suggerimento_IMG()->isVisible();
        // The parameter window is a window of its own, yet the board is its parent.
        ownedByBoard = dati.parentWidget() == &p.board() && dati.isWindow();
        // The distance of the frame's centre from the centre of the screen's available area; it is
        // checked below against a tolerance of two pixels in x and y together.
        datiOffCentre = dati.frameGeometry().center() - dati.screen()->availableGeometry().center();
        // A click on the board must not reach it while the parameters are asked for.
        clickThroughWindow(p.board().calcolo());
        // The click on the board's calculation button would change the day, so a day still at "0"
        // shows that the click was held off.
        boardBlocked = p.fields().text(BoardField::giorno) == "0";
        dati.close();
    });
    // run() returns false when a step did not happen as described; report() gives the reason as
    // the failure message.
    QVERIFY2(driver.run([&] { p.show(); }), driver.report());
    // From here on nothing may ask for the parameters again.
    ModalCatcher none;
    // At start-up the focus sits on the duration field of the parameter window.
    QCOMPARE(focus, dati.field(ParamField::durata));
    QVERIFY(entryMode);
    QVERIFY(markerHidden);
    QVERIFY(ownedByBoard);
    QVERIFY(boardBlocked);
    // Both windows come up centred on the screen.
    QVERIFY2(datiOffCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(datiOffCentre.x()).arg(datiOffCentre.y())));
    const QPoint boardOffCentre = p.board().frameGeometry().center() - p.board().screen()->availableGeometry().center();
    QVERIFY(boardOffCentre.manhattanLength() <= 2);
    QVERIFY(!dati.isVisible());

    // The close box copies nothing: the board keeps its initial texts, and the focus goes
    // to the first control of the board's tab order.
    QTRY_VERIFY(p.board().isActiveWindow());
    // The parameter window closed without confirming, so the board gets the focus on its first tab
    // stop and its fields keep the values the first test checks.
    QCOMPARE(QApplication::focusWidget(), p.board().field(BoardField::inv_N1).edit);
    for (BoardField b : {BoardField::Pos_M, BoardField::Qm_M, BoardField::Profitto, BoardField::Ven_F})
        QCOMPARE(q(p.fields().text(b)), q(info(b).initial));

    // Leaving the board for another window and coming back is an activation too, but not
    // the first one: the parameter window stays away.
    QWidget other;
    // A second plain window to switch to, so that the board is deactivated and activated again.
    other.resize(100, 100);
    other.show();
    // Two round trips. The short wait after each gives any handling queued by the activation time
    // to run, and time to open a window the catcher would record.
    for (int i = 0; i < 2; ++i) {
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        p.board().activateWindow();
        QTRY_VERIFY(p.board().isActiveWindow());
        QTest::qWait(30);
    }
    // The catcher lists every modal window it saw; an empty list means none came up after
    // start-up.
    QCOMPARE(none.seen, QStringList());
}

// One row per board field, named after the field and passing its enum index as an int.
void WindowsTest::readOnlyFieldsRefuseTyping_data() {
    QTest::addColumn<int>("field");
    for (std::size_t i = 0; i < kBoardCount; ++i) {
        const auto b = static_cast<BoardField>(i);
        QTest::newRow(info(b).name.data()) << static_cast<int>(i);
    }
}

// A field shown as a label has no edit box and is skipped. Every other box, editable or not, must
// be reachable by Tab. Typing "7x" must change an editable box and leave a read-only one as it
// was.
void WindowsTest::readOnlyFieldsRefuseTyping() {
    QFETCH(int, field);
    const auto b = static_cast<BoardField>(field);
    Program p;
    QLineEdit* edit = p.board().field(b).edit;
    if (!edit) QSKIP("a label: it takes no typing and no focus");
    QVERIFY(edit->focusPolicy() & Qt::TabFocus);
    const std::string before = p.fields().text(b);
    QTest::keyClicks(edit, "7x");
    if (info(b).editable) {
        QVERIFY(p.fields().text(b) != before);
        QVERIFY(edit->text().contains(QStringLiteral("7x")));
    } else {
        QCOMPARE(q(p.fields().text(b)), q(before));
    }
}

// Columns: the route, the position set, and the position expected after clamping. The rows imply a
// range of 0 to 14 for the warehouse and 0 to 5 for the shops, so 20 on M shows 14 and INT_MIN on
// N3 shows 0.
void WindowsTest::barsClampAndTrucksMove_data() {
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("shown");
    QTest::newRow("warehouse below range") << int(Node::M) << -3 << 0;
    QTest::newRow("warehouse inside") << int(Node::M) << 9 << 9;
    QTest::newRow("warehouse full") << int(Node::M) << 14 << 14;
    QTest::newRow("warehouse above range") << int(Node::M) << 20 << 14;
    QTest::newRow("shop above range") << int(Node::N2) << 6 << 5;
    QTest::newRow("shop far below range") << int(Node::N3) << INT_MIN << 0;
    QTest::newRow("shop far above range") << int(Node::N1) << INT_MAX << 5;
}

void WindowsTest::barsClampAndTrucksMove() {
    QFETCH(int, route);
    QFETCH(int, set);
    QFETCH(int, shown);
    const auto r = static_cast<Node>(route);
    Program p;
    Fields& f = p.fields();
    // The bar is set to 2 first. Since it starts at 0, a clamp to 0 can then be told apart from a
    // call that changed nothing.
    f.setBarPosition(r, 2);
    f.setBarPosition(r, set);
    QCOMPARE(f.barPosition(r), shown);
    QCOMPARE(p.board().bar(r)->value(), shown);

    // Moving a truck sideways must keep its height on the board.
    const int top = p.board().truck(r)->y();
    // One step of the bar moves the truck 21 pixels; for example, position 9 places it 189 pixels
    // right of the route's offset. The truck is always 50 by 50.
    const int left = info(r).offset + shown * 21;
    f.setTruckLeft(r, left);
    QCOMPARE(f.truckLeft(r), left);
    QCOMPARE(p.board().truck(r)->geometry(), QRect(left, top, 50, 50));
}

// right is true for a label whose right edge stays put as its text changes; false means its left
// edge stays put.
void WindowsTest::valueLabelsKeepTheirEdges_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("edge");
    QTest::newRow("giorno") << int(BoardField::giorno) << true << 147;
    QTest::newRow("Profitto") << int(BoardField::Profitto) << true << 397;
    QTest::newRow("Ven_F") << int(BoardField::Ven_F) << true << 77;
    QTest::newRow("Qm_M") << int(BoardField::Qm_M) << false << 130;
    QTest::newRow("Qm_N") << int(BoardField::Qm_N) << false << 130;
}

// Each text sets the label to exactly its own width, and the fixed edge must not move. Giorno, for
// example, keeps x plus width at 147 whatever it shows.
void WindowsTest::valueLabelsKeepTheirEdges() {
    QFETCH(int, field);
    QFETCH(bool, right);
    QFETCH(int, edge);
    Program p;
    const auto b = static_cast<BoardField>(field);
    QLabel* label = p.board().field(b).label;
    QVERIFY(label);
    int width = -1;
    // The texts are chosen so that each is a different width from the one before; the empty text
    // measures 0.
    for (const char* text : {"0", "-1234567,89", "", "12"}) {
        p.fields().setText(b, text);
        QCOMPARE(label->text(), QString::fromLatin1(text));
        const QRect g = label->geometry();
        QCOMPARE(right ? g.x() + g.width() : g.x(), edge);
        QCOMPARE(g.width(), label->fontMetrics().horizontalAdvance(label->text()));
        QVERIFY(g.width() != width);  // each text gets its own size
        width = g.width();
    }
}

void WindowsTest::labelsShowPlainText() {
    Program p;
    for (QWidget* window : {static_cast<QWidget*>(&p.board()), static_cast<QWidget*>(&p.parameters())}) {
        const auto labels = window->findChildren<QLabel*>();
        QVERIFY(labels.size() > 20);
        for (QLabel* label : labels) QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    p.fields().setText(BoardField::Profitto, "<b>x</b>");
    // A text that looks like markup appears as its raw characters, and the width is measured on
    // them, not on rendered bold.
    QCOMPARE(p.board().field(BoardField::Profitto).label->text(), QStringLiteral("<b>x</b>"));
    QCOMPARE(p.board().field(BoardField::Profitto).label->width(),
             p.board().field(BoardField::Profitto).label->fontMetrics().horizontalAdvance(QStringLiteral("<b>x</b>")));
    // Captions keep their trailing blanks.
    const auto labels = p.board().findChildren<QLabel*>();
    // At least one caption on the board must match exactly, trailing blank included.
    const bool found = std::any_of(labels.begin(), labels.end(),
                                   [](QLabel* l) { return l->text() == QStringLiteral("Ordine negozi "); });
    QVERIFY(found);
}

void WindowsTest::trucksPassOverLabelsAndUnderEditBoxes() {
    Program p;
    QWidget& board = *p.board().client();
    // "Q In Viaggio" stands above the warehouse's route at (152, 46).
    QWidget* caption = board.childAt(155, 50);
    // Before the truck moves, the point belongs to a label caption.
    QVERIFY(qobject_cast<QLabel*>(caption));
    // A truck 50 wide at x 130 covers x 130 to 179, so the point at x 155 now lies on it: the
    // truck stacks above the caption.
    p.fields().setTruckLeft(Node::M, 130);
    QCOMPARE(board.childAt(155, 50), static_cast<QWidget*>(p.board().truck(Node::M)));
    // inv_M at (153, 60) lies above the truck.
    QCOMPARE(board.childAt(160, 65), static_cast<QWidget*>(p.board().field(BoardField::inv_M).edit));
    // The bar lies above the truck's bottom edge.
    QCOMPARE(board.childAt(140, 90), static_cast<QWidget*>(p.board().bar(Node::M)));
    // The arrow lies beneath the trucks.
    p.fields().setTruckLeft(Node::N1, 450);
    // A truck 50 wide at x 450 covers x 460, and it must be topmost there.
    QCOMPARE(board.childAt(460, 40), static_cast<QWidget*>(p.board().truck(Node::N1)));
}

void WindowsTest::resizingMovesNothing() {
    Program p;
    QList<QRect> before;
    QList<QWidget*> children;
    QWidget* area = p.board().client();
    for (QWidget* w : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow()) children << w;
    // Only the direct, non-window children of the board's area are compared; more than 100 shows
    // the whole layout was found.
    QVERIFY(children.size() > 100);
    for (QWidget* w : children) before << w->geometry();
    ModalDriver driver;
    // The parameter window that show() brings up is closed at once, so the resizes run with no
    // modal window up.
    driver.then("the parameter window", ModalDriver::isParameters, [](QWidget* w) { w->close(); });
    QVERIFY2(driver.run([&] { p.show(); }), driver.report());
    const int menu = p.board().menuBar()->height();
    // Larger than the layout, smaller than it, then back to the size it started at.
    for (const QSize size : {QSize(1400, 900), QSize(300, 200), QSize(964, 462 + menu)}) {
        p.board().resize(size);
        // Processing events lets the resize reach the widgets before their geometry is read.
        QCoreApplication::processEvents();
        // The board's area stays right below the menu bar; enlarging the window gives it
        // more background, and nothing on it moves or stretches.
        QCOMPARE(area->pos(), QPoint(0, menu));
        // For example, with a 20-pixel menu bar a window of 1400 by 900 gives an area of 1400 by
        // 880.
        QCOMPARE(area->size(), p.board().size() - QSize(0, menu));
        for (int i = 0; i < children.size(); ++i) QCOMPARE(children[i]->geometry(), before[i]);
    }
}

void WindowsTest::picturesFitTheirBoxes_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRectF>("picture");
    // Each row gives the window, the picture box's object name, and the rectangle the picture must
    // fill inside its box.
    QTest::newRow("arrow at natural size") << "board"
                                           << "freccia" << QRectF(0, 0, 710, 189);
    // The width is 88 and the height follows by 160/180: 88 × 160 / 180 ≈ 78.2, so the picture
    // keeps its proportions.
    QTest::newRow("crane shrunk") << "board"
                                  << "logo_F" << QRectF(0, 0, 88, 88.0 * 160 / 180);
    // Both sides are given outright, so this picture is stretched to 135 by 173 without keeping
    // proportions.
    QTest::newRow("clipboard stretched") << "board"
                                         << "Logo_ON" << QRectF(0, 0, 135, 173);
    // 213 × 200 / 210 ≈ 202.9: the picture grows with its proportions kept.
    QTest::newRow("euro scaled up") << "board"
                                    << "logo_N" << QRectF(0, 0, 213, 213.0 * 200 / 210);
    QTest::newRow("coins fit as they are") << "board"
                                           << "Image4" << QRectF(0, 0, 76, 47);
    QTest::newRow("lorry") << "board"
                           << "Veicolo_M" << QRectF(0, 0, 50, 50);
    // The same object name in the parameter window is a different box with a different picture.
    QTest::newRow("euro smaller than its box") << "dati"
                                               << "Image4" << QRectF(0, 0, 210, 200);
}

// The rectangle must match to within half a pixel in each direction and start at the box's
// top-left corner.
void WindowsTest::picturesFitTheirBoxes() {
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QRectF, picture);
    Program p;
    // Any window name other than "board" selects the parameter window.
    QWidget& w = window == QStringLiteral("board") ? static_cast<QWidget&>(p.board()) : p.parameters();
    auto* box = w.findChild<PictureBox*>(name);
    QVERIFY(box);
    const QRectF got = box->pictureRect();
    QVERIFY2(qAbs(got.width() - picture.width()) < 0.5 && qAbs(got.height() - picture.height()) < 0.5 &&
                 got.topLeft() == QPointF(0, 0),
             qPrintable(QStringLiteral("%1x%2").arg(got.width()).arg(got.height())));
    // The picture is really there: something was drawn, and the background shows through
    // around it.
    const QImage image = box->grab().toImage();
    // grab() paints the box off-screen, so this works even though the window was never shown.
    QVERIFY(!image.isNull());
    bool drawn = false;
    // Every third pixel in each direction is sampled, stopping at the first one that is not fully
    // transparent.
    for (int y = 0; y < image.height() && !drawn; y += 3)
        for (int x = 0; x < image.width() && !drawn; x += 3) drawn = qAlpha(image.pixel(x, y)) > 0;
    QVERIFY(drawn);
}

// QFontInfo reports the family actually resolved, so a fallback font would fail the comparison.
// When the font database has no Tahoma family after loadFonts(), the test skips.
void WindowsTest::tahomaIsUsedWhereAvailable() {
    loadFonts();
    if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) QSKIP("no Tahoma on this system, nor fonts-wine's");
    Program p;
    for (QWidget* w :
         {static_cast<QWidget*>(p.board().calcolo()), static_cast<QWidget*>(p.board().field(BoardField::giorno).label),
          static_cast<QWidget*>(p.parameters().field(ParamField::durata))})
        QCOMPARE(QFontInfo(w->font()).family(), QStringLiteral("Tahoma"));
    // The day's label is shown in bold.
    QVERIFY(QFontInfo(p.board().field(BoardField::giorno).label->font()).bold());
}

void WindowsTest::applicationTitleFromExecutable_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // The title is the executable's base name cut at the first full stop. Its first letter keeps
    // its case and the rest are lowercased.
    QTest::newRow("installed") << "/usr/bin/Fornaval"
                               << "Fornaval";
    // The drive, the directories and the extension all go: "FORNAVAL.EXE" gives "Fornaval".
    QTest::newRow("capitals and extension") << "C:/Giochi/FORNAVAL.EXE"
                                            << "Fornaval";
    // Full stops in the directories do not count; only the base name is cut, at its own first
    // stop.
    QTest::newRow("from the first full stop") << "/opt/a.b/FORNaval.v2.bin"
                                              << "Fornaval";
    // The first letter is never raised to a capital.
    QTest::newRow("first letter kept small") << "fornaval"
                                             << "fornaval";
    // Lowercasing works beyond ASCII: É stays and "COLE" becomes "cole".
    QTest::newRow("accented") << "/x/\u00C9COLE"
                              << "\u00C9cole";
    // A base name that starts with a full stop gives an empty title.
    QTest::newRow("nothing before the stop") << "/x/.hidden"
                                             << "";
}

void WindowsTest::applicationTitleFromExecutable() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    // applicationTitle needs no Program and no windows.
    QCOMPARE(applicationTitle(path), title);
}

void WindowsTest::fieldsHoldLongAndUnusualTexts() {
    Program p;
    Fields& f = p.fields();
    // Every edit box holds the longest text it is documented to, the drop-down list's too.
    const std::string longest(FieldEdit::kMaxLength, '9');
    // A text exactly FieldEdit::kMaxLength long must come back whole.
    f.setText(BoardField::ordine_M, longest);
    QCOMPARE(f.text(BoardField::ordine_M).size(), longest.size());
    f.setText(ParamField::TipoVendite, longest);
    QCOMPARE(f.text(ParamField::TipoVendite).size(), longest.size());
    f.setText(BoardField::Pos_M, longest);
    QCOMPARE(f.text(BoardField::Pos_M).size(), longest.size());
    // The empty text, blanks at both ends, a character outside Latin-1, and a tab must each come
    // back unchanged, from an edit box and from a label alike.
    for (const char* text : {"", " 12 ", "\u20AC 3,5", "a\tb"}) {
        f.setText(ParamField::R_pezzo, text);
        QCOMPARE(q(f.text(ParamField::R_pezzo)), QString::fromUtf8(text));
        f.setText(BoardField::Profitto, text);
        QCOMPARE(q(f.text(BoardField::Profitto)), QString::fromUtf8(text));
    }
    // The text of the drop-down list is its value, whether or not it is one of the items.
    f.setText(ParamField::TipoVendite, "casuali");
    // A text that matches an item is shown as the list's current text.
    QCOMPARE(p.parameters().TipoVendite()->currentText(), QStringLiteral("casuali"));
    f.setText(ParamField::TipoVendite, "altre");
    QCOMPARE(q(f.text(ParamField::TipoVendite)), QStringLiteral("altre"));
    // A text that matches no item is kept as the value without being added to the list.
    QCOMPARE(p.parameters().TipoVendite()->count(), 2);
}

namespace {

// Three ways text reaches a box: typed keys, the paste shortcut, and the paste entry of the box's
// context menu.
enum class Insert { Keys, Paste, MenuPaste };

// The edit box behind a field of either window.
FieldEdit* editOf(Program& p, const QString& window, const QString& field) {
    // "Dati" selects the parameter window and any other name the board. An unknown field name, or
    // a field whose widget is not a FieldEdit, gives null, which the caller's QVERIFY rejects.
    const std::string name = field.toStdString();
    if (window == QLatin1String("Dati")) {
        const auto f = paramFieldByName(name);
        return f ? dynamic_cast<FieldEdit*>(p.parameters().field(*f)) : nullptr;
    }
    const auto f = boardFieldByName(name);
    return f ? dynamic_cast<FieldEdit*>(p.board().field(*f).edit) : nullptr;
}

// "Incolla" of the box's own context menu, as a right click offers it.
void pasteFromMenu(FieldEdit* edit) {
    // The event is sent at the box's centre; once it is handled, the last visible top-level QMenu
    // found is taken to be the box's menu.
    const QPoint at = edit->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &event);
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
    // The paste entry is found by the object name "edit-paste", or by a text ending in the
    // platform's paste shortcut.
    QVERIFY(menu);
    const QString keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste") || action->text().endsWith(keys)) paste = action;
    QVERIFY(paste);
    // Triggering the action pastes the clipboard. The menu is then closed so it does not stay up
    // into later rows.
    paste->trigger();
    menu->close();
}

}  // namespace

void WindowsTest::editsStopAtTheLongestText_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("before");    // characters in the box
    QTest::addColumn<int>("selected");  // of them selected, at the end
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("beep");
    constexpr int kMax = FieldEdit::kMaxLength;
    // One row per case, in the same order as the columns.
    const auto row = [](const char* name, const char* window, const char* field, int before, int selected, Insert how,
                        int inserted, int after, bool beep) {
        QTest::newRow(name) << window << field << before << selected << int(how) << inserted << after << beep;
    };
    // One place left: the key fits, the box becomes full, and nothing beeps.
    row("a key into the last place", "MenuGEN", "ordine_M", kMax - 1, 0, Insert::Keys, 1, kMax, false);
    row("a key into a full box", "MenuGEN", "ordine_M", kMax, 0, Insert::Keys, 1, kMax, true);
    // Three places left and five keys: three fit, and the last two are cut and beep.
    row("keys past the end", "Dati", "durata", kMax - 3, 0, Insert::Keys, 5, kMax, true);
    row("a paste that fits", "Dati", "R_pezzo", kMax - 10, 0, Insert::Paste, 10, kMax, false);
    // Five places left and ten pasted: the paste is cut to five and beeps.
    row("a paste cut at the end", "MenuGEN", "ordine_N2", kMax - 5, 0, Insert::Paste, 10, kMax, true);
    // Pasting ten over ten selected characters keeps the length at kMax, so nothing is cut.
    row("a paste over a selection that makes room", "MenuGEN", "ordine_N3", kMax, 10, Insert::Paste, 10, kMax, false);
    // Eleven over ten selected leaves one character too many, which is cut.
    row("a paste larger than its selection", "Dati", "venditemax", kMax, 10, Insert::Paste, 11, kMax, true);
    row("the context menu's paste, cut", "Dati", "anno", kMax - 2, 0, Insert::MenuPaste, 4, kMax, true);
    // Two characters plus four pasted gives six, well under the limit.
    row("the context menu's paste, fitting", "Dati", "anno", 2, 0, Insert::MenuPaste, 4, 6, false);
    // The drop-down list's box keeps the same limit as the plain boxes.
    row("the drop-down list's box", "Dati", "TipoVendite", kMax, 0, Insert::Keys, 1, kMax, true);
    // A 1 048 576-character paste into an empty box keeps only the first kMax characters.
    row("a megabyte pasted into an empty box", "MenuGEN", "ordine_N1", 0, 0, Insert::Paste, 1 << 20, kMax, true);
}

// Typing or pasting past the longest text a box holds is cut there, and beeps; up to it
// nothing is cut and nothing beeps.
void WindowsTest::editsStopAtTheLongestText() {
    // Columns are fetched in the order the _data slot declared them.
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(int, before);
    QFETCH(int, selected);
    QFETCH(int, how);
    QFETCH(int, inserted);
    QFETCH(int, after);
    QFETCH(bool, beep);
    Program p;
    FieldEdit* edit = editOf(p, window, field);
    QVERIFY(edit);
    QCOMPARE(edit->maxLength(), FieldEdit::kMaxLength);
    int beeps = 0;
    // The box calls its cut member whenever it cuts an insertion; here the calls are counted, and
    // the count stands for the beeps.
    edit->cut = [&beeps] { ++beeps; };
    edit->setText(QString(before, QLatin1Char('1')));
    edit->setCursorPosition(before);
    // Selects the last `selected` characters, with the cursor at their start. With a full box and
    // 10 selected, characters kMax-10 to kMax are chosen.
    if (selected > 0) edit->setSelection(before, -selected);
    const QString text(inserted, QLatin1Char('2'));
    // The box holds '1's and the insertion is made of '2's, so the check below can tell kept
    // characters from inserted ones.
    switch (static_cast<Insert>(how)) {
        case Insert::Keys: QTest::keyClicks(edit, text); break;
        case Insert::Paste:
            // The clipboard is set before the shortcut, so the paste inserts exactly `inserted`
            // characters.
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(edit, QKeySequence::Paste);
            break;
        case Insert::MenuPaste:
            QGuiApplication::clipboard()->setText(text);
            pasteFromMenu(edit);
            break;
    }
    // The length alone decides whether the insertion was cut.
    QCOMPARE(edit->text().size(), after);
    // Everything before the insertion point survives. For example, a full box with 10 selected
    // keeps kMax-10 '1's at its start.
    QCOMPARE(edit->text().left(before - selected), QString(before - selected, QLatin1Char('1')));
    // A beep is expected exactly when some of the insertion was cut.
    QCOMPARE(beeps > 0, beep);
}

// The fault: QLineEdit keeps a step of undo history for every character typed, pasted or
// deleted for as long as the box lives, and pasting and clearing a long text again and
// again grew the program by hundreds of megabytes.
void WindowsTest::undoHistoryStaysBounded() {
    // Each of the 30 rounds pastes the longest text and then deletes it all, adding two undo
    // steps: 60 in total.
    Program p;
    FieldEdit* edit = editOf(p, QStringLiteral("MenuGEN"), QStringLiteral("ordine_M"));
    QVERIFY(edit);
    const QString longest(FieldEdit::kMaxLength, QLatin1Char('7'));
    constexpr int kRounds = 30;
    // The text must be empty after every round, so each round starts from the same state.
    for (int round = 0; round < kRounds; ++round) {
        QGuiApplication::clipboard()->setText(longest);
        QTest::keySequence(edit, QKeySequence::Paste);
        QTest::keySequence(edit, QKeySequence::SelectAll);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(edit->text().isEmpty());
    }
    // What was typed last, and where the cursor and the selection were, survive the
    // history's fresh start.
    QTest::keyClicks(edit, QStringLiteral("12345"));
    // In "12345", selecting backwards from 4 over 3 characters selects "234" and leaves the cursor
    // at 1.
    edit->setSelection(4, -3);
    // The clipboard first holds half of kUndoReach in '7's. The copy below then replaces it with
    // the selection, and copying must not change the text, the selection or the cursor.
    QGuiApplication::clipboard()->setText(longest.left(FieldEdit::kUndoReach / 2));
    QTest::keySequence(edit, QKeySequence::Copy);
    QCOMPARE(edit->text(), QStringLiteral("12345"));
    QCOMPARE(edit->selectedText(), QStringLiteral("234"));
    QCOMPARE(edit->cursorPosition(), 1);
    // The last edits can still be undone, but the history reaches back only so far: each
    // round left two steps (the paste, the deletion), and the reach, twice the longest
    // text, holds about one round. Without a bound all 60 would be kept.
    int steps = 0;
    // The cap of 4 × kRounds, 120 steps, ends the loop even if undo never ran out.
    while (edit->isUndoAvailable() && steps < 4 * kRounds) {
        edit->undo();
        ++steps;
    }
    QVERIFY2(steps >= 1, "the typing just done cannot be undone");
    QVERIFY2(steps <= 4, qPrintable(QStringLiteral("%1 steps of undo kept").arg(steps)));
}

QTEST_MAIN(WindowsTest)
#include "test_windows.moc"
