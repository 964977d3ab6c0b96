/*
 * Draws the report's chart with QPainter. paintReportChart splits the area into two side-by-side
 * panels, stock and profit, and adds a shared legend along the bottom. Each panel is drawn by
 * panel, with its own value axis under the player's solid line and the policy's dashed one.
 * ReportChartObject carries the data inside a QTextDocument: insert makes it a child of the
 * document and puts a replacement character of a custom object type at the cursor. attach then
 * registers it with the document's layout, which asks it for its size and has it draw itself in
 * the document's default font. Sizes are in points converted through the device's logical DPI, so
 * lines keep their width on screen and on a PDF page.
 */
#include "ui/report/report_chart.hpp"

#include <algorithm>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextCursor>
#include <QTextDocument>

#include "ui/common/chart_look.hpp"
#include "ui/common/figure_text.hpp"
#include "ui/history/day_chart.hpp"

namespace fornaval::ui {

namespace {

// The object type that links the characters written by insert to the handler registered by attach;
// both must use this same value.
constexpr int kChartObject = QTextFormat::UserObject + 1;

const QColor kGrid{0xDD, 0xDD, 0xDD};
const QColor kAxis{0x88, 0x88, 0x88};
const QColor kText{0x33, 0x33, 0x33};

// Points are in data units, with the day on x and the value on y; panel maps them into its plot
// rectangle.
struct Line {
    std::vector<QPointF> points;  // (day, value)
    QColor colour;
    Qt::PenStyle style;
};

// Whole days on the axis, about five ticks.
int dayStep(int lastDay) { return static_cast<int>(std::ceil(niceStep(lastDay, 5))); }

// Ticks fall on whole numbers: pieces or euro, grouped alike.
QString tickText(double value) { return piecesText(std::llround(value)); }

// A warning triangle with its number beside it, its tip at the top.
void sign(QPainter& p, QPointF at, qreal size, int number, const QFont& font) {
    // The triangle is size wide and centred on at: its tip is size/2 above, its base size/2 below.
    QPainterPath triangle;
    triangle.moveTo(at.x(), at.y() - size / 2);
    triangle.lineTo(at.x() + size / 2, at.y() + size / 2);
    triangle.lineTo(at.x() - size / 2, at.y() + size / 2);
    triangle.closeSubpath();
    p.setPen(QPen(palette::signEdge, size / 10));
    p.setBrush(palette::yellow);
    p.drawPath(triangle);
    // A number of zero or less draws the bare triangle, as the legend does.
    if (number <= 0) return;
    p.setFont(font);
    p.setPen(kText);
    p.drawText(QPointF(at.x() + size * 0.6, at.y() + size / 2), QString::number(number));
}

// Lays out the title, the optional sign lane, value labels on the left and day labels under the
// plot. It then draws the grid, the day ticks, the lines clipped to the plot and the numbered
// signs above it. pt is one typographic point in device pixels.
void panel(QPainter& p, const QRectF& area, const QString& title, const std::vector<Line>& lines,
           const ReportChartData& data, const QFont& font, qreal pt) {
    QFont bold = font;
    bold.setBold(true);
    QFont small = font;
    small.setPointSizeF(font.pointSizeF() * 0.82);
    const QFontMetricsF titleMetrics(bold, p.device()), smallMetrics(small, p.device());

    // The value axis over every line, from zero.
    double low = 0.0, high = 0.0;
    // The day axis runs to at least day 10 and to the latest point drawn, so that a short game
    // does not stretch a single day across the panel.
    int lastDay = std::max(data.lastDay, 10);
    for (const Line& l : lines)
        for (const QPointF& pt2 : l.points) {
            low = std::min(low, pt2.y());
            high = std::max(high, pt2.y());
            lastDay = std::max(lastDay, static_cast<int>(pt2.x()));
        }
    // A span under 4 is widened so that flat lines still get a scale: all zeros give low 0 and
    // high 4.
    if (high - low < 4.0) high = low + 4.0;
    const double step = niceStep(high - low, 4);
    // The bounds are rounded out to whole steps so that gridlines fall on multiples of step. With
    // a step of 20, a range of -13 to 87 becomes -20 to 100.
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;

    // The widest value label sets the left margin. The half-step slack in the loop bound keeps the
    // top value from being lost to rounding in the repeated additions.
    qreal labels = 0;
    for (double v = low; v <= high + step / 2; v += step)
        labels = std::max(labels, smallMetrics.horizontalAdvance(tickText(v)));
    // The lane for signs above the plot is reserved only when there are findings to number.
    const qreal lane = data.numbered.empty() ? 0 : smallMetrics.height() * 1.3;
    // Room on the right for half the last day's label, centred under its tick.
    const qreal right = smallMetrics.horizontalAdvance(QString::number(lastDay)) / 2 + pt;
    const QRectF plot(area.left() + labels + 3 * pt, area.top() + titleMetrics.height() + lane + 2 * pt,
                      area.width() - labels - 3 * pt - right,
                      area.height() - titleMetrics.height() - lane - smallMetrics.height() - 5 * pt);
    // An area too small for its labels draws nothing, not even the title.
    if (plot.width() <= 0 || plot.height() <= 0) return;
    const auto x = [&](double day) { return plot.left() + plot.width() * day / lastDay; };
    // The widening above keeps high above low, so this divides by a positive span.
    const auto y = [&](double v) { return plot.bottom() - plot.height() * (v - low) / (high - low); };

    p.setFont(bold);
    p.setPen(kText);
    p.drawText(QPointF(area.left(), area.top() + titleMetrics.ascent()), title);

    p.setFont(small);
    for (double v = low; v <= high + step / 2; v += step) {
        // The zero line is drawn in the axis colour; every other value gets the lighter grid
        // colour.
        p.setPen(QPen(v == 0.0 ? kAxis : kGrid, 0.5 * pt));
        p.drawLine(QPointF(plot.left(), y(v)), QPointF(plot.right(), y(v)));
        p.setPen(kText);
        const QString t = tickText(v);
        p.drawText(
            QPointF(plot.left() - 2 * pt - smallMetrics.horizontalAdvance(t), y(v) + smallMetrics.ascent() / 2.5), t);
    }
    // Day ticks start at 0 and advance by dayStep, which rounds niceStep up to whole days.
    const int every = dayStep(lastDay);
    for (int d = 0; d <= lastDay; d += every) {
        p.setPen(QPen(kAxis, 0.5 * pt));
        p.drawLine(QPointF(x(d), plot.bottom()), QPointF(x(d), plot.bottom() + 2 * pt));
        p.setPen(kText);
        const QString t = QString::number(d);
        p.drawText(
            QPointF(x(d) - smallMetrics.horizontalAdvance(t) / 2, plot.bottom() + 2 * pt + smallMetrics.ascent()), t);
    }
    p.setPen(QPen(kAxis, 0.5 * pt));
    p.drawLine(plot.bottomLeft(), plot.topLeft());

    p.save();
    // The clip reaches one point beyond the plot so that pens at its edges are not cut in half.
    p.setClipRect(plot.adjusted(-pt, -pt, pt, pt));
    p.setRenderHint(QPainter::Antialiasing);
    for (const Line& l : lines) {
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(l.points.size()));
        for (const QPointF& d : l.points) poly << QPointF(x(d.x()), y(d.y()));
        // The player's solid line is drawn slightly wider than the dashed policy line.
        p.setPen(linePen(l.colour, (l.style == Qt::SolidLine ? 1.3 : 1.1) * pt, l.style));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(poly);
    }
    p.restore();

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Signs are numbered from 1 in the order of data.numbered, each placed over its finding's day.
    for (std::size_t i = 0; i < data.numbered.size(); ++i)
        sign(p, QPointF(x(data.numbered[i]), plot.top() - lane / 2), lane * 0.6, static_cast<int>(i + 1), small);
    p.restore();
}

}  // namespace

void paintReportChart(QPainter& p, const QRectF& area, const ReportChartData& data, const QFont& font) {
    // One point in device pixels is the logical DPI over 72; at 300 dpi that is about 4.17 pixels.
    const qreal pt = p.device()->logicalDpiY() / 72.0;
    QFont small = font;
    small.setPointSizeF(font.pointSizeF() * 0.82);
    const QFontMetricsF metrics(small, p.device());
    const qreal legend = metrics.height() + 3 * pt;
    const qreal gap = 10 * pt;
    // Two equal panels share the width, less a 10-point gap, and the height, less the legend row.
    const qreal width = (area.width() - gap) / 2;
    const QRectF left(area.left(), area.top(), width, area.height() - legend);
    const QRectF right(area.left() + width + gap, area.top(), width, area.height() - legend);

    // Turns the days into points of one measure: profit converted through euros(), stock as a
    // count of pieces.
    const auto line = [](const std::vector<ReportChartData::Day>& days, bool profit, QColor colour,
                         Qt::PenStyle style) {
        Line l{{}, std::move(colour), style};
        l.points.reserve(days.size());
        for (const ReportChartData::Day& d : days)
            l.points.emplace_back(d.day, profit ? euros(d.profit) : static_cast<double>(d.stock));
        return l;
    };
    // The save/restore pair around all the drawing returns the caller's pen, font and hints, which
    // panel and the legend change freely.
    p.save();
    panel(p, left, QStringLiteral("Scorte della catena a fine giorno (pezzi)"),
          {line(data.policy, false, palette::skyBlue, Qt::DashLine),
           line(data.player, false, palette::blue, Qt::SolidLine)},
          data, font, pt);
    panel(p, right, QStringLiteral("Profitto dal primo giorno (euro)"),
          {line(data.policy, true, palette::reddishPurple, Qt::DashLine),
           line(data.player, true, palette::black, Qt::SolidLine)},
          data, font, pt);

    // The legend, under both.
    p.setFont(small);
    // at moves right after each legend entry: an 18-point line sample, a 3-point gap, the text,
    // then 12 points before the next entry.
    qreal at = area.left();
    const qreal base = area.bottom() - metrics.descent();
    // The samples sit a third of the ascent above the baseline, near the middle of lowercase
    // letters.
    const qreal mid = base - metrics.ascent() / 3;
    const auto entry = [&](Qt::PenStyle style, const QString& text) {
        p.setPen(QPen(kText, 1.2 * pt, style));
        p.drawLine(QPointF(at, mid), QPointF(at + 18 * pt, mid));
        at += 21 * pt;
        p.setPen(kText);
        p.drawText(QPointF(at, base), text);
        at += metrics.horizontalAdvance(text) + 12 * pt;
    };
    entry(Qt::SolidLine, QStringLiteral("la tua partita"));
    entry(Qt::DashLine, QStringLiteral("la politica sulla stessa domanda"));
    if (!data.numbered.empty()) {
        p.setRenderHint(QPainter::Antialiasing);
        // The legend's sign gets number 0, so it shows no number; the numbers follow in the text.
        sign(p, QPointF(at + 4 * pt, mid), metrics.height() * 0.75, 0, small);
        at += 10 * pt;
        QStringList numbers;
        for (std::size_t i = 0; i < data.numbered.size(); ++i) numbers << QString::number(i + 1);
        p.setPen(kText);
        // Cut short where the width ends, as narrow windows have it.
        const QString text =
            QStringLiteral("%1: i rilievi più costosi, elencati qui sotto").arg(numbers.join(QStringLiteral(", ")));
        // elidedText cuts the sentence, ending it with an ellipsis, where the area's right edge is
        // reached.
        p.drawText(QPointF(at, base), metrics.elidedText(text, Qt::ElideRight, area.right() - at));
    }
    p.restore();
}

ReportChartObject::ReportChartObject(ReportChartData data, qreal heightShare, QObject* parent)
    : QObject(parent), data_(std::move(data)), heightShare_(heightShare) {}

// The object is parented to the document and so is deleted with it. The inserted character only
// marks its place and carries kChartObject as its type.
void ReportChartObject::insert(QTextCursor& cursor, ReportChartData data, qreal heightShare) {
    QTextDocument* document = cursor.document();
    new ReportChartObject(std::move(data), heightShare, document);
    QTextCharFormat f;
    f.setObjectType(kChartObject);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

// Registers the first direct child ReportChartObject found; a document without one gets no
// handler.
void ReportChartObject::attach(QTextDocument& document) {
    if (auto* object = document.findChild<ReportChartObject*>(QString(), Qt::FindDirectChildrenOnly))
        document.documentLayout()->registerHandler(kChartObject, object);
}

// Without a text width the page width is used, and without either, 600. For example, text width
// 800 and margin 4 give a width of 800 - 8 - 4 = 788 and a height of 788 × 0.3 = 236.4, with
// floors of 100 and 60.
QSizeF ReportChartObject::intrinsicSize(QTextDocument* document, int, const QTextFormat&) {
    // The text's width, less the document's margins and a hair, so that no line breaks.
    qreal width = document->textWidth();
    if (width <= 0) width = document->pageSize().width();
    if (width <= 0) width = 600;
    width -= 2 * document->documentMargin() + 4;
    return QSizeF(std::max<qreal>(width, 100), std::max<qreal>(width * heightShare_, 60));
}

// position and format are not read: the chart drawn is always this object's own data.
void ReportChartObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                                   const QTextFormat&) {
    paintReportChart(*painter, rect, data_, document->defaultFont());
}

}  // namespace fornaval::ui
