#pragma once

#include "core/context.hpp"

namespace fornaval {

inline constexpr std::string_view kSimulationOver = "Simulazione Terminata";

// One day of the simulation: calendar, arrivals, dispatches and orders, demand and
// sales, costs and profit, then the trip indicators. Every field is read when it is
// needed and every result written at once, so an Error leaves exactly the writes made
// before it. A day that runs to its end hands its record to the game; a refused or
// failed day leaves none.
void dayStep(GameContext& game);

}  // namespace fornaval
