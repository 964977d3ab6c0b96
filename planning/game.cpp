#include "planning/game.hpp"

#include "core/daystep.hpp"
#include "planning/planning.hpp"

namespace fornaval {

template <class Store>
bool playGame(BasicHandlers<Store>& h, const std::vector<std::pair<ParamField, std::string>>& parameters,
              Orders orders) {
    GameContext& game = h.game();
    Store& fields = h.fields();
    for (const auto& [field, text] : parameters) fields.setText(field, text);
    if (orders == Orders::planning) h.confermaKeyPress(kPlanningKey);
    h.confermaClick();
    if (game.services().parametersShown()) return false;
    if (orders == Orders::planning) {
        h.calcoloKeyPress(U'A');
        return true;
    }
    // As many days as the automatic run would play. Past the last day a click is refused
    // and changes nothing: one is made, and the rest only show its message.
    const Quantity turns = qsub(fields.quantity(ParamField::durata), fields.quantity(BoardField::giorno));
    for (Quantity turn = 0; turn < turns; ++turn) {
        const bool refused = fields.quantity(BoardField::giorno) >= kLastDay;
        h.calcoloClick();
        if (refused) {
            game.services().showMessages(kSimulationOver, static_cast<std::uint64_t>(turns - turn - 1));
            break;
        }
    }
    return true;
}
template bool playGame(Handlers&, const std::vector<std::pair<ParamField, std::string>>&, Orders);
template bool playGame(BasicHandlers<FastFields>&, const std::vector<std::pair<ParamField, std::string>>&, Orders);

}  // namespace fornaval
