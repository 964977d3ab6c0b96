#pragma once

#include <QString>
#include <QWidget>

#include "core/context.hpp"
#include "ui/game_info.hpp"

namespace fornaval::ui {

// "Pagella": the end-of-game report, beside the planning policy played on the same
// demand; printable to PDF and exportable as CSV.
class ReportWindow final : public QWidget {
public:
    ReportWindow(GameContext& game, const GameInfo& info, QWidget* owner);
    ~ReportWindow() override;

    // Each raises a fornaval::Error naming the file when it cannot be written.
    void exportPdf(const QString& path);
    void exportCsv(const QString& path);

private:
    GameContext& game_;
    const GameInfo& info_;
};

}  // namespace fornaval::ui
