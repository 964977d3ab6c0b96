#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/context.hpp"
#include "core/record.hpp"

// The planning aids. Each function throws fornaval::Error and leaves the writes made
// before the failure; the event entry points in handlers.hpp catch and show it.
//
// Each is written once and compiled for two stores, as the day step is: for any store
// behind Fields (the windows, the driver, the page) and for FastFields as its own type
// (the games nobody watches). fields is the game's own store; the overloads without it
// take the game's.
namespace fornaval {

class FastFields;

// The key that switches the hidden planning mode on, typed on "conferma dati".
inline constexpr char32_t kPlanningKey = U'P';

// "conferma dati": hands trip times and starting stocks to the board, books the
// starting stocks in Ven_F, computes the economic order quantities Qm_M and Qm_N,
// then closes the parameter window.
template <class Store>
void confirmParameters(GameContext& game, Store& fields);
inline void confirmParameters(GameContext& game) { confirmParameters<Fields>(game, game.fields()); }

// The reorder-point policy: fills the order fields for the coming day.
template <class Store>
void suggestOrders(GameContext& game, Store& fields);
inline void suggestOrders(GameContext& game) { suggestOrders<Fields>(game, game.fields()); }

// Suggestion and day step for every day up to durata, letting pending events run
// after each day. Each turn's steps are announced to the game's listeners; turns past the
// last day that would repeat exactly may be counted instead (Services::repeatTurns).
template <class Store>
void automaticRun(GameContext& game, Store& fields);
inline void automaticRun(GameContext& game) { automaticRun<Fields>(game, game.fields()); }
// The turns an automatic run started now would make: durata - giorno, or none when giorno
// has reached durata. Raises the run's Error when either is not a whole number.
Quantity automaticRunTurns(const GameContext& game);

// Whether the board's day is the last one or past it, so that a day step only shows its
// message; false when the day does not read, which the next day step reports.
bool pastLastDay(const GameContext& game);

extern template void confirmParameters(GameContext&, Fields&);
extern template void confirmParameters(GameContext&, FastFields&);
extern template void suggestOrders(GameContext&, Fields&);
extern template void suggestOrders(GameContext&, FastFields&);
extern template void automaticRun(GameContext&, Fields&);
extern template void automaticRun(GameContext&, FastFields&);

// The board reset for a new simulation: calendar, shipments, orders, sales and accounts
// back to zero, trip times and starting stocks copied from the parameters, bars at 0.
// The trucks stay where they stand until the next day step places them.
void resetBoard(Fields& f);

// Whatever an action or a turn can change: every text, bar, truck and flag, and the seed
// word. Two states compare equal when nothing a player could see or replay differs.
struct GameState {
    std::array<std::string, kBoardCount> board;
    ParameterTexts params;
    std::array<int, kNodeCount> bars{};
    std::array<int, kNodeCount> trucks{};
    std::array<bool, kFlagCount> flags{};
    std::uint32_t seed = 0;
    bool operator==(const GameState&) const = default;
};
GameState stateOf(const GameContext& game);

// Key characters fold 'a'..'z' to capitals and leave every other character alone.
constexpr char32_t foldKey(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

}  // namespace fornaval
