// Linked into a copy of the program for measuring only: the windows that need Qt Charts
// are referenced as the menu that opens them will reference them, so that the copy loads
// Qt Charts at start-up as the program will, without creating any window.

#include "ui/history/history_window.hpp"
#include "ui/report/report_window.hpp"

namespace {

fornaval::ui::GameInfo noScenario;

void openBoth(fornaval::GameContext& game) {
    delete new fornaval::ui::HistoryWindow(game, nullptr);
    delete new fornaval::ui::ReportWindow(game, noScenario, nullptr);
}

}  // namespace

// Never called; volatile so that no optimisation drops the reference.
void (*volatile fornavalOpenBoth)(fornaval::GameContext&) = openBoth;
