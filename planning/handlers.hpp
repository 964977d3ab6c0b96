#pragma once

#include <cassert>
#include <concepts>

#include "core/context.hpp"

namespace fornaval {

class FastFields;

// The program's event entry points, written once for the windows and the headless
// driver. Each runs to its end; whatever fails inside is shown in the error box and
// nothing escapes, so the windows can call them straight from their events. Each is
// announced to the game's listeners as an action, from its start to its end.
//
// Compiled for the game's store as its own type, as the rules they call: Handlers for
// any store behind Fields, BasicHandlers<FastFields> for the games nobody watches.
template <class Store>
class BasicHandlers {
public:
    // The game's own fields, behind Fields. A member template, which an explicit
    // instantiation of the class leaves alone.
    template <class S = Store>
    requires std::same_as<S, Fields>
    explicit BasicHandlers(GameContext& game) : g_(game), f_(game.fields()) {}
    // fields is the game's own store.
    BasicHandlers(GameContext& game, Store& fields) : g_(game), f_(fields) {
        assert(static_cast<const Fields*>(&fields) == &game.fields());
    }

    // The board's first activation: comma as decimal mark, parameters asked for.
    void FormActivate();
    void calcoloClick();                 // "Giorno successivo": one day step
    void calcoloKeyPress(char32_t key);  // 'S' and 'A' in the hidden planning mode
    void NuovaClick();                   // a new simulation
    void VediDatiClick();                // the parameters, for viewing
    void suggerimentoClick();
    void AutomaticoClick();
    void confermaClick();  // "conferma dati"
    void confermaKeyPress(char32_t key);
    void parametersCloseClick();  // the parameter window's close box

    GameContext& game() const { return g_; }
    Store& fields() const { return f_; }

private:
    class Scope;
    void suggestion();
    void automatic();

    GameContext& g_;
    Store& f_;
};

using Handlers = BasicHandlers<Fields>;
extern template class BasicHandlers<Fields>;
extern template class BasicHandlers<FastFields>;

}  // namespace fornaval
