#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "files/class.hpp"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QSplitter;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace fornaval::ui {

class ClassTableModel;
class ShareHistogramChart;
class TradeOffChart;
class ProfitCurvesChart;
class StudentGame;

// "Classe": the debrief of a class, the saved games of a folder or a zip archive, read and
// replayed as `fornaval-sim classe` reads them (files/class.hpp), scenario by scenario:
// the ranked table, the shares of the policy's profit, fill rate against holding cost with
// the policy's frontier, every student's profit day by day, the findings the most games
// had, the files that could not be read. It presents what the class reading gives; it
// works nothing out. The games are read on threads of their own, the window responsive
// meanwhile; a student's game opens read-only, apart from the game on the board.
class ClassWindow final : public QWidget {
public:
    enum Tab { HistogramTab, TradeOffTab, CurvesTab, FindingsTab, BrokenTab };

    explicit ClassWindow(QWidget* owner);
    ~ClassWindow() override;

    // Reads the class at these paths (folders, zip archives, saved games) in place of the
    // one shown.
    void open(const QStringList& paths);
    const QStringList& paths() const { return paths_; }
    // Games still being read, and the policy's frontiers still being searched for.
    bool reading() const;
    bool searching() const;

    // Null until the class has been read; the frontiers, by demand, until they are found.
    const ClassTable* table() const { return table_.get(); }
    const std::vector<PolicyFrontier>* frontiers() const { return frontiersFound_ ? &frontiers_ : nullptr; }
    // Why nothing could be read at all, if so.
    const QString& failure() const { return failure_; }

    // The scenario shown, as an index in ClassTable::groups; -1 for none.
    int group() const { return group_; }
    void setGroup(int group);
    // The game chosen in the table, as a row of ClassTable::rows.
    std::optional<std::size_t> selectedRow() const;
    void selectRow(std::size_t tableRow);

    // Opens a game of the class read-only and shows its board; null, once said in a box,
    // when it does not open.
    StudentGame* openStudent(std::size_t tableRow);
    const std::vector<std::unique_ptr<StudentGame>>& students() const { return students_; }

    // Each raises a fornaval::Error naming the file when it cannot be written. The CSV is
    // that of `fornaval-sim classe --csv`.
    void exportCsv(const QString& path) const;
    void exportPdf(const QString& path) const;
    // The file an export goes to, or an empty text when the user cancels. A file dialog by
    // default; tests put their own paths here.
    std::function<QString(bool pdf)> chooseExport;

    QComboBox* scenarioChoice() const { return scenario_; }
    QTableView* tableView() const { return view_; }
    ClassTableModel& model() const { return *model_; }
    QSortFilterProxyModel& sorted() const { return *sorted_; }
    QTabWidget* tabs() const { return tabs_; }
    ShareHistogramChart* histogram() const { return histogram_; }
    TradeOffChart* tradeOff() const { return tradeOff_; }
    ProfitCurvesChart* curves() const { return curves_; }
    QTableWidget* findings() const { return findings_; }
    QTableWidget* broken() const { return broken_; }
    QLabel* summary() const { return summary_; }
    QLabel* notice() const { return notice_; }
    QLabel* tradeOffNote() const { return tradeOffNote_; }
    QProgressBar* progress() const { return progress_; }

private:
    struct Reading;

    void stopReading();
    void classRead(std::uint64_t id);
    void frontiersFound(std::uint64_t id);
    void showProgress();
    void showGroup();
    void selectionChanged();
    void showTradeOffNote();
    void exportAsked(bool pdf);
    QString askForExport(bool pdf);
    void showStudentWindow(int which);
    void letGo(StudentGame* game);

    QStringList paths_;
    std::unique_ptr<Reading> reading_;
    std::uint64_t readings_ = 0;
    std::vector<ClassSource> sources_;
    std::shared_ptr<const ClassTable> table_;
    std::vector<PolicyFrontier> frontiers_;
    bool frontiersFound_ = false;
    QString failure_;
    int group_ = -1;
    std::vector<std::unique_ptr<StudentGame>> students_;
    QString lastFolder_;

    QComboBox* scenario_;
    QPushButton* openGame_;
    QPushButton* openHistory_;
    QPushButton* openReport_;
    QPushButton* csv_;
    QPushButton* pdf_;
    QLabel* summary_;
    QLabel* notice_;
    QProgressBar* progress_;
    QLabel* progressText_;
    QSplitter* split_;
    QTableView* view_;
    ClassTableModel* model_;
    QSortFilterProxyModel* sorted_;
    QTabWidget* tabs_;
    ShareHistogramChart* histogram_;
    TradeOffChart* tradeOff_;
    QLabel* tradeOffNote_;
    ProfitCurvesChart* curves_;
    QTableWidget* findings_;
    QTableWidget* broken_;
    QTimer poll_;
};

// The class to open, chosen with Qt's file dialog in Italian: a zip archive or a saved game
// as a file, a folder with "Usa questa cartella" once in it. Empty when cancelled.
QString chooseClassPath(QWidget* parent, const QString& folder);

}  // namespace fornaval::ui
