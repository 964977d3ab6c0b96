#include "core/arith.hpp"
#include "core/daystep.hpp"
#include "planning/planning.hpp"

namespace fornaval {

void automaticRun(GameContext& game) {
    const Quantity day = game.quantity(BoardField::giorno);
    const Quantity length = game.quantity(ParamField::durata);
    if (qadd(day, 1) > length) return;
    // The number of turns is fixed now: whatever happens between the turns (another day
    // step, a new simulation) does not change it.
    const Quantity turns = qsub(length, day);
    for (Quantity turn = 0; turn < turns; ++turn) {
        game.turn(TurnStep::started);
        suggestOrders(game);
        game.turn(TurnStep::dayStep);
        dayStep(game);
        game.turn(TurnStep::ended);
        if (!game.services().processEvents()) return;
    }
}

}  // namespace fornaval
