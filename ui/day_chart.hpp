#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QChartView>
#include <QColor>
#include <QImage>
#include <QString>

#include "core/record.hpp"

class QAreaSeries;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace fornaval::ui {

// The colours of Okabe and Ito, which stay apart for readers with any common kind of
// colour blindness; the charts add line styles and markers where colour alone would
// have to tell two things apart.
namespace palette {
inline const QColor black{0x00, 0x00, 0x00};
inline const QColor orange{0xE6, 0x9F, 0x00};
inline const QColor skyBlue{0x56, 0xB4, 0xE9};
inline const QColor bluishGreen{0x00, 0x9E, 0x73};
inline const QColor yellow{0xF0, 0xE4, 0x42};
inline const QColor blue{0x00, 0x72, 0xB2};
inline const QColor vermilion{0xD5, 0x5E, 0x00};
inline const QColor reddishPurple{0xCC, 0x79, 0xA7};
}  // namespace palette

// One chart of the history: figures of the day records drawn day by day, a day that can
// be marked with a vertical line, and clicks that pick a day.
class DayChart final : public QChartView {
public:
    using Figure = std::function<double(const DayRecord&)>;

    struct Line {
        QString name;
        QColor colour;
        Qt::PenStyle style = Qt::SolidLine;
        qreal width = 2.0;
        Figure value;
    };

    // The stretch between two figures filled in a colour, with a marker on every day the
    // upper one is above the lower one: for the sales lost between demand and sales.
    struct Gap {
        QString name;
        QString markerName;
        QColor colour;
        Figure upper, lower;
    };

    DayChart(const QString& title, const QString& unit, std::vector<Line> lines, std::optional<Gap> gap,
             QWidget* parent = nullptr);

    // Draws these days, replacing whatever was drawn.
    void setDays(const std::vector<DayRecord>& days);
    // The vertical line on a day; none with nullopt.
    void markDay(std::optional<int> day);
    std::optional<int> markedDay() const { return marked_; }

    // The day value under a point of the view (in its coordinates), if the point is on the
    // plot area.
    std::optional<double> dayAt(const QPointF& point) const;
    // The point of the view where a day's figure of a line is drawn.
    QPointF pointOf(double day, double value) const;

    // The chart as it is on the screen, at the screen's pixel density.
    QImage image();

    QString title() const;
    QLineSeries* line(int i) const { return lines_[static_cast<std::size_t>(i)]; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    QScatterSeries* gapMarkers() const { return gapMarkers_; }
    QValueAxis* valueAxis() const { return y_; }

    // A left click on the plot area, with the day value under it.
    std::function<void(double)> clicked;
    // "Salva come PNG..." from the context menu.
    std::function<void()> saveRequested;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void fitAxes();
    void placeMarker();

    std::vector<Line> specs_;
    std::optional<Gap> gapSpec_;
    std::vector<QLineSeries*> lines_;
    QAreaSeries* area_ = nullptr;
    QLineSeries* upper_ = nullptr;
    QLineSeries* lower_ = nullptr;
    QScatterSeries* gapMarkers_ = nullptr;
    QLineSeries* marker_ = nullptr;
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
    std::optional<int> marked_;
    bool hasDays_ = false;
};

}  // namespace fornaval::ui
