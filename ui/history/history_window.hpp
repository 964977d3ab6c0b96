#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "analysis/findings.hpp"
#include "core/context.hpp"

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTableView;

namespace fornaval::ui {

class DayChart;
class DayLogModel;

// "Storico": the game's days so far, as charts and as a table, kept up to date as the
// days are played, with the planning policy played on the same demand beside the
// player's lines and the game's findings marked above them. The days it hears of are
// drawn a few times a second at most, so that an automatic run is not slowed down by the
// charts. Narrow, beside the board on a small screen, it puts the table in a tab of its
// own; wide, under the charts.
class HistoryWindow final : public QWidget {
public:
    // The charts, tab by tab: the overview, the stocks, the shops' sales, costs and profit.
    enum Chart {
        Stock,
        Demand,
        Profit,
        WarehouseStock,
        Shop1Stock,
        Shop2Stock,
        Shop3Stock,
        Shop1Sales,
        Shop2Sales,
        Shop3Sales,
        Costs,
        Money,
        ChartCount
    };
    enum Tab { OverviewTab, StockTab, SalesTab, MoneyTab, TableTab };
    // The shortest time between two redraws, in milliseconds, unless set otherwise.
    static constexpr int kRedrawInterval = 250;
    // Narrower than this, the window takes its compact layout.
    static constexpr int kCompactWidth = 600;

    HistoryWindow(GameContext& game, QWidget* owner);
    ~HistoryWindow() override;

    DayChart* chart(int which) const { return charts_[static_cast<std::size_t>(which)]; }
    QTabWidget* tabs() const { return tabs_; }
    QTableView* table() const { return table_; }
    DayLogModel& model() const { return *model_; }
    QComboBox* pointChoice() const { return point_; }
    QCheckBox* policyChoice() const { return policy_; }
    bool compact() const { return compact_; }
    // The tab that holds a chart.
    static Tab tabOf(int which);

    // The day marked on the charts and selected in the table; none with nullopt.
    std::optional<int> selectedDay() const { return selected_; }
    void selectDay(std::optional<int> day);

    // The game's findings as the charts mark them, worked out with the policy's game on
    // the same demand whether or not its lines are shown.
    const GameAnalysis& analysis() const { return analysis_; }
    // The charts that mark a finding, by its rank among the findings: its stock point's,
    // and the overview's for the costliest.
    static std::vector<int> chartsOf(const Finding& f, std::size_t rank);
    static constexpr std::size_t kOverviewMarks = 10;
    // The most lines the text below the charts takes before it scrolls.
    static constexpr int kDayTextLines = 6;
    // Chooses the finding's first day, shows its stock point's columns in the table and
    // says below the charts what happened and what the policy did (a click on its mark).
    void selectFinding(std::size_t index);
    std::optional<std::size_t> selectedFinding() const { return finding_; }
    // What the line below the charts says.
    QString dayText() const;

    // Draws the days heard of so far now, instead of at the next tick.
    void flush();
    // Days heard of and not drawn yet.
    int pendingDays() const { return static_cast<int>(pending_.size()); }
    // How many times the window has drawn what it heard of.
    int redraws() const { return redraws_; }
    void setRedrawInterval(int ms) { interval_ = ms; }

    // The policy's days on the same demand, as of the last redraw.
    const std::vector<DayRecord>& policyDays() const { return policyDays_; }

    // Writes a chart as a PNG image, as it is on the screen (its tab is brought to the
    // front). Raises a fornaval::Error naming the file when it cannot be written.
    void saveChartPng(int which, const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void newGame(const GameLog& log);
    void dayRecorded(const DayRecord& day);

    void schedule();
    void redrawCharts();
    void bringUpToDate(int which);
    void updatePolicy();
    void showPolicy(bool shown);
    void fitLayout();
    void fitTableColumns();
    void showDayCount();
    void fitDayText();
    // The line below the charts, line by line: the headings of findings are marked.
    std::vector<std::pair<QString, bool>> dayLines() const;
    void askAndSave(int which);
    int gameLength() const;

    GameContext& game_;
    DayLogModel* model_;
    QTabWidget* tabs_;
    QSplitter* split_;
    QWidget* tablePage_;
    QTableView* table_;
    QComboBox* point_;
    QCheckBox* policy_;
    QLabel* dayLabel_;
    QScrollArea* dayScroll_;
    std::array<DayChart*, ChartCount> charts_{};
    std::array<bool, ChartCount> stale_{};  // to redraw when its tab is next shown
    std::vector<DayRecord> pending_;
    std::vector<DayRecord> policyDays_;
    std::uint64_t gameNumber_ = 0;  // counts the new games heard of
    std::uint64_t policyGame_ = 0;  // the game and its length the policy was played for
    std::size_t policyLength_ = 0;
    GameAnalysis analysis_;
    std::optional<int> selected_;
    std::optional<std::size_t> finding_;
    QTimer tick_;
    QElapsedTimer sinceRedraw_;
    int redraws_ = 0;
    int interval_ = kRedrawInterval;
    bool selecting_ = false;
    bool compact_ = false;
    bool laidOut_ = false;
    qreal legendPoints_ = 9;  // the legends' own size, for the wide layout
    Subscription newGames_, days_;
};

}  // namespace fornaval::ui
