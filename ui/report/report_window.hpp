#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <QDate>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "core/context.hpp"
#include "ui/common/game_info.hpp"
#include "ui/report/report_content.hpp"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace fornaval::ui {

// "Pagella": the end-of-game report, beside the planning policy played on the same
// demand, with the game's costliest findings; printable to a one-page PDF and exportable
// as CSV. Its figures come from the game log;
// they are worked out again when the window is shown and when the game changes while
// it is open. The best settings of the policy are searched for on a thread of their
// own, so that the window stays responsive meanwhile.
class ReportWindow final : public QWidget {
public:
    // The scenario is read again at every refresh, so it must outlive the window.
    ReportWindow(GameContext& game, const GameInfo& info, QWidget* owner);
    ReportWindow(GameContext& game, const GameInfo&& info, QWidget* owner) = delete;
    ~ReportWindow() override;

    // Each raises a fornaval::Error naming the file when it cannot be written. Both
    // bring the figures up to date first, and wait for a search under way.
    void exportPdf(const QString& path);
    void exportCsv(const QString& path);

    // Works the figures out again from the log now, and starts the search for the best
    // settings. Raises a fornaval::Error when the figures overflow.
    void refresh();
    const ReportContent& content() const { return content_; }
    QLineEdit* studentName() const { return student_; }
    // Puts a name in the field, as an opened game brings it: not as typed.
    void setStudent(const QString& name);
    // Hears the name as the user types it.
    std::function<void(const QString&)> studentEdited;
    // The file names the export dialogs suggest: the student's name in them.
    QString suggestedFile(bool pdf) const;
    QTextBrowser* page() const { return page_; }
    // The date on the report: today unless set.
    void setDate(const QDate& date);

    bool searching() const { return search_ != nullptr; }
    // Blocks until the search under way, if any, has ended and its result is shown.
    void waitForSearch();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Search;

    void changed();
    void refreshShown();
    void startSearch();
    void searchEnded();
    void rebuild();
    void exportAsked(bool pdf);

    GameContext& game_;
    const GameInfo& info_;
    QLineEdit* student_;
    QTextBrowser* page_;
    QLabel* status_;
    QDate date_;
    bool dirty_ = true;
    QTimer later_;  // one refresh for a burst of changes
    QTimer typed_;  // one new page for a burst of keys

    GameLog shown_;  // the log as the figures were worked out from it
    PolicyComparison comparison_;
    GameAnalysis analysis_;
    std::optional<BestPolicyOutcome> best_;
    std::uint64_t generation_ = 0;  // counts the refreshes: a search of an older one is stale
    std::unique_ptr<Search> search_;
    std::uint64_t searches_ = 0;  // searches started, to tell the last one's answer from an older one's
    ReportContent content_;
    Subscription newGames_, days_;
};

}  // namespace fornaval::ui
