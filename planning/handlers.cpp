#include "planning/handlers.hpp"

#include "core/daystep.hpp"
#include "core/guard.hpp"
#include "planning/planning.hpp"

namespace fornaval {

void Handlers::FormActivate() {
    guarded(g_.services(), [this] {
        g_.setDecimalMark(',');
        g_.fields().setVisible(Flag::conferma, true);
        g_.services().showParameters();
    });
}

void Handlers::calcoloClick() {
    guarded(g_.services(), [this] { dayStep(g_); });
}

void Handlers::calcoloKeyPress(char32_t key) {
    if (!g_.fields().visible(Flag::Suggerimento_IMG)) return;
    switch (foldKey(key)) {
        case U'A': AutomaticoClick(); break;
        case U'S': suggerimentoClick(); break;
        default: break;
    }
}

void Handlers::NuovaClick() {
    guarded(g_.services(), [this] {
        Fields& f = g_.fields();
        resetBoard(f);
        g_.startNewGame();
        f.setVisible(Flag::Suggerimento_IMG, false);
        f.setVisible(Flag::conferma, true);
        g_.services().showParameters();
    });
}

void Handlers::VediDatiClick() {
    guarded(g_.services(), [this] {
        g_.fields().setVisible(Flag::conferma, false);
        g_.services().showParameters();
    });
}

void Handlers::suggerimentoClick() {
    guarded(g_.services(), [this] { suggestOrders(g_); });
}

void Handlers::AutomaticoClick() {
    guarded(g_.services(), [this] { automaticRun(g_); });
}

void Handlers::confermaClick() {
    guarded(g_.services(), [this] { confirmParameters(g_); });
}

void Handlers::confermaKeyPress(char32_t key) {
    if (foldKey(key) == kPlanningKey) g_.fields().setVisible(Flag::Suggerimento_IMG, true);
}

}  // namespace fornaval
