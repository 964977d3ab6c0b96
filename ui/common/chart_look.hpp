#pragma once

#include <QColor>
#include <QPen>
#include <QString>
#include <Qt>

class QChart;
class QValueAxis;
class QWidget;
class QPoint;

// What every chart of the program shares: its colours and its round axis steps.
namespace fornaval::ui {

// The colours of Okabe and Ito, which stay apart for readers with any common kind of
// colour blindness; the charts add line styles where colour alone would have to tell two
// things apart.
namespace palette {
inline const QColor black{0x00, 0x00, 0x00};
inline const QColor orange{0xE6, 0x9F, 0x00};
inline const QColor skyBlue{0x56, 0xB4, 0xE9};
inline const QColor bluishGreen{0x00, 0x9E, 0x73};
inline const QColor yellow{0xF0, 0xE4, 0x42};
inline const QColor blue{0x00, 0x72, 0xB2};
inline const QColor vermilion{0xD5, 0x5E, 0x00};
inline const QColor reddishPurple{0xCC, 0x79, 0xA7};
inline const QColor grey{0x80, 0x80, 0x80};
// The edge of the findings' warning signs, dark so that a sign shows on any colour.
inline const QColor signEdge{0x5A, 0x4A, 0x00};
}  // namespace palette

// A round step for an axis running over `range` in about `ticks` steps: 1, 2, 2,5 or 5
// times a power of ten, and never below `least`; for counts (`whole`), whole steps only.
double niceStep(double range, int ticks, double least = 1.0, bool whole = false);

// A chart as every chart of the program is set up: its title in bold, numbers in the
// Italian form, no animation, square corners, narrow margins, the legend below, each
// entry drawn as its series is (dashes tell apart what colour may not).
void setUpChart(QChart* chart, const QString& title);

// A number axis with its title, added to the chart on that side.
QValueAxis* valueAxis(QChart* chart, const QString& title, Qt::Alignment where);
// Ticks at every multiple of step.
void setTickStep(QValueAxis* axis, double step);
// A day axis from 0 to the game's last day, with ticks on round days, at most about eight.
void setDayAxis(QValueAxis* axis, int lastDay);

// A chart's line: flat ends, so that dashes keep their length, and round joins.
QPen linePen(const QColor& colour, qreal width, Qt::PenStyle style = Qt::SolidLine);

// A tooltip of plain text at a place over a widget, on one line each unless `wrap`; an
// empty text hides it.
void showChartTip(QWidget* over, const QPoint& at, const QString& text, bool wrap = false);

}  // namespace fornaval::ui
