#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/context.hpp"
#include "core/fast_fields.hpp"
#include "planning/handlers.hpp"

// Whole games, as the command line, the lab and the policy play them.
namespace fornaval {

// Who places the orders of a whole game.
enum class Orders : std::uint8_t {
    planning,  // the planning policy, by the automatic run
    none,      // nobody: every day passes with no order
};

// One whole game as a person plays it at the windows, from the parameter window shown in
// entry mode: the parameters typed in this order, the planning key when the policy
// orders, "conferma dati", then every day up to durata, by the automatic run or by
// "Giorno successivo" with no order placed (past the last day, where every press is
// refused, one press and then only its message for each day left). A failure inside is shown and ends that step,
// as at the windows. Returns false, with the parameter window still up, when the
// parameters do not confirm. With no orders, raises an Error when durata is not a
// number of days.
template <class Store>
bool playGame(BasicHandlers<Store>& h, const std::vector<std::pair<ParamField, std::string>>& parameters,
              Orders orders);
extern template bool playGame(Handlers&, const std::vector<std::pair<ParamField, std::string>>&, Orders);
extern template bool playGame(BasicHandlers<FastFields>&, const std::vector<std::pair<ParamField, std::string>>&,
                              Orders);

// A game nobody watches, as the lab and the policy play them by the thousand: the fast
// store, with the rules compiled for it, no window, no log (its days go to whoever
// subscribes).
struct QuietGame {
    QuietGame() { game.setLogging(false); }
    // Starts from the texts, bars, trucks and flags of any store.
    explicit QuietGame(const Fields& from) : fields(from) { game.setLogging(false); }
    QuietGame(const QuietGame&) = delete;
    QuietGame& operator=(const QuietGame&) = delete;

    FastFields fields;
    NoWindow services;
    GameContext game{fields, services};
    BasicHandlers<FastFields> handlers{game, fields};
};

}  // namespace fornaval
