#pragma once

#include "core/context.hpp"

namespace fornaval {

// The program's event entry points, written once for the windows and the headless
// driver. Each runs to its end; whatever fails inside is shown in the error box and
// nothing escapes, so the windows can call them straight from their events. Each is
// announced to the game's listeners as an action, from its start to its end.
class Handlers {
public:
    explicit Handlers(GameContext& game) : g_(game) {}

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

private:
    class Scope;
    void suggestion();
    void automatic();

    GameContext& g_;
};

}  // namespace fornaval
