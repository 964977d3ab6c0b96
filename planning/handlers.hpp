#pragma once

#include "core/context.hpp"

namespace fornaval {

// What a person did at the windows, as the handlers receive it.
enum class UserAction : std::uint8_t {
    calcoloClick,  // "Giorno successivo"
    calcoloKey,    // a key typed on "Giorno successivo"
    NuovaClick,
    VediDatiClick,
    confermaClick,     // "conferma dati"
    confermaKey,       // a key typed on "conferma dati"
    parametersClosed,  // the parameter window's close box
};

// Hears of every user action as it starts and ends (they nest: a modal showing and the
// automatic run let further actions through), and of the turns of an automatic run. The
// recorder of saved games is one.
class ActionObserver {
public:
    virtual ~ActionObserver() = default;
    virtual void actionStarted(UserAction, char32_t /*key*/) {}
    virtual void actionEnded() {}
    // One turn of an automatic run: before its suggestion, before its day step, after it.
    virtual void turnStarted() {}
    virtual void turnDayStep() {}
    virtual void turnEnded() {}
};

// The program's event entry points, written once for the windows and the headless
// driver. Each runs to its end; whatever fails inside is shown in the error box and
// nothing escapes, so the windows can call them straight from their events.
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
    void setObserver(ActionObserver* observer) { observer_ = observer; }

private:
    class Scope;
    void suggestion();
    void automatic();

    GameContext& g_;
    ActionObserver* observer_ = nullptr;
};

}  // namespace fornaval
