/*
 * Draws chosen figures of day records as line series in a Qt Charts view, with an optional filled
 * gap between two figures and triangle markers on the days the upper one exceeds the lower, plus a
 * dashed vertical line for a marked day. The constructor creates the axes and every series once.
 * After that, setDays and markDay only replace points, and each change ends with fitAxes, then
 * placeMarker. The marker line spans the y axis's current range, so it has to be placed after the
 * axes are refitted. Left clicks and the context menu reach the owner through the clicked and
 * saveRequested callbacks.
 */
#include "ui/day_chart.hpp"

#include <algorithm>
#include <cmath>

#include <QAreaSeries>
#include <QContextMenuEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QValueAxis>

namespace fornaval::ui {

namespace {

// Flat caps stop a line at its first and last day instead of reaching past them; round joins
// smooth the bends between days.
QPen pen(const QColor& colour, qreal width, Qt::PenStyle style) {
    QPen p(colour, width, style);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

}  // namespace

DayChart::DayChart(const QString& title, const QString& unit, std::vector<Line> lines, std::optional<Gap> gap,
                   QWidget* parent)
    // Given its chart from the start: a view made without one makes a chart of its own,
    // and one replaced later is only deleted by an event loop that may never come.
    : QChartView(new QChart, parent), specs_(std::move(lines)), gapSpec_(std::move(gap)) {
    QChart* chart = this->chart();
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    chart->setLocalizeNumbers(true);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Each entry drawn as its series is: dashes and markers tell apart what colour may not.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    setRenderHint(QPainter::Antialiasing);
    setToolTip(
        QStringLiteral("Clic: sceglie il giorno più vicino. Clic sulla legenda: nasconde o mostra una serie. "
                       "Tasto destro: salva il grafico come PNG."));

    // Both axes are parented to the chart and shared by every series through attach below.
    x_ = new QValueAxis(chart);
    x_->setTitleText(QStringLiteral("giorno"));
    // With numbers in the Italian form, Qt Charts 6.4 draws no label for "%d".
    x_->setLabelFormat(QStringLiteral("%.0f"));
    y_ = new QValueAxis(chart);
    y_->setTitleText(unit);
    y_->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x_, Qt::AlignBottom);
    chart->addAxis(y_, Qt::AlignLeft);

    // A series has to be in the chart before an axis can be attached to it, hence addSeries comes
    // first.
    const auto attach = [&](QAbstractSeries* s) {
        chart->addSeries(s);
        s->attachAxis(x_);
        s->attachAxis(y_);
    };
    // The gap goes first, under the lines that bound it.
    if (gapSpec_) {
        // upper_ and lower_ are never added to the chart themselves, so they draw no line of their
        // own. They only bound area_, and fitAxes reads their points directly.
        upper_ = new QLineSeries(chart);
        lower_ = new QLineSeries(chart);
        area_ = new QAreaSeries(upper_, lower_);
        area_->setName(gapSpec_->name);
        QColor fill = gapSpec_->colour;
        // A partly transparent fill, so the grid behind the gap stays visible.
        fill.setAlpha(150);
        area_->setBrush(fill);
        area_->setPen(QPen(gapSpec_->colour, 1.0));
        attach(area_);
    }
    // lines_[i] is built from specs_[i], and setDays relies on the two vectors keeping the same
    // order.
    for (const Line& l : specs_) {
        auto* s = new QLineSeries;
        s->setName(l.name);
        s->setPen(pen(l.colour, l.width, l.style));
        attach(s);
        lines_.push_back(s);
    }
    // Added after the lines, so the triangles are drawn on top of them.
    if (gapSpec_) {
        gapMarkers_ = new QScatterSeries;
        gapMarkers_->setName(gapSpec_->markerName);
        gapMarkers_->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
        gapMarkers_->setMarkerSize(9);
        gapMarkers_->setColor(gapSpec_->colour);
        gapMarkers_->setBorderColor(gapSpec_->colour.darker(200));
        attach(gapMarkers_);
    }
    // Added last so it lies over everything. Being attached to both axes, it is also the reference
    // series for dayAt and pointOf, even while it holds no points.
    marker_ = new QLineSeries;
    marker_->setName(QStringLiteral("giorno scelto"));
    marker_->setPen(pen(QColor(0x44, 0x44, 0x44), 1.5, Qt::DashDotLine));
    attach(marker_);

    // A click on a legend entry hides or shows its series; the entry stays, dimmed.
    for (QLegendMarker* m : chart->legend()->markers()) {
        // The marked day gets no legend entry and cannot be toggled.
        if (m->series() == marker_) {
            m->setVisible(false);
            continue;
        }
        // With shapes taken from the series, the gap's entry would look like a line, so it is
        // forced to a filled square.
        if (m->series() == area_) m->setShape(QLegend::MarkerShapeRectangle);
        // Qt hides a legend entry together with its series, so the entry is shown again and only
        // its label is dimmed, to 40%. The axes are refitted to the series still visible, and the
        // marker is stretched to the new y range.
        connect(m, &QLegendMarker::clicked, this, [this, m] {
            QAbstractSeries* s = m->series();
            s->setVisible(!s->isVisible());
            m->setVisible(true);
            QColor label = m->labelBrush().color();
            label.setAlphaF(s->isVisible() ? 1.0 : 0.4);
            m->setLabelBrush(label);
            fitAxes();
            placeMarker();
        });
    }
    // With no days yet, this gives an x range of 0 to 10 and a y range of 0 to 4.5, before nice
    // numbers.
    fitAxes();
}

void DayChart::setDays(const std::vector<DayRecord>& days) {
    hasDays_ = !days.empty();
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(days.size()));
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        points.clear();
        for (const DayRecord& d : days) points.append(QPointF(d.day, specs_[i].value(d)));
        lines_[i]->replace(points);
    }
    if (gapSpec_) {
        QList<QPointF> upper, lower, lost;
        upper.reserve(static_cast<qsizetype>(days.size()));
        lower.reserve(static_cast<qsizetype>(days.size()));
        for (const DayRecord& d : days) {
            const double u = gapSpec_->upper(d), l = gapSpec_->lower(d);
            upper.append(QPointF(d.day, u));
            lower.append(QPointF(d.day, l));
            // A triangle sits at the upper figure only on days with a loss. For example, demand 12
            // and sales 9 on day 7 give a marker at (7, 12); days where the figures are equal get
            // none.
            if (u > l) lost.append(QPointF(d.day, u));
        }
        upper_->replace(upper);
        lower_->replace(lower);
        gapMarkers_->replace(lost);
    }
    fitAxes();
    placeMarker();
}

void DayChart::markDay(std::optional<int> day) {
    marked_ = day;
    placeMarker();
}

// Only visible series count. Because low, high and lastDay start at 0, zero is always on the y
// axis and the x axis always starts at day 0.
void DayChart::fitAxes() {
    double lastDay = 0.0;
    double low = 0.0, high = 0.0;
    const auto take = [&](const QList<QPointF>& points) {
        for (const QPointF& p : points) {
            lastDay = std::max(lastDay, p.x());
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    };
    for (QLineSeries* s : lines_)
        if (s->isVisible()) take(s->points());
    if (area_ && area_->isVisible()) {
        take(upper_->points());
        take(lower_->points());
    }
    x_->setRange(0.0, std::max(10.0, lastDay));
    x_->applyNiceNumbers();
    // Whole numbers on the axis even for a flat line of pieces, and room above the
    // highest point for its marker.
    if (high - low < 4.0) high = low + 4.0;
    // For example, points between 3 and 5 give low 0 and high 5. The span of 5 is at least 4, so
    // high becomes 5 + max(0.5, 0.25) = 5.5. A flat line at 0 gives high 4, then 4.5.
    high += std::max(0.5, 0.05 * (high - low));
    y_->setRange(low, high);
    y_->applyNiceNumbers();
}

void DayChart::placeMarker() {
    if (!marked_) {
        marker_->clear();
        return;
    }
    const double d = *marked_;
    // The line runs from the axis's minimum to its maximum after applyNiceNumbers, so it always
    // spans the whole plot height.
    marker_->replace(QList<QPointF>{QPointF(d, y_->min()), QPointF(d, y_->max())});
}

std::optional<double> DayChart::dayAt(const QPointF& point) const {
    // Converts view coordinates to scene coordinates, then to chart coordinates; a point outside
    // the plot area gives no day. The x value is continuous, not rounded to a day.
    const QPointF inChart = chart()->mapFromScene(mapToScene(point.toPoint()));
    if (!chart()->plotArea().contains(inChart)) return std::nullopt;
    return chart()->mapToValue(inChart, marker_).x();
}

QPointF DayChart::pointOf(double day, double value) const {
    // The reverse of dayAt: from values to chart, scene, then view coordinates.
    const QPointF inChart = chart()->mapToPosition(QPointF(day, value), marker_);
    return mapFromScene(chart()->mapToScene(inChart));
}

QImage DayChart::image() { return grab().toImage(); }

QString DayChart::title() const { return chart()->title(); }

void DayChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && clicked)
        if (const std::optional<double> day = dayAt(event->position())) clicked(*day);
    QChartView::mousePressEvent(event);
}

void DayChart::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("Salva il grafico come PNG\u2026"));
    // exec returns null when the menu is dismissed, so only choosing the action calls
    // saveRequested.
    if (menu.exec(event->globalPos()) == save && saveRequested) saveRequested();
}

}  // namespace fornaval::ui
