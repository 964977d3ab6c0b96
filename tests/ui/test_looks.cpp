// What makes the windows readable beyond their layout: the tooltips of fields too narrow
// for their text, the focus frame, and pictures that keep their lines away from the
// labels drawn over them.

#include <algorithm>
#include <cmath>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/board/qt_services.hpp"
#include "ui/board/widget_fields.hpp"
#include "ui/common/edit_box.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/common/look.hpp"
#include "ui/common/shortened_text.hpp"
#include "ui/program.hpp"

using namespace fornaval;
using namespace fornaval::ui;

namespace {

// The text a tooltip shows, read back as Qt's tooltip reads it: rich text when it looks
// like markup, plain text otherwise.
QString shownText(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

// WCAG's relative luminance and contrast ratio: 3 is the least that a focus mark needs
// against what it stands next to.
double luminance(QRgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The pixels of the outer ring of an image, `width` pixels deep.
std::vector<QPoint> ring(const QSize& size, int width) {
    std::vector<QPoint> points;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (x < width || y < width || x >= size.width() - width || y >= size.height() - width)
                points.emplace_back(x, y);
    return points;
}

QImage grabbed(QWidget* w) {
    QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Offscreen the device pixel ratio is 1: one image pixel is one layout pixel.
    image.setDevicePixelRatio(1);
    return image;
}

}  // namespace

class LooksTest : public QObject {
    Q_OBJECT

private slots:
    void cutTextsShowInTooltips_data();
    void cutTextsShowInTooltips();
    void tooltipsFollowTheText();
    void focusFrameShows_data();
    void focusFrameShows();
    void noLabelSitsOnALine_data();
    void noLabelSitsOnALine();
    void trucksPassClearOfTheLabels();
    void labelsStandClear_data();
    void labelsStandClear();
};

void LooksTest::cutTextsShowInTooltips_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    const auto row = [](const char* name, BoardField f, const QString& text, bool cut) {
        QTest::newRow(name) << int(f) << text << cut;
    };
    // The holding cost that showed the fault: 51 pixels hold "9,6658" but not "1194,5247".
    row("holding cost that fits", BoardField::Mant_M, QStringLiteral("9,6658"), false);
    row("holding cost cut off", BoardField::Mant_M, QStringLiteral("1194,5247"), true);
    row("empty", BoardField::Mant_M, QString(), false);
    row("blanks kept", BoardField::Mant_M, QStringLiteral("1 2   3\t4  5"), true);
    row("large font fits", BoardField::Pos_M, QStringLiteral("120"), false);
    row("large font cut off", BoardField::Pos_M, QStringLiteral("123456"), true);
    row("shop revenue", BoardField::Ric_TN, QStringLiteral("1234567,89"), true);
    row("markup stays text", BoardField::Ric_N2, QStringLiteral("<b>x</b> & <i>y</i>"), true);
    row("an entity stays text", BoardField::Ord_TN, QStringLiteral("&lt;&amp;&gt; &nbsp;"), true);
    row("a document type stays text", BoardField::Acq_N3, QStringLiteral("<!DOCTYPE html><p>1</p>"), true);
    row("the longest text a box holds", BoardField::Ven_N1, QString(FieldEdit::kMaxLength, QLatin1Char('7')), true);
    // Typing there is the game: the player scrolls through what they typed.
    row("an order field takes none", BoardField::ordine_M, QStringLiteral("12345678901234567890"), false);
    // Labels take their text's width, but a right-aligned one can grow past the window's edge.
    row("factory count", BoardField::Ven_F, QStringLiteral("180"), false);
    row("factory count past the window's edge", BoardField::Ven_F, QStringLiteral("2000000179"), true);
    row("a long profit stays inside", BoardField::Profitto, QStringLiteral("-1234567,89"), false);
    row("a profit past the window's edge", BoardField::Profitto, QString(60, QLatin1Char('9')), true);
}

void LooksTest::cutTextsShowInTooltips() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, cut);
    Program p;
    const auto b = static_cast<BoardField>(field);
    p.fields().setText(b, text.toStdString());
    auto* edit = dynamic_cast<FieldEdit*>(p.board().field(b).edit);
    QLabel* label = p.board().field(b).label;
    QWidget* shown = edit ? static_cast<QWidget*>(edit) : label;
    QVERIFY(shown);
    QCOMPARE(edit ? edit->text() : label->text(), text);
    const QString tip = shown->toolTip();
    if (!cut) {
        QVERIFY2(tip.isEmpty(), qPrintable(tip.left(200)));
        QVERIFY(!edit || !edit->isReadOnly() || edit->textFits());
        return;
    }
    if (edit) QVERIFY(!edit->textFits());
    // Whatever the text, the tooltip shows it as it is, never as markup; a very long text
    // is shortened as the message boxes shorten it.
    QCOMPARE(shownText(tip), boxText(text));
}

void LooksTest::tooltipsFollowTheText() {
    Program p;
    Fields& f = p.fields();
    QLineEdit* mant = p.board().field(BoardField::Mant_M).edit;
    QLineEdit* order = p.board().field(BoardField::ordine_N1).edit;
    struct Step {
        const char* text;
        bool tip;
    };
    // As a game goes on the cost grows past the box, and a new game starts it again at 0.
    for (const Step& s : {Step{"0", false}, Step{"12,5", false}, Step{"1194,5247", true}, Step{"1194,5248", true},
                          Step{"0", false}, Step{"<u>99999999</u>", true}}) {
        f.setText(BoardField::Mant_M, s.text);
        QVERIFY2(mant->toolTip().isEmpty() != s.tip, s.text);
        if (s.tip) QCOMPARE(shownText(mant->toolTip()), QString::fromUtf8(s.text));
    }
    // A tooltip already on the screen follows the text as well, and goes when it fits.
    p.board().firstActivation = nullptr;
    p.board().show();
    QVERIFY(QTest::qWaitForWindowActive(&p.board()));
    f.setText(BoardField::Mant_M, "1194,5247");
    QTest::mouseMove(mant, QPoint(5, 5));
    QTRY_VERIFY(mant->underMouse());
    QToolTip::showText(mant->mapToGlobal(QPoint(5, 5)), mant->toolTip(), mant);
    QTRY_VERIFY(QToolTip::isVisible());
    f.setText(BoardField::Mant_M, "2388,1049");
    QCOMPARE(shownText(QToolTip::text()), QStringLiteral("2388,1049"));
    f.setText(BoardField::Mant_M, "0");
    QTRY_VERIFY(!QToolTip::isVisible());

    // Typed by the player into an order field: no tooltip, however long.
    order->setFocus();
    QTest::keyClicks(order, QStringLiteral("123456789012345678901234567890"));
    QVERIFY(order->text().size() > 20);
    QVERIFY(order->toolTip().isEmpty());
    // The same box turned read-only gets one at once.
    order->setReadOnly(true);
    QCOMPARE(shownText(order->toolTip()), order->text());
    order->setReadOnly(false);
    QVERIFY(order->toolTip().isEmpty());
}

void LooksTest::focusFrameShows_data() {
    QTest::addColumn<bool>("board");
    QTest::addColumn<QString>("name");
    QTest::newRow("Giorno successivo") << true << "calcolo";
    QTest::newRow("read-only field") << true << "inv_N1";
    QTest::newRow("order field") << true << "ordine_M";
    QTest::newRow("shop stock, strong blue") << true << "Pos_N1";
    QTest::newRow("warehouse stock, orange") << true << "Pos_M";
    QTest::newRow("parameter field") << false << "durata";
    QTest::newRow("drop-down list") << false << "TipoVendite";
    QTest::newRow("conferma dati") << false << "conferma";
}

// The fault: the style's own focus mark is a one-pixel tint of the border, which the eye
// barely finds on the coloured fields. The focused control's outer two pixels must now
// stand out from the control's own fill and from the window around it, and the focus
// must move nothing inside the control.
void LooksTest::focusFrameShows() {
    QFETCH(bool, board);
    QFETCH(QString, name);
    Program p;
    // Shown without the first activation, which would ask for the parameters.
    p.board().firstActivation = nullptr;
    QWidget& window = board ? static_cast<QWidget&>(p.board()) : p.parameters();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* control = window.findChild<QWidget*>(name);
    QVERIFY(control);
    QWidget* elsewhere = board ? p.board().field(BoardField::Ven_TN).edit : p.parameters().field(ParamField::anno);
    elsewhere->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(elsewhere->hasFocus());
    const QRect before = control->geometry();
    const QImage off = grabbed(control);
    control->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(control->hasFocus());
    const QImage on = grabbed(control);
    QCOMPARE(control->geometry(), before);

    const QRgb background = window.palette().color(QPalette::Window).rgb();
    // The control's own fill, in its middle, left of any text.
    const QRgb fill = off.pixel(3, off.height() / 2);
    const std::vector<QPoint> frame = ring(on.size(), 2);
    int changed = 0, standing = 0;
    for (const QPoint& at : frame) {
        changed += channelDistance(on.pixel(at), off.pixel(at)) >= 64;
        standing += contrast(on.pixel(at), background) >= 3 && contrast(on.pixel(at), fill) >= 3;
    }
    const auto share = [&](int n) { return double(n) / double(frame.size()); };
    QVERIFY2(share(changed) >= 0.9 && share(standing) >= 0.9,
             qPrintable(QStringLiteral("%1: %2% of the frame changed, %3% stands out")
                            .arg(name)
                            .arg(100 * share(changed), 0, 'f', 0)
                            .arg(100 * share(standing), 0, 'f', 0)));
    // Inside the frame the read-only field draws the same: its text has not moved.
    if (auto* edit = qobject_cast<QLineEdit*>(control); edit && edit->isReadOnly()) {
        const QRect inside = QRect(QPoint(0, 0), on.size()).adjusted(3, 3, -3, -3);
        QCOMPARE(on.copy(inside), off.copy(inside));
    }
}

void LooksTest::noLabelSitsOnALine_data() {
    QTest::addColumn<bool>("board");
    QTest::addColumn<QString>("picture");
    for (const char* name :
         {"logo_N", "Image1", "logo2", "freccia", "Image4", "Logo_M", "Logo_OM", "logo_F", "Logo_ON"})
        QTest::newRow(qPrintable(QStringLiteral("board ") + QLatin1String(name))) << true << name;
    for (const char* name : {"Image4", "Image1"})
        QTest::newRow(qPrintable(QStringLiteral("parameters ") + QLatin1String(name))) << false << name;
}

// A label drawn over a picture must sit on an even stretch of it: the window's background
// or a smooth fill, not a stroke or the edge of a shape. The picture is drawn alone, over
// the window's background; under each label no two neighbouring pixels may differ by more
// than a smooth gradient does. The factory's count of pieces, a label that changes, is
// checked with four digits, as many as a long game gives it.
void LooksTest::noLabelSitsOnALine() {
    QFETCH(bool, board);
    QFETCH(QString, picture);
    // Beyond this, two neighbouring pixels belong to different things; a gradient across a
    // picture changes by a few units a pixel.
    constexpr int kEdge = 40;
    Program p;
    p.fields().setText(BoardField::Ven_F, "8888");
    // The board's controls and pictures lie in its area below the menu bar.
    QWidget& window = board ? *p.board().client() : static_cast<QWidget&>(p.parameters());
    auto* box = window.findChild<PictureBox*>(picture);
    QVERIFY(box);
    const QRect drawn = box->pictureRect().toAlignedRect().translated(box->pos()) & box->geometry();
    // The picture alone on the window's background: a label that runs past the picture's
    // edge sits on that edge too.
    QImage scene(window.size(), QImage::Format_RGB32);
    scene.fill(window.palette().color(QPalette::Window));
    {
        QPainter painter(&scene);
        painter.drawImage(box->pos(), box->grab().toImage());
    }

    QStringList crossed;
    QImage marked = scene;
    QPainter marker(&marked);
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->geometry().intersects(drawn) || !label->isVisibleTo(&window)) continue;
        const QRect r = label->geometry() & scene.rect();
        int edges = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb here = scene.pixel(x, y);
                const bool right = x < r.right() && channelDistance(here, scene.pixel(x + 1, y)) > kEdge;
                const bool below = y < r.bottom() && channelDistance(here, scene.pixel(x, y + 1)) > kEdge;
                if (!right && !below) continue;
                ++edges;
                marked.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
        if (edges == 0) continue;
        marker.setPen(Qt::magenta);
        marker.drawRect(r.adjusted(-1, -1, 0, 0));
        const QRect g = label->geometry();
        crossed << QStringLiteral("\"%1\" at %2,%3 (%4x%5): %6 pixels on a line")
                       .arg(label->text())
                       .arg(g.x())
                       .arg(g.y())
                       .arg(g.width())
                       .arg(g.height())
                       .arg(edges);
    }
    marker.end();
    if (!crossed.isEmpty()) {
        // The picture with the lines under labels in red, for whoever mends it.
        marked = marked.copy(box->geometry().adjusted(-40, -20, 40, 20));
        const QString file = QDir::current().absoluteFilePath(
            QStringLiteral("labels-%1-%2.png").arg(board ? "board" : "parameters", picture));
        marked.scaled(marked.size() * 3).save(file);
        crossed << QStringLiteral("see %1").arg(file);
    }
    QVERIFY2(crossed.isEmpty(), qPrintable(crossed.join(QStringLiteral("; "))));
}

// The trucks move along their bars over the board; what they draw must never cover a label
// at any point of the way. The pictures' edit boxes and bars lie above the trucks and hide
// what passes behind them; labels lie below.
void LooksTest::trucksPassClearOfTheLabels() {
    Program p;
    QWidget& area = *p.board().client();
    QStringList crossed;
    for (Node n : kNodes) {
        PictureBox* truck = p.board().truck(n);
        // What the truck draws: the opaque pixels of its picture, alone.
        QImage alone(truck->size(), QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        truck->render(&alone, QPoint(), QRegion(), QWidget::DrawChildren);
        QRect drawn;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                if (qAlpha(alone.pixel(x, y)) > 24) drawn |= QRect(x, y, 1, 1);
        QVERIFY2(!drawn.isEmpty(), qPrintable(truck->objectName()));
        const NodeInfo& route = info(n);
        for (int left = route.offset; left <= route.offset + route.barWidth - kTruckWidth; ++left) {
            const QRect at = drawn.translated(left, truck->y());
            for (QLabel* label : area.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (!label->geometry().intersects(at)) continue;
                crossed << QStringLiteral("%1 at %2 over \"%3\"").arg(truck->objectName()).arg(left).arg(label->text());
                break;
            }
            if (!crossed.isEmpty() && crossed.back().startsWith(truck->objectName())) break;
        }
    }
    QVERIFY2(crossed.isEmpty(), qPrintable(crossed.join(QStringLiteral("; "))));
}

void LooksTest::labelsStandClear_data() {
    QTest::addColumn<bool>("board");
    QTest::newRow("board") << true;
    QTest::newRow("parameters") << false;
}

// A label is read whole and on its own: no control above it cuts it off, and a label
// beside another on the same line leaves a gap, so that a caption and its figure do not
// run together ("Ordine medio Magazzino218").
void LooksTest::labelsStandClear() {
    QFETCH(bool, board);
    constexpr int kGap = 3;
    Program p;
    // The longest texts the labels show in a game: average orders of three digits.
    p.fields().setText(BoardField::Qm_M, "888");
    p.fields().setText(BoardField::Qm_N, "88");
    QWidget& window = board ? *p.board().client() : static_cast<QWidget&>(p.parameters());
    const QList<QLabel*> labels = window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    QStringList faults;
    for (QLabel* label : labels) {
        if (!label->isVisibleTo(&window) || label->text().trimmed().isEmpty()) continue;
        // What the text's ink covers, not the blanks some captions end with.
        const QFontMetrics metrics(label->font());
        const QString trimmed = label->text().trimmed();
        const QRect ink = metrics.tightBoundingRect(trimmed);
        QRect text = label->geometry();
        text.setWidth(ink.right() + 1);
        if (label->alignment() & Qt::AlignRight) text.moveRight(label->geometry().right());
        text.setLeft(text.left() + ink.left());
        for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const bool input = qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractButton*>(control) ||
                               qobject_cast<QComboBox*>(control) || qobject_cast<QProgressBar*>(control);
            if (input && control->isVisibleTo(&window) && control->geometry().intersects(text))
                faults << QStringLiteral("\"%1\" (ink %2 to %3) under %4")
                              .arg(label->text())
                              .arg(text.left())
                              .arg(text.right())
                              .arg(control->objectName());
        }
        for (QLabel* other : labels) {
            if (other == label || !other->isVisibleTo(&window) || other->text().trimmed().isEmpty()) continue;
            const QRect g = other->geometry();
            const bool sameLine = g.top() < text.bottom() && text.top() < g.bottom();
            if (sameLine && g.left() > text.left() && g.left() - (text.right() + 1) < kGap)
                faults << QStringLiteral("\"%1\" (ink to %2) against \"%3\" (from %4)")
                              .arg(label->text())
                              .arg(text.right())
                              .arg(other->text())
                              .arg(g.left());
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(LooksTest)
#include "test_looks.moc"
