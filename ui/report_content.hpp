#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QString>

#include "analysis/indicators.hpp"
#include "analysis/policy.hpp"
#include "core/record.hpp"
#include "ui/game_info.hpp"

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
    std::optional<double> share;        // the player's profit, percent of the policy's
    QString verdict;                    // the share in words, or why there is none
    QString bestNote;                   // the best settings, or why they are not shown
};

// `comparison` is compareWithPolicy(log); `best` is absent while the search runs, or
// before it has started (`searching` says which).
ReportContent reportContent(const GameLog& log, const GameInfo& info, const PolicyComparison& comparison,
                            const std::optional<BestPolicyOutcome>& best, bool searching, const QString& student,
                            const QDate& date);

// Replaces the document's contents with the report. Every text goes in as plain text.
void writeReport(QTextDocument& document, const ReportContent& report);

// The report as the bytes of a PDF file, A4.
QByteArray reportPdf(const ReportContent& report);

}  // namespace fornaval::ui
