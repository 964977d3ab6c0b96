#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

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

    // What is wrong when a text of `source`, or one of the parameters, is longer than the
    // edit box that would show it here holds (the box would cut it); nothing when all fit.
    std::optional<std::string> tooLong(const Fields& source) const;
    std::optional<std::string> tooLong(const std::vector<std::pair<ParamField, std::string>>& parameters) const;

private:
    TMenuGEN& board_;
    TDati& dati_;
};

}  // namespace fornaval::ui
