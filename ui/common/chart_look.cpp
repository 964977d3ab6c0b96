/*
 * Shared set-up for the program's charts: round axis steps, the common chart look, number axes
 * with dynamic ticks, line pens and plain-text tooltips. setUpChart prepares a chart, valueAxis
 * then adds axes to it, and setTickStep or setDayAxis places their ticks.
 */
#include "ui/common/chart_look.hpp"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QFont>
#include <QLegend>
#include <QLocale>
#include <QMargins>
#include <QToolTip>
#include <QValueAxis>

namespace fornaval::ui {

double niceStep(double range, int ticks, double least, bool whole) {
    // Example: range 9 over 4 ticks gives rough 2.25 and magnitude 1; 2.5 is taken, or 5 when
    // whole, since 2.5 is not a whole step.
    const double rough = range / std::max(ticks, 1);
    // A zero, negative or NaN range has no step of its own, so the least allowed step is returned.
    if (!(rough > 0.0)) return least;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    // Used when no candidate reaches rough: range 37 over 5 ticks gives rough 7.4, and the step
    // becomes 10.
    double step = 10 * magnitude;
    for (const double nice : {1.0, 2.0, 2.5, 5.0}) {
        const double candidate = nice * magnitude;
        if (whole && candidate != std::floor(candidate)) continue;
        if (candidate >= rough) {
            step = candidate;
            break;
        }
    }
    return std::max(step, least);
}

void setUpChart(QChart* chart, const QString& title) {
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    chart->setLocalizeNumbers(true);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Each entry drawn as its series is: dashes tell apart what colour may not.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
}

QValueAxis* valueAxis(QChart* chart, const QString& title, Qt::Alignment where) {
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(title);
    // With numbers in the Italian form, Qt Charts 6.4 draws no label for "%d".
    axis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axis, where);
    return axis;
}

void setTickStep(QValueAxis* axis, double step) {
    axis->setTickType(QValueAxis::TicksDynamic);
    // Anchored at 0, so the ticks fall on multiples of the step whatever the axis range.
    axis->setTickAnchor(0.0);
    axis->setTickInterval(step);
}

void setDayAxis(QValueAxis* axis, int lastDay) {
    axis->setRange(0.0, lastDay);
    int step = 1;
    // The first step giving at most eight intervals wins: lastDay 60 skips 1, 2 and 5 (12
    // intervals) and takes 10 (6). Beyond 8000 days the step stays 1000, with more ticks.
    for (const int nice : {1, 2, 5, 10, 20, 25, 50, 100, 200, 500, 1000}) {
        step = nice;
        if (lastDay / nice <= 8) break;
    }
    setTickStep(axis, step);
}

QPen linePen(const QColor& colour, qreal width, Qt::PenStyle style) {
    QPen p(colour, width, style);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

void showChartTip(QWidget* over, const QPoint& at, const QString& text, bool wrap) {
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // The text is escaped and wrapped in a paragraph whose white-space style keeps its spaces and
    // line breaks as typed.
    QToolTip::showText(at,
                       (wrap ? QStringLiteral("<p style=\"white-space:pre-wrap\">")
                             : QStringLiteral("<p style=\"white-space:pre\">")) +
                           text.toHtmlEscaped() + QStringLiteral("</p>"),
                       over);
}

}  // namespace fornaval::ui
