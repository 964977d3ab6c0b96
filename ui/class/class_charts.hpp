#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <QChartView>
#include <QString>

#include "files/class.hpp"

class QBarSet;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace fornaval::ui {

// The charts of the "Classe" window, each drawing one scenario's games of a class as
// read (files/class.hpp): they place what the rows hold and work nothing out. Each keeps
// pointers into the table it was given, which must outlive it or the next setClass.

// How many games of the group reached each share of the policy's profit: a bar a bin,
// stacked from the games below the policy and those level with it or above.
class ShareHistogramChart final : public QChartView {
public:
    explicit ShareHistogramChart(QWidget* parent = nullptr);

    void setClass(const ClassTable& table, const ClassGroup& group);
    // Draws nothing and lets go of the table.
    void clear();
    const ClassHistogram& histogram() const { return histogram_; }
    // Under each bar: "90–100".
    QStringList labels() const;
    // What the tooltip of a bar says: the bin, its count and the students in it.
    QString binText(int bin) const;
    QBarSet* below() const { return below_; }
    QBarSet* above() const { return above_; }

private:
    const ClassTable* table_ = nullptr;
    ClassHistogram histogram_;
    QBarSet* below_ = nullptr;
    QBarSet* above_ = nullptr;
};

// Each student's fill rate against holding cost, beside the policy's point on the same
// demand, the best settings' point and the frontier of the settings the policy can play
// there: the trade-off between serving customers and holding stock.
class TradeOffChart final : public QChartView {
public:
    explicit TradeOffChart(QWidget* parent = nullptr);

    // frontiers: by demand (ClassTable::demands); null while they are being searched for.
    void setClass(const ClassTable& table, const ClassGroup& group, const std::vector<PolicyFrontier>* frontiers);
    // Draws nothing and lets go of the table.
    void clear();
    // The student drawn apart; the frontier is drawn on that student's demand.
    void setSelected(std::optional<std::size_t> tableRow);
    // The demand whose frontier is drawn, if any.
    std::optional<std::size_t> frontierDemand() const { return demand_; }
    // Whether the group's games met more than one demand.
    bool severalDemands() const { return severalDemands_; }

    QScatterSeries* students() const { return students_; }
    QScatterSeries* policy() const { return policy_; }
    QScatterSeries* best() const { return best_; }
    QScatterSeries* settings() const { return settings_; }
    QLineSeries* frontier() const { return frontier_; }
    // The table rows drawn at a point of one of the scatter series, in the order drawn.
    const std::vector<std::vector<std::size_t>>& rowsAt(QScatterSeries* series) const;
    // What a tooltip says of a point of a series.
    QString pointText(QScatterSeries* series, int point) const;

    // A click on a student's point.
    std::function<void(std::size_t)> studentClicked;

private:
    void redraw();

    const ClassTable* table_ = nullptr;
    const ClassGroup* group_ = nullptr;
    const std::vector<PolicyFrontier>* frontiers_ = nullptr;
    std::optional<std::size_t> selected_, demand_;
    bool severalDemands_ = false;
    QScatterSeries* settings_ = nullptr;
    QLineSeries* frontier_ = nullptr;
    QScatterSeries* students_ = nullptr;
    QScatterSeries* policy_ = nullptr;
    QScatterSeries* best_ = nullptr;
    QScatterSeries* chosen_ = nullptr;
    std::vector<std::vector<std::size_t>> studentRows_, policyRows_, bestRows_, noRows_;
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
};

// Every student's profit since the first day, day by day, with the policy's on the same
// demand; the line under the mouse is drawn apart and named.
class ProfitCurvesChart final : public QChartView {
public:
    explicit ProfitCurvesChart(QWidget* parent = nullptr);

    void setClass(const ClassTable& table, const ClassGroup& group);
    // Draws nothing and lets go of the table.
    void clear();
    void setSelected(std::optional<std::size_t> tableRow);
    // The student whose line passes nearest a point of the view, a few pixels at most away.
    std::optional<std::size_t> lineAt(const QPointF& point) const;
    // Draws that student's line apart (none with nullopt), as the mouse does.
    void highlight(std::optional<std::size_t> tableRow);
    std::optional<std::size_t> highlighted() const { return highlighted_; }
    // The point of the view where a day's profit is drawn.
    QPointF pointOf(double day, double euro) const;
    // What the tooltip says of a student's line on the day nearest to x.
    QString lineText(std::size_t tableRow, double x) const;

    int studentLines() const { return static_cast<int>(lines_.size()); }
    QLineSeries* policyLine() const { return policyLine_; }
    QLineSeries* highlightLine() const { return highlight_; }
    // Whether every game of the group has the one policy line.
    bool onePolicy() const { return onePolicy_; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void drawPolicy();

    const ClassTable* table_ = nullptr;
    const ClassGroup* group_ = nullptr;
    std::vector<std::pair<std::size_t, QLineSeries*>> lines_;
    std::optional<std::size_t> selected_, highlighted_;
    std::optional<std::size_t> longest_;  // the game with the longest policy line
    bool onePolicy_ = true;
    QLineSeries* policyLine_ = nullptr;
    QLineSeries* chosen_ = nullptr;
    QLineSeries* highlight_ = nullptr;
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
};

}  // namespace fornaval::ui
