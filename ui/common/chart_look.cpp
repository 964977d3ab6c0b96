#include "ui/common/chart_look.hpp"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QFont>
#include <QLegend>
#include <QLocale>
#include <QMargins>
#include <QValueAxis>

namespace fornaval::ui {

double niceStep(double range, int ticks, double least, bool whole) {
    const double rough = range / std::max(ticks, 1);
    if (!(rough > 0.0)) return least;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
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

void setDayAxis(QValueAxis* axis, int lastDay) {
    axis->setRange(0.0, lastDay);
    int step = 1;
    for (const int nice : {1, 2, 5, 10, 20, 25, 50, 100, 200, 500, 1000}) {
        step = nice;
        if (lastDay / nice <= 8) break;
    }
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0.0);
    axis->setTickInterval(step);
}

}  // namespace fornaval::ui
