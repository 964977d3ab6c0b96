#include "planning/game.hpp"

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
    // As many days as the automatic run would play.
    const Quantity turns = qsub(fields.quantity(ParamField::durata), fields.quantity(BoardField::giorno));
    for (Quantity turn = 0; turn < turns; ++turn) h.calcoloClick();
    return true;
}
template bool playGame(Handlers&, const std::vector<std::pair<ParamField, std::string>>&, Orders);
template bool playGame(BasicHandlers<FastFields>&, const std::vector<std::pair<ParamField, std::string>>&, Orders);

}  // namespace fornaval
