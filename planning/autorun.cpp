#include "core/arith.hpp"
#include "core/daystep.hpp"
#include "planning/planning.hpp"
#include "core/value.hpp"

namespace fornaval {

void automaticRun(Fields& f, Services& services) {
    const Quantity day = toQuantity(f.text(BoardField::giorno));
    const Quantity length = toQuantity(f.text(ParamField::durata));
    if (qadd(day, 1) > length) return;
    // The number of turns is fixed now: whatever happens between the turns (another day
    // step, a new simulation) does not change it.
    const Quantity turns = qsub(length, day);
    for (Quantity turn = 0; turn < turns; ++turn) {
        suggestOrders(f);
        dayStep(f, services);
        if (!services.processEvents()) return;
    }
}

}  // namespace fornaval
