#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/arith.hpp"
#include "core/daystep.hpp"
#include "core/error.hpp"
#include "core/fast_fields.hpp"
#include "core/record.hpp"
#include "planning/planning.hpp"

namespace fornaval {

namespace {

// Past the last day a turn's day step is refused and only shows its message, and the
// suggestion reads none of the order fields it writes. So a turn that finds the game
// as the turn before it found it will find it so at every turn left: where the
// services let nothing change the game between turns, those turns are counted rather
// than played. `before` is the state a turn past the last day started from; true when
// the run is over.
bool countRepeatedTurns(GameContext& game, std::optional<GameState>& before, std::uint64_t left, bool& counting) {
    if (left == 0 || !counting || !pastLastDay(game)) {
        before.reset();
        return false;
    }
    GameState now = stateOf(game);
    if (before && *before == now) {
        const std::optional<std::uint64_t> made = game.services().repeatTurns(kSimulationOver, left);
        if (made) {
            game.turnsRepeated(*made);
            return true;
        }
        counting = false;  // the windows play every turn
        return false;
    }
    before = std::move(now);
    return false;
}

}  // namespace

GameState stateOf(const GameContext& game) {
    const Fields& f = game.fields();
    GameState s;
    for (std::size_t i = 0; i < kBoardCount; ++i) s.board[i] = f.text(static_cast<BoardField>(i));
    s.params = ParameterTexts::of(f);
    for (Node n : kNodes) {
        s.bars[idx(n)] = f.barPosition(n);
        s.trucks[idx(n)] = f.truckLeft(n);
    }
    for (std::size_t i = 0; i < kFlagCount; ++i) s.flags[i] = f.visible(static_cast<Flag>(i));
    s.seed = game.seed();
    return s;
}

bool pastLastDay(const GameContext& game) {
    try {
        return game.quantity(BoardField::giorno) >= kLastDay;
    } catch (const Error&) {
        return false;
    }
}

Quantity automaticRunTurns(const GameContext& game) {
    const Quantity day = game.quantity(BoardField::giorno);
    const Quantity length = game.quantity(ParamField::durata);
    return qadd(day, 1) > length ? 0 : qsub(length, day);
}

template <class Store>
void automaticRun(GameContext& game, Store& fields) {
    // The number of turns is fixed now: whatever happens between the turns (another day
    // step, a new simulation) does not change it.
    const Quantity turns = automaticRunTurns(game);
    // No turn before the one that plays the last day can find it played, so none looks.
    const Quantity daysLeft = kLastDay - std::min<Quantity>(fields.quantity(BoardField::giorno), kLastDay);
    bool counting = true;
    std::optional<GameState> before;
    if (turns > 0 && daysLeft == 0) before = stateOf(game);
    for (Quantity turn = 0; turn < turns; ++turn) {
        game.turn(TurnStep::started);
        suggestOrders(game, fields);
        game.turn(TurnStep::dayStep);
        dayStep(game, fields);
        game.turn(TurnStep::ended);
        if (!game.services().processEvents()) return;
        if (turn + 1 >= daysLeft &&
            countRepeatedTurns(game, before, static_cast<std::uint64_t>(turns - turn - 1), counting))
            return;
    }
}

template void automaticRun(GameContext&, Fields&);
template void automaticRun(GameContext&, FastFields&);

}  // namespace fornaval
