#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QChartView>
#include <QColor>
#include <QImage>
#include <QString>

#include "core/record.hpp"
#include "ui/common/chart_look.hpp"

class QAbstractSeries;
class QAreaSeries;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace fornaval::ui {

// One chart of the history: figures of the day records drawn day by day, as lines or as
// bars stacked one on another, the same figures of the planning policy played on the same
// demand as dashed lines that can be hidden, a day that can be marked with a vertical
// line, clicks that pick a day and a tooltip with the day's values under the mouse. Above
// the plot, in a lane of their own, signs mark the game's findings: clicked, they say so.
class DayChart final : public QChartView {
public:
    // A figure of a day: pieces, or money in ten-thousandths of a euro (by the chart's unit).
    using Figure = std::function<std::int64_t(const DayRecord&)>;

    enum class Unit { pieces, euro };
    enum class Kind {
        line,
        bar,  // one bar a day; the bars of a chart stack in their order, the first at the bottom
    };
    enum class Source { player, policy };

    struct Series {
        QString name;  // in the legend
        QColor colour;
        Kind kind = Kind::line;
        Source source = Source::player;
        Qt::PenStyle style = Qt::SolidLine;
        qreal width = 2.0;
        Figure value;
        QString longName = {};  // in the tooltip, where the colour is not there to tell; the name if empty
    };

    // A sign above the plot on a day, with a bar to the last day of a stretch.
    struct Mark {
        int day = 0;
        int lastDay = 0;
        QString tip;  // what it marks, for the tooltip
        int id = -1;  // the caller's own, handed back with a click
    };

    DayChart(const QString& title, Unit unit, std::vector<Series> series, QWidget* parent = nullptr);

    // Draws these days, and the policy's on the same demand (null or empty when there are
    // none), replacing whatever was drawn.
    void setDays(const std::vector<DayRecord>& days, const std::vector<DayRecord>* policy = nullptr);
    // The day axis runs from 0 to this day at least: the game's length.
    void setLastDay(int day);
    // Whether the policy's series are drawn and in the legend.
    void setPolicyShown(bool shown);
    bool policyShown() const { return policyShown_; }
    // The vertical line on a day; none with nullopt.
    void markDay(std::optional<int> day);
    std::optional<int> markedDay() const { return marked_; }

    // The signs above the plot, replacing those before; none with an empty list.
    void setMarks(std::vector<Mark> marks);
    const std::vector<Mark>& marks() const { return marks_; }
    // The mark whose sign or bar lies under a point of the view (the first of those
    // nearest), while the signs are shown.
    std::optional<int> markAt(const QPointF& point) const;
    // The point of the view where a mark's sign is drawn.
    QPointF markPoint(int i) const;
    // Whether there are signs to draw, and a lane above the plot for them.
    bool marksShown() const;

    // The day value under a point of the view (in its coordinates), if the point is on the
    // plot area.
    std::optional<double> dayAt(const QPointF& point) const;
    // The point of the view where a day's figure is drawn.
    QPointF pointOf(double day, double value) const;
    // What the tooltip says of the day nearest to x: the day and every figure shown on it;
    // empty when no day has been drawn.
    QString valuesAt(double x) const;

    // The chart as it is on the screen, at the screen's pixel density.
    QImage image();

    QString title() const;
    int seriesCount() const { return static_cast<int>(specs_.size()); }
    const Series& spec(int i) const { return specs_[static_cast<std::size_t>(i)]; }
    // The series as drawn: a line series for a line, the area of a bar.
    QAbstractSeries* drawn(int i) const { return drawn_[static_cast<std::size_t>(i)]; }
    // The figures of a series as set, day by day: (day, figure in the chart's unit).
    QList<QPointF> values(int i) const;
    QValueAxis* dayAxis() const { return x_; }
    QValueAxis* valueAxis() const { return y_; }

    // A left click on the plot area, with the day value under it.
    std::function<void(double)> clicked;
    // A left click on a mark's sign or bar instead, with the mark's index.
    std::function<void(int)> markClicked;
    // "Salva come PNG..." from the context menu.
    std::function<void()> saveRequested;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Data {
        std::vector<int> days;
        std::vector<std::int64_t> raw;
    };

    double scaled(std::int64_t raw) const;
    QString figureText(std::int64_t raw) const;
    void redraw();
    void fitAxes();
    void placeMarker();
    void placeMarks();
    void showSeries(int i);
    QString marksAt(const QPointF& point) const;

    Unit unit_;
    std::vector<Series> specs_;
    std::vector<Data> data_;
    std::vector<QAbstractSeries*> drawn_;
    std::vector<QLineSeries*> upper_, lower_;  // a bar's bounds, null for a line
    std::vector<bool> hidden_;                 // by a click on the legend
    QLineSeries* marker_ = nullptr;
    QScatterSeries* signs_ = nullptr;
    QAreaSeries* lane_ = nullptr;
    QLineSeries *laneTop_ = nullptr, *laneBottom_ = nullptr;
    std::vector<Mark> marks_;
    double laneY_ = 0.0, laneHalf_ = 0.0;  // the lane's middle and half its height, in values
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
    std::optional<int> marked_;
    int lastDay_ = 0;
    int plotHeight_ = 0;
    bool policyShown_ = true;
    bool hasPolicy_ = false;
};

}  // namespace fornaval::ui
