#pragma once

#include "core/context.hpp"

namespace fornaval {

class FastFields;

inline constexpr std::string_view kSimulationOver = "Simulazione Terminata";

// One day of the simulation: calendar, arrivals, dispatches and orders, demand and
// sales, costs and profit, then the trip indicators. Every field is read when it is
// needed and every result written at once, so an Error leaves exactly the writes made
// before it. A day that runs to its end hands its record to the game; a refused or
// failed day leaves none.
//
// fields is the game's own store, seen as its own type: the step is compiled for the
// text stores behind Fields and for FastFields, whose typed paths it then calls inline.
template <class Store>
void dayStep(GameContext& game, Store& fields);
extern template void dayStep<Fields>(GameContext&, Fields&);
extern template void dayStep<FastFields>(GameContext&, FastFields&);

// The day step on the game's fields, whatever store holds them.
inline void dayStep(GameContext& game) { dayStep<Fields>(game, game.fields()); }

}  // namespace fornaval
