#include "core/arith.hpp"
#include "core/daystep.hpp"
#include "core/fast_fields.hpp"
#include "planning/planning.hpp"

namespace fornaval {

template <class Store>
void automaticRun(GameContext& game, Store& fields) {
    const Quantity day = fields.quantity(BoardField::giorno);
    const Quantity length = fields.quantity(ParamField::durata);
    if (qadd(day, 1) > length) return;
    // The number of turns is fixed now: whatever happens between the turns (another day
    // step, a new simulation) does not change it.
    const Quantity turns = qsub(length, day);
    for (Quantity turn = 0; turn < turns; ++turn) {
        game.turn(TurnStep::started);
        suggestOrders(game, fields);
        game.turn(TurnStep::dayStep);
        dayStep(game, fields);
        game.turn(TurnStep::ended);
        if (!game.services().processEvents()) return;
    }
}

template void automaticRun(GameContext&, Fields&);
template void automaticRun(GameContext&, FastFields&);

}  // namespace fornaval
