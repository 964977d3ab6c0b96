#pragma once

#include "board.hpp"
#include "planning/handlers.hpp"

namespace fornaval::test {

// A careless player: shop 1 orders every three days whatever is on its way (its trip
// takes five, so each order wipes out the one before), shop 3 only when it is empty, the
// warehouse only once; it runs dry and shops lose sales. The game's findings are of
// several kinds, at several stock points.
inline void playCarelessly(Board& b, int days) {
    Handlers h(b.game);
    for (int day = 1; day <= days; ++day) {
        b.fields.setText(BoardField::ordine_N1, day % 3 == 1 ? "8" : "0");
        b.fields.setText(BoardField::ordine_N3, b.fields.text(BoardField::Pos_N3) == "0" ? "12" : "0");
        b.fields.setText(BoardField::ordine_M, day == 30 ? "150" : "0");
        h.calcoloClick();
    }
}

}  // namespace fornaval::test
