#pragma once

#include <QWidget>

#include "core/context.hpp"

namespace fornaval::ui {

// "Storico": the game's days so far, as charts and as a table, kept up to date as the
// days are played.
class HistoryWindow final : public QWidget {
public:
    HistoryWindow(GameContext& game, QWidget* owner);
    ~HistoryWindow() override;

private:
    GameContext& game_;
};

}  // namespace fornaval::ui
