#include "arith.hpp"
#include "daystep.hpp"
#include "planning.hpp"
#include "value.hpp"

namespace fornaval {

void automaticRun(Fields& f, Services& services) {
    const Quantity day = toQuantity(f.text(B::giorno));
    const Quantity length = toQuantity(f.text(D::durata));
    if (qadd(day, 1) > length) return;
    // The number of turns is fixed now: whatever happens between the turns (another day
    // step, a new simulation) does not change it.
    const Quantity turns = qsub(length, day);
    for (Quantity turn = 0; turn < turns; ++turn) {
        suggestOrders(f);
        dayStep(f, services);
        services.processEvents();
    }
}

}  // namespace fornaval
