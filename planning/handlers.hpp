#pragma once

#include <functional>

#include "core/fields.hpp"
#include "core/services.hpp"

namespace fornaval {

// The program's event entry points, written once for the windows and the headless
// driver. Those that convert or compute catch the Error that ends them and show it in
// the error box; the others cannot fail on a field's content. The windows add a guard
// of their own for anything else.
class Handlers {
public:
    Handlers(Fields& fields, Services& services) : f_(fields), services_(services) {}

    // The board's first activation: comma as decimal mark, parameters asked for.
    void FormActivate();
    void calcoloClick();                // "Giorno successivo": one day step
    void calcoloKeyPress(char32_t key); // 'S' and 'A' in the hidden planning mode
    void NuovaClick();                  // a new simulation
    void VediDatiClick();               // the parameters, for viewing
    void suggerimentoClick();
    void AutomaticoClick();
    void confermaClick();               // "conferma dati"
    void confermaKeyPress(char32_t key);

private:
    void guarded(const std::function<void()>& action);

    Fields& f_;
    Services& services_;
};

}  // namespace fornaval
