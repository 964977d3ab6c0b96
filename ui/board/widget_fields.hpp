#pragma once

#include <string>

#include "core/fields.hpp"

namespace fornaval::ui {

class TMenuGEN;
class TDati;

// The fields over the two windows' widgets: each read takes the widget's current text,
// each write replaces it, so what the user typed is what the next handler reads.
// Positions and widths are in layout pixels.
class WidgetFields final : public Fields {
public:
    WidgetFields(TMenuGEN& board, TDati& parameters) : board_(board), dati_(parameters) {}

    std::string text(BoardField f) const override;
    void setText(BoardField f, std::string_view text) override;
    std::string text(ParamField f) const override;
    void setText(ParamField f, std::string_view text) override;

    int barPosition(Node r) const override;
    void setBarPosition(Node r, int position) override;
    int barWidth(Node r) const override;

    int truckLeft(Node r) const override;
    void setTruckLeft(Node r, int left) override;
    int truckWidth(Node r) const override;

    bool visible(Flag f) const override;
    void setVisible(Flag f, bool shown) override;

private:
    TMenuGEN& board_;
    TDati& dati_;
};

}  // namespace fornaval::ui
