/*
 * Creates the report as its own top-level window titled "Pagella", holding references to the game
 * context and game information it is given.
 */
#include "ui/report_window.hpp"

namespace fornaval::ui {

ReportWindow::ReportWindow(GameContext& game, const GameInfo& info, QWidget* owner)
    : QWidget(owner, Qt::Window), game_(game), info_(info) {
    setWindowTitle(QStringLiteral("Pagella"));
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::exportPdf(const QString&) {}

void ReportWindow::exportCsv(const QString&) {}

}  // namespace fornaval::ui
