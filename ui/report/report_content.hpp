#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QString>

#include "analysis/findings.hpp"
#include "analysis/indicators.hpp"
#include "analysis/policy.hpp"
#include "core/record.hpp"
#include "ui/common/game_info.hpp"
#include "ui/report/report_chart.hpp"

class QTextDocument;

// The end-of-game report as figures, built from the game log alone, and the three forms
// it takes: the document shown in the window and printed to PDF, and the CSV table.
namespace fornaval::ui {

// One figure: as people read it ("1.234,57") and as a spreadsheet gets it, exactly
// ("1234,5678"); both empty where the figure has no meaning (the warehouse's demand).
struct ReportFigure {
    QString shown;
    std::string exact;
};

struct ReportTable {
    QStringList columns;  // the headings of the figure columns
    struct Row {
        QString label;    // for people
        std::string key;  // for the CSV
        std::vector<ReportFigure> figures;
    };
    std::vector<Row> rows;

    const Row* row(std::string_view key) const;
};

struct ReportContent {
    QString student;
    QString scenarioTitle, scenarioCode;  // "nessuno" when there is none
    QString scenarioDescription;          // empty when there is none
    QDate date;
    int days = 0;     // days played
    int lastDay = 0;  // the last of them
    // How the days were played (see DayPlay), in figures and in words; the note says what
    // that means for the comparison when not every day was played by hand.
    int daysByHand = 0, daysBySuggestion = 0, daysAutomatic = 0;
    QString playedHow, playedNote;
    struct Parameter {
        QString label;
        std::string name;  // the field's name
        QString text;
    };
    std::vector<Parameter> parameters;  // as the first day read them
    QString parametersNote;             // when they changed during the game
    ReportTable figures;                // per node and in total
    QStringList figureNotes;            // the bullwhip ratios
    ReportTable comparison;             // the player, the policy, the best settings
    // The same three for every row of `figures`, for the page that prints them side by side.
    ReportTable comparedRows;
    std::optional<double> share;  // the player's profit, percent of the policy's
    QString verdict;              // the share in words, or why there is none
    QString bestNote;             // the best settings, or why they are not shown
    // The game's findings, costliest first, and the days the gap to the policy grew most,
    // as the analysis worked them out on the policy's game of the comparison; the note says
    // why there are none.
    GameAnalysis analysis;
    QString analysisNote;
    ReportChartData chart;  // the top findings numbered, as many as the PDF lists
};

// The findings the window lists, and those its PDF lists, costliest first.
inline constexpr std::size_t kFindingsShown = 5;
inline constexpr std::size_t kFindingsPrinted = 3;

// `comparison` is compareWithPolicy(log); `best` is absent while the search runs, or
// before it has started (`searching` says which).
// `analysis` is analyseGame(log, comparison.policyDays, comparison.failure).
ReportContent reportContent(const GameLog& log, const GameInfo& info, const PolicyComparison& comparison,
                            const GameAnalysis& analysis, const std::optional<BestPolicyOutcome>& best, bool searching,
                            const QString& student, const QDate& date);

// Replaces the document's contents with the report as the window shows it. Every text
// goes in as plain text.
void writeReport(QTextDocument& document, const ReportContent& report);
// The same for paper: everything a teacher needs of it on one page, with the chain's
// totals beside the policy's in one table, the chart and the costliest findings.
void writePrintedReport(QTextDocument& document, const ReportContent& report);

// The report as the bytes of a PDF file of one A4 page.
QByteArray reportPdf(const ReportContent& report);

}  // namespace fornaval::ui
