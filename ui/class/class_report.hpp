#pragma once

#include <vector>

#include <QByteArray>
#include <QDate>
#include <QString>

#include "files/class.hpp"

class QTextDocument;

namespace fornaval::ui {

// The class report: for each scenario its statistics, the ranked table, the share of the
// policy's profit, fill rate against holding cost with the policy's frontier (where it has
// been found: frontiers by demand, or null), every student's profit day by day and the
// findings the most games had; then the files that could not be read. Every text goes in
// as plain text.
void writeClassReport(QTextDocument& document, const ClassTable& table, const std::vector<PolicyFrontier>* frontiers,
                      const QString& title, const QDate& date);

// The report as the bytes of a PDF file, A4 landscape.
QByteArray classReportPdf(const ClassTable& table, const std::vector<PolicyFrontier>* frontiers, const QString& title,
                          const QDate& date);

}  // namespace fornaval::ui
