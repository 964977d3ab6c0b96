#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "core/context.hpp"

class QLabel;
class QTabWidget;
class QTableView;

namespace fornaval::ui {

class DayChart;
class DayLogModel;

// "Storico": the game's days so far, as charts and as a table, kept up to date as the
// days are played. The days it hears of are drawn a few times a second at most, so that
// an automatic run is not slowed down by the charts.
class HistoryWindow final : public QWidget {
public:
    // The charts, tab by tab.
    enum Chart { WarehouseStock, ShopStock, Shop1Sales, Shop2Sales, Shop3Sales, Money, ChartCount };
    // The shortest time between two redraws, in milliseconds, unless set otherwise.
    static constexpr int kRedrawInterval = 250;

    HistoryWindow(GameContext& game, QWidget* owner);
    ~HistoryWindow() override;

    DayChart* chart(int which) const { return charts_[static_cast<std::size_t>(which)]; }
    QTabWidget* tabs() const { return tabs_; }
    QTableView* table() const { return table_; }
    DayLogModel& model() const { return *model_; }

    // The day marked on the charts and selected in the table; none with nullopt.
    std::optional<int> selectedDay() const { return selected_; }
    void selectDay(std::optional<int> day);

    // Draws the days heard of so far now, instead of at the next tick.
    void flush();
    // Days heard of and not drawn yet.
    int pendingDays() const { return static_cast<int>(pending_.size()); }
    // How many times the window has drawn what it heard of.
    int redraws() const { return redraws_; }
    void setRedrawInterval(int ms) { interval_ = ms; }

    // Writes a chart as a PNG image, as it is on the screen (its tab is brought to the
    // front). Raises a fornaval::Error naming the file when it cannot be written.
    void saveChartPng(int which, const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void newGame(const GameLog& log);
    void dayRecorded(const DayRecord& day);

    void schedule();
    void redrawCharts();
    void bringUpToDate(int which);
    void showDayCount();
    void placeBesideOwner();
    void askAndSave(int which);
    int tabOf(int which) const;

    GameContext& game_;
    DayLogModel* model_;
    QTabWidget* tabs_;
    QTableView* table_;
    QLabel* dayLabel_;
    std::array<DayChart*, ChartCount> charts_{};
    std::array<bool, ChartCount> stale_{};  // to redraw when its tab is next shown
    std::vector<DayRecord> pending_;
    std::optional<int> selected_;
    QTimer tick_;
    QElapsedTimer sinceRedraw_;
    int redraws_ = 0;
    int interval_ = kRedrawInterval;
    bool selecting_ = false;
    bool placed_ = false;
    Subscription newGames_, days_;
};

}  // namespace fornaval::ui
