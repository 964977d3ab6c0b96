#include "ui/history_window.hpp"

namespace fornaval::ui {

HistoryWindow::HistoryWindow(GameContext& game, QWidget* owner) : QWidget(owner, Qt::Window), game_(game) {
    setWindowTitle(QStringLiteral("Storico e grafici"));
}

HistoryWindow::~HistoryWindow() = default;

}  // namespace fornaval::ui
